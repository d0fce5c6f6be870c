#!/usr/bin/env python3
"""Writes the seeds of the fuzz targets into fuzz/seeds/NAME.

table_reader: each seed is a table, optionally followed by "\\nDBT\\n" and the bytes of its
memo file (the target's input format). The seeds cover every version byte and
memo form the readers meet: dBASE III without and with a 512-byte-block memo
file, dBASE IV marked memo blocks (FF FF 08 00, length), marked blocks whose
text offset lies inside the block header (the offset-0 form once overran the
caller's buffer by one byte), FoxPro and Visual FoxPro tables (0x30, 0x31,
0xF5; the readers take memos only from .DBT files, so the FoxPro memo seed
carries an .FPT layout where a .DBT is expected), and dBASE 7 (0x04, 0x8C)
with its 48-byte field descriptors. With ../shared/corpus beside the
repository, three small public tables are copied too.

key_decoder: a flags byte (bit 0 settled, bit 1 UTF-8) and terminal bytes of
each family of sequences. config_reader: configuration files, good, short
and bad. file_names: DOS and host paths of every shape the splitter knows.

Run from anywhere: python3 fuzz/mkseeds.py. The output is deterministic.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "seeds")
CORPUS = os.path.join(HERE, "..", "..", "shared", "corpus")
MARK = b"\nDBT\n"


def field_desc(name, ftype, width, dec=0, offset=0, flags=0):
    """A 32-byte field descriptor; C fields wider than 255 use bytes 16-17."""
    d = bytearray(32)
    d[0:len(name)] = name.encode()
    d[11] = ord(ftype)
    struct.pack_into("<I", d, 12, offset)
    if ftype == "C" and width > 255:
        struct.pack_into("<H", d, 16, width)
    else:
        d[16] = width
        d[17] = dec
    d[18] = flags
    return bytes(d)


def dbf(version, fields, records, *, deleted=(), flags=0, ldid=0, backlink=False, eof=True, foxpro=False):
    """A classic table: fields (name, type, width[, dec[, flags]]), records as
    lists of bytes values already of their field's width."""
    reclen = 1 + sum(f[2] for f in fields)
    hdrlen = 32 + 32 * len(fields) + 1 + (263 if backlink else 0)
    head = struct.pack("<B3BIHH", version, 126, 4, 15, len(records), hdrlen, reclen)
    head += bytes(16) + bytes([flags, ldid]) + bytes(2)
    descs = b""
    offset = 1
    for f in fields:
        name, ftype, width = f[0], f[1], f[2]
        dec = f[3] if len(f) > 3 else 0
        fflags = f[4] if len(f) > 4 else 0
        descs += field_desc(name, ftype, width, dec, offset if foxpro else 0, fflags)
        offset += width
    out = head + descs + b"\x0d" + (bytes(263) if backlink else b"")
    for i, rec in enumerate(records):
        body = b"".join(rec)
        assert len(body) == reclen - 1, (i, len(body), reclen)
        out += (b"*" if i in deleted else b" ") + body
    return out + (b"\x1a" if eof else b"")


def dbf7(version, fields, records, *, deleted=()):
    """A dBASE 7 table: 68-byte header (language driver name at 32), 48-byte
    descriptors (name 0-31, type 32, length 33, decimals 34)."""
    reclen = 1 + sum(f[2] for f in fields)
    hdrlen = 68 + 48 * len(fields) + 1
    head = struct.pack("<B3BIHH", version, 126, 4, 15, len(records), hdrlen, reclen) + bytes(20)
    head += b"DBWINUS0".ljust(32, b"\0") + bytes(4)
    descs = b""
    for name, ftype, width, *rest in fields:
        d = bytearray(48)
        d[0:len(name)] = name.encode()
        d[32] = ord(ftype)
        d[33] = width
        d[34] = rest[0] if rest else 0
        descs += bytes(d)
    out = head + descs + b"\x0d"
    for i, rec in enumerate(records):
        out += (b"*" if i in deleted else b" ") + b"".join(rec)
    return out + b"\x1a"


