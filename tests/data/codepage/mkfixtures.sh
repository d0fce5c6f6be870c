#!/bin/sh
# Writes the code page fixtures of this folder with GDAL's ogr2ogr (Debian's
# gdal-bin), an independent writer of shapefile tables and their .cpg files.
# Run it here: sh mkfixtures.sh. Needs ogr2ogr on the path.
set -e
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'NAME,CITY\nSão Paulo,Brasil\nMünchen,Deutschland\n' > "$tmp/west.csv"
printf 'NAME,CITY\nМосква,Россия\nКиїв,Україна\n' > "$tmp/cyr.csv"
printf 'NAME,CITY\n東京,日本\n北京,中国\n' > "$tmp/cjk.csv"
shp() { ogr2ogr -f "ESRI Shapefile" "$@"; }
shp -lco ENCODING=UTF-8 cjk_utf8.dbf "$tmp/cjk.csv"
shp -lco ENCODING=CP932 cjk_cp932.dbf "$tmp/cjk.csv"
shp -lco ENCODING=CP1252 west_cp1252.dbf "$tmp/west.csv"
shp -lco ENCODING=ISO-8859-1 west_iso88591.dbf "$tmp/west.csv"
shp west_default.dbf "$tmp/west.csv"
shp -lco ENCODING=CP1251 cyr_cp1251.dbf "$tmp/cyr.csv"
shp -lco ENCODING=CP866 cyr_cp866.dbf "$tmp/cyr.csv"
shp -lco ENCODING=LDID/201 cyr_ldid201.dbf "$tmp/cyr.csv"
shp -lco ENCODING=LDID/101 cyr_ldid101.dbf "$tmp/cyr.csv"
# The same UTF-8 table without its .cpg: the text itself must tell.
shp -lco ENCODING=UTF-8 cjk_utf8_nocpg.dbf "$tmp/cjk.csv"
rm cjk_utf8_nocpg.cpg
