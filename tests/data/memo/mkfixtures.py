#!/usr/bin/python3
# Writes the memo fixtures of tests/data/test_memo.cpp with Debian's
# python3-dbf (an independent writer): run it with /usr/bin/python3 from
# this folder. The memo texts below are what the tests expect to read back.
import dbf

LONG = ''.join('%03d line of a memo over several blocks.\r\n' % i for i in range(16))
BYTES = bytes(range(0, 40))

def make(name, kind, specs, rows, memo_size=None, codepage='cp437'):
    args = dict(dbf_type=kind, codepage=codepage)
    if memo_size is not None:
        args['memo_size'] = memo_size
    t = dbf.Table(name, specs, **args)
    t.open(dbf.READ_WRITE)
    for r in rows:
        t.append(r)
    t.close()

# dBASE III (0x83, .dbt of 512-byte blocks, texts ended by 0x1A 0x1A).
make('db3.dbf', 'db3', 'ID N(2,0); NOTES M',
     [(1, 'Hello, dBASE III.'), (2, ''), (3, LONG)])
# FoxPro 2 (0xF5, .fpt of the writer's 128-byte blocks).
make('fox.dbf', 'fp', 'ID N(2,0); NOTES M',
     [(1, 'Hello, FoxPro.'), (2, ''), (3, LONG)])
# Visual FoxPro (0x30, 4-byte binary pointers) with 64-byte and 1-byte
# blocks; PIC is a general field holding bytes.
for size in (64, 1):
    make('vfp%d.dbf' % size, 'vfp', 'ID N(2,0); NOTES M; PIC G',
         [(1, 'Hello, Visual FoxPro.', BYTES), (2, None, None), (3, LONG, None)],
         memo_size=size)