def c(text, width):
    return text.encode("latin-1").ljust(width, b" ")[:width]


def n(value, width):
    return str(value).encode().rjust(width, b" ")[-width:]


def blockno(k):
    return n(k, 10) if k else b" " * 10


def dbt3(memos):
    """dBASE III memo file: block 0 holds the next free block; each memo runs
    from its block to 0x1A 0x1A, padded to whole 512-byte blocks. Answers the
    file and each memo's block number."""
    blocks = [b""]
    numbers = []
    for text in memos:
        numbers.append(len(blocks))
        data = text + b"\x1a\x1a"
        data += bytes(-len(data) % 512)
        for i in range(0, len(data), 512):
            blocks.append(data[i:i + 512])
    head = struct.pack("<I", len(blocks)).ljust(512, b"\0")
    return head + b"".join(blocks[1:]), numbers


def dbt4(memos, block=512, name=b"T"):
    """dBASE IV memo file: header with the next free block, the table's name
    (bytes 8-15) and the block length (20-21); each memo a marked block:
    FF FF, the text offset, the length including the 8-byte block header.
    memos: texts, or (offset, length, body) for blocks written as given."""
    head = bytearray(block if block >= 24 else 24)
    head[8:8 + len(name)] = name
    struct.pack_into("<HH", head, 18, 0x0102, block)
    out = bytearray(head)
    numbers = []
    for m in memos:
        if isinstance(m, tuple):
            offset, length, body = m
            data = b"\xff\xff" + struct.pack("<HI", offset, length) + body
        else:
            data = b"\xff\xff" + struct.pack("<HI", 8, len(m) + 8) + m
        data += bytes(-len(data) % block)
        numbers.append(len(out) // block)
        out += data
    struct.pack_into("<I", out, 0, len(out) // block)
    return bytes(out), numbers


def fpt(memos, block=64):
    """FoxPro memo file: next free block and block size big-endian; each
    block a big-endian type (1 text) and length, then the data."""
    head = bytearray(512)
    out = bytearray(head)
    numbers = []
    for text in memos:
        data = struct.pack(">II", 1, len(text)) + text
        data += bytes(-len(data) % block)
        numbers.append(len(out) // block)
        out += data
    struct.pack_into(">I", out, 0, len(out) // block)
    struct.pack_into(">H", out, 6, block)
    return bytes(out), numbers


def seeds():
    s = {}
    # dBASE III: every classic field form, a deleted record, an overflowing
    # number, blank and unknown values.
    fields3 = [("NAME", "C", 12), ("AMOUNT", "N", 8, 2), ("RATE", "F", 10, 4), ("BORN", "D", 8),
               ("OK", "L", 1), ("COUNT", "N", 5)]
    rows3 = [
        [c("Aalborg", 12), n("1234.50", 8), n("0.1250", 10), b"19930415", b"T", n(42, 5)],
        [c("Zwolle \xe9", 12), n("-0.00", 8), b" " * 10, b"        ", b"?", b"*****"],
        [c("", 12), b" " * 8, n("-1.0E+03", 10), b"20000229", b"n", n(-7, 5)],
        [c("Deleted", 12), n("1.00", 8), n("2", 10), b"19991231", b"Y", n(0, 5)],
    ]
    s["dbase3.dbf"] = dbf(0x03, fields3, rows3, deleted={3}, ldid=0x57)

    # dBASE III with memo: plain memos in 512-byte blocks, one of three
    # blocks, one that fills its block exactly, a blank and a dangling
    # block number.
    memo3, nums3 = dbt3([b"short memo", b"long text\r\n" * 120, b"x" * 510, b"cp437 \x81\xe1\x94"])
    fields3m = [("ID", "N", 4), ("NOTES", "M", 10), ("TITLE", "C", 8)]
    rows3m = [[n(i + 1, 4), blockno(k), c("t%d" % i, 8)] for i, k in enumerate(nums3)]
    rows3m.append([n(9, 4), blockno(0), c("none", 8)])
    rows3m.append([n(10, 4), blockno(999), c("beyond", 8)])
    s["dbase3_memo.bin"] = dbf(0x83, fields3m, rows3m) + MARK + memo3

    # dBASE IV with memo: marked blocks of 512 bytes, a memo over two
    # blocks, a 0x1A inside a text (the length decides), a text that fills
    # its block exactly.
    memo4, nums4 = dbt4([b"marked memo", b"0123456789" * 80, b"a\x1ab", b"y" * 504])
    rows4 = [[n(i + 1, 4), blockno(k), c("m%d" % i, 8)] for i, k in enumerate(nums4)]
    rows4.append([n(9, 4), blockno(0), c("none", 8)])
    s["dbase4_memo.bin"] = dbf(0x8B, fields3m, rows4) + MARK + memo4

    # Marked blocks whose text offset lies inside the 8-byte block header,
    # with lengths equal to the buffers the target reads through (100, and
    # 7 for the short-buffer path): the text would end one byte past the
    # buffer.
    for name, memos in (("memo_offset0_len100.bin", [(0, 100, b"o" * 92)]),
                        ("memo_offset0_len7.bin", [(0, 7, b"")]),
                        ("memo_offset4.bin", [(4, 100, b"f" * 92), (2, 9, b"q")])):
        mf, nums = dbt4(memos)
        rows = [[n(i + 1, 4), blockno(k), c("o%d" % i, 8)] for i, k in enumerate(nums)]
        s[name] = dbf(0x8B, fields3m, rows) + MARK + mf

    # Visual FoxPro (0x30): binary fields, field offsets, the 263-byte
    # backlink, a _NullFlags system field; 0x31 with an autoincrement field.
    fieldsv = [("ID", "I", 4), ("PRICE", "Y", 8), ("WHEN", "T", 8), ("RATE", "B", 8, 4),
               ("NAME", "C", 10, 0, 0x02), ("_NullFlags", "0", 1, 0, 0x05)]
    rowsv = [
        [struct.pack("<i", 1), struct.pack("<q", 123450000), struct.pack("<II", 2451000, 3600000),
         struct.pack("<d", 3.25), c("fox", 10), b"\x00"],
        [struct.pack("<i", -2), struct.pack("<q", -1), bytes(8), struct.pack("<d", -0.0), c("", 10), b"\x01"],
    ]
    s["vfp.dbf"] = dbf(0x30, fieldsv, rowsv, backlink=True, ldid=0x03, foxpro=True)
    fieldsa = [("ID", "+", 4, 0, 0x0C), ("NAME", "C", 6)]
    rowsa = [[struct.pack("<i", i), c("auto%d" % i, 6)] for i in (1, 2, 3)]
    s["vfp_autoinc.dbf"] = dbf(0x31, fieldsa, rowsa, backlink=True, foxpro=True)

    # FoxPro 2 with memo (0xF5): memo field digits, and an .FPT layout where
    # the readers look for the .DBT (block size 64, big-endian headers).
    memof, numsf = fpt([b"fox memo", b"z" * 200])
    fieldsf = [("ID", "N", 3), ("NOTES", "M", 10)]
    rowsf = [[n(i + 1, 3), blockno(k)] for i, k in enumerate(numsf)]
    s["foxpro2_memo.bin"] = dbf(0xF5, fieldsf, rowsf, flags=0x02, foxpro=True) + MARK + memof

    # dBASE 7 (0x04): 48-byte descriptors after a 68-byte header; its
    # integers and doubles are big-endian with the sign bit flipped.
    fields7 = [("NAME", "C", 10), ("COUNT", "I", 4), ("VALUE", "O", 8), ("STAMP", "@", 8),
               ("OK", "L", 1), ("DAY", "D", 8)]
    rows7 = [
        [c("seven", 10), struct.pack(">I", 0x80000005), struct.pack(">Q", 0xC000000000000000),
         struct.pack(">II", 2451000, 1000), b"T", b"20011109"],
        [c("minus", 10), struct.pack(">I", 0x7FFFFFFF), struct.pack(">Q", 0x3FEFFFFFFFFFFFFF),
         bytes(8), b"F", b"        "],
    ]
    s["dbase7.dbf"] = dbf7(0x04, fields7, rows7, deleted={1})
    memo7, nums7 = dbt4([b"level seven memo"])
    fields7m = [("NAME", "C", 10), ("NOTES", "M", 10)]
    s["dbase7_memo.bin"] = dbf7(0x8C, fields7m, [[c("m7", 10), blockno(nums7[0])]]) + MARK + memo7

    # Public tables of the shared corpus, when it is there (all small).
    memo_dir = os.path.join(CORPUS, "memo")
    if os.path.isfile(os.path.join(memo_dir, "notes3.dbt")):
        with open(os.path.join(memo_dir, "notes3.dbf"), "rb") as t, \
                open(os.path.join(memo_dir, "notes3.dbt"), "rb") as m:
            s["corpus_notes3.bin"] = t.read() + MARK + m.read()
    for name in ("storms_xyz_feature.dbf", "eire.dbf"):
        path = os.path.join(CORPUS, "real", name)
        if os.path.isfile(path):
            with open(path, "rb") as t:
                s["corpus_" + name] = t.read()
    return s


def key_seeds():
    esc = b"\x1b"
    families = {
        "csi_cursor": esc + b"[A" + esc + b"[B" + esc + b"[C" + esc + b"[D" + esc + b"[H" + esc + b"[F",
        "ss3_keys": esc + b"OA" + esc + b"OP" + esc + b"OQ" + esc + b"OR" + esc + b"OS" + esc + b"OH",
        "csi_tilde": b"".join(esc + b"[%d~" % k for k in (1, 2, 3, 4, 5, 6, 7, 8, 11, 15, 17, 23, 24)),
        "modifiers": esc + b"[1;5A" + esc + b"[1;2D" + esc + b"[5;5~" + esc + b"[6;3~" + esc + b"[1;5P",
        "csi_u": esc + b"[97;5u" + esc + b"[27;5;97~" + esc + b"[13;2u" + esc + b"[9;5u",
        "linux_console": esc + b"[[A" + esc + b"[[E" + esc + b"[G",
        "mouse_sgr": esc + b"[<0;10;5M" + esc + b"[<0;10;5m" + esc + b"[<2;1;1M" + esc + b"[<64;3;3M"
        + esc + b"[<1;300;200M",
        "mouse_legacy": esc + b"[M !!" + esc + b"[M#!!" + esc + b"[M\"\x7f\x7f" + esc + b"[M`!!",
        "mouse_wheel": esc + b"[<64;10;5M" + esc + b"[<65;10;5M" + esc + b"[<66;2;2M" + esc + b"[<67;2;2M"
        + esc + b"[<68;3;3M" + esc + b"[<81;3;3M" + esc + b"[<64;1;1m" + esc + b"[Ma!!" + esc + b"[Mt\"\"",
        "mouse_drag": esc + b"[<0;5;5M" + esc + b"[<32;6;5M" + esc + b"[<32;9;7M" + esc + b"[<0;9;7m"
        + esc + b"[<35;2;2M" + esc + b"[M !!" + esc + b"[M@\"!" + esc + b"[M#\"!",
        "alt_and_fkeys": esc + b"x" + esc + b"1" + esc + b"0" + esc + b"\x7f" + esc + esc + b"[A",
        "controls": bytes(range(0, 32)) + b"\x7f a Z ~",
        "lone_esc": esc,
        "cut_sequence": esc + b"[1;",
        "cut_mouse": esc + b"[<0;1",
        "paste": esc + b"[200~" + "ab\r\tc é€😀".encode() + esc + b"[A" + esc + b"[201~" + esc + b"[B",
        "cut_paste": esc + b"[200~x" + esc + b"[20",
    }
    out = {}
    for name, body in families.items():
        out[name + ".bin"] = b"\x00" + body  # unsettled, meta bytes
        out[name + "_settled_utf8.bin"] = b"\x03" + body
    out["utf8_text.bin"] = b"\x02" + "aé€😀".encode() + b"\xc3" + b"\xff\x80" + "ü".encode()[:1]
    out["meta_bytes.bin"] = b"\x00" + bytes([0xE1, 0x80, 0xFF, 0x9B]) + b"A"
    return out


def config_seeds():
    return {
        "colour.cfg": struct.pack("<IH", 0, 0),
        "mono.cfg": struct.pack("<IH", 0x12345678, 3),
        "longer.cfg": struct.pack("<IH", 7, 1) + b"trailing bytes",
        "bad_selector.cfg": struct.pack("<IH", 0, 4),
        "short4.cfg": struct.pack("<I", 1),
        "short5.cfg": struct.pack("<I", 1) + b"\x02",
        "name.cfg": b"C:\\TAVO.CFG",
    }


def name_seeds():
    names = [
        "C:\\DATA\\CUSTOMER.DBF", "c:/data/t.dbf", "T", "t.dbf", "..\\UP\\..\\X.DB",
        "\\", "C:", "C:.", "A:..", "..", ".", "...", "DIR\\.", "*.DBF", "C:\\DATA\\?X*.D?F",
        "/tmp/./a/../b.dbf", "NAME.", ".HIDDEN", "A.B.C", "D:REL\\NAME.EXT", "sp ace .dbf ",
        "\\\\SERVER\\SHARE\\F.DBF", "X" * 300 + ".DBF", "\\" + "D\\" * 100,
    ]
    return {"name%02d.txt" % i: n.encode("latin-1") for i, n in enumerate(names)}


def unicode_step(op, x, y, limit, chars):
    """One step of the Unicode text script: operation, x, y, cell limit,
    length, then each character as three little-endian bytes."""
    b = bytes([op, x & 255, y, limit & 255, len(chars)])
    for ch in chars:
        b += bytes([ch & 255, (ch >> 8) & 255, (ch >> 16) & 255])
    return b


def unicode_seeds():
    def u(text):
        return [ord(ch) for ch in text]
    return {
        "cjk_at_the_clip_edges.bin": unicode_step(0, -1, 0, -1, u("日本語です"))
        + unicode_step(0, 12, 1, -1, u("日本語")) + unicode_step(0, 0, 2, 5, u("日本語")),
        "marks_controls_unprintable.bin": unicode_step(
            0, 0, 0, -1, u("e\u0301\u0301\u0301a") + [0x01, 0x7F, 0x85, 0x378, 0xD800, 0x110000, 0xFFFFFF])
        + unicode_step(0, 0, 1, -1, [0x301, 0x200D, 0x41]),
        "bytes_over_wide_halves.bin": unicode_step(0, 0, 0, -1, u("日本語")) + unicode_step(1, 1, 0, 0, u("x"))
        + unicode_step(2, 4, 0, ord("-"), [0]),
        "saved_area_over_wide.bin": unicode_step(0, 0, 1, -1, u("日本語😀")) + unicode_step(3, 4, 1, 0, [])
        + unicode_step(2, 0, 1, ord("="), [0] * 16) + unicode_step(3, 0, 0, 0, []),
    }


def main():
    for target, made in (("table_reader", seeds()), ("key_decoder", key_seeds()),
                         ("config_reader", config_seeds()), ("file_names", name_seeds()),
                         ("unicode_text", unicode_seeds())):
        out = os.path.join(SEEDS, target)
        os.makedirs(out, exist_ok=True)
        for name, data in sorted(made.items()):
            assert len(data) < 20000, name
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)
        print("%-14s %3d seeds" % (target, len(made)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
