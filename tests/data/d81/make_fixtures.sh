#!/bin/sh
# Builds the D81 fixtures and checks them with cbmconvert. Needs cc1541,
# cbmconvert and python3.
#
# c.d81 (cbmconvert): ONE (7 bytes) and BIG (60000 bytes, seed 2).
# p.d81 (cc1541, then patched): AFILE and BFILE with the same contents, and a
# 1581 partition PART on tracks 70-72 (120 blocks) holding INNER (PRG, 300
# bytes, seed 3) in 70/4, 70/5. cc1541 writes no partitions; the patch
# follows the 1581 layout: the partition's header, two BAM blocks and first
# directory block on its first track, its tracks marked used outside.
# bad_parts.d81: p.d81 with five more partition entries of 120 blocks whose areas are not
# the image's: BAD0 from 0/0, BAD40 from 40/0 (the directory track), BAD81 from 81/0,
# BAD200 from 200/0, and BADEND from 79/0 (past track 80).
# bad_inner.d81: p.d81 whose partition links outside its area (its directory block 70/3 to
# 75/0, INNER's 70/4 to 1/0), with five more partition entries whose first block holds a
# subdirectory's header, which no 1581 enters: SIZE0, SIZE1, SIZE119 and SIZE121 from 70/0
# (PART's header) with those sizes, and SECTOR5 of 120 blocks from 73/5, given a header there.
# reserved.d81: c.d81 with a partition "5 BLOCKS" of 5 blocks from 1/7 (pattern 1280, seed 4),
# marked used as the drive marks it, whose first block holds no header: an area the disk
# reserves. reserved_header.d81 writes a subdirectory's header into 1/7.
# dir_into_bam.d81: c.d81 whose directory block 40/3 links to the BAM block 40/1.
# bfile_into_part.d81: p.d81 whose BFILE links from 1/6 to the partition's header 70/0.
# part_unlinked.d81: p.d81 whose partition's header 70/0 links to 0/0, to no directory block.
# rel.d81 (cc1541, then patched): ONE (7 bytes); BIGREL, 1460 records of 127 bytes (seed 10):
# 730 data blocks in seven side sectors of two groups; SMALLREL, 10 records of 30 bytes (seed 9)
# in one. cc1541 writes a REL file's data alone; the patch adds the 1581's side sectors on
# track 80, each REL file's behind a super side sector that names the first side sector of each
# group, and marks them used. cbmconvert reads no 1581 side sectors ("error in side sector
# data"): it checks the files' data alone.
set -eu
cd "$(dirname "$0")"
. ../fixture_steps.sh
printf '\001\010hello' >"$tmp/one.prg"
pattern 60000 2 >"$tmp/big.prg"
pattern 185420 10 >"$tmp/bigrel.rel"
pattern 300 9 >"$tmp/smallrel.rel"

rm -f c.d81 p.d81 bad_parts.d81 bad_inner.d81 dir_into_bam.d81 bfile_into_part.d81 part_unlinked.d81 rel.d81 \
    reserved.d81 reserved_header.d81
cbmconvert -v0 -D8 c.d81 -n "$tmp/one.prg" "$tmp/big.prg"
cc1541 -q -n "d81 disk" -i "81" -f afile -w "$tmp/one.prg" -f bfile -w "$tmp/big.prg" p.d81 >/dev/null

python3 - p.d81 <<'PY'
import sys
from cbm_builder import d81_mark, d81_offset as at, pattern
P, TRACKS = 70, 3
image = bytearray(open(sys.argv[1], "rb").read())
for t in range(P, P + TRACKS):
    for s in range(40):
        d81_mark(image, 40, t, s, False)
# The entry in the third slot of 40/3.
e = at(40, 3) + 2 * 32
image[e + 2:e + 32] = bytes((0x85, P, 0)) + b"PART".ljust(16, b"\xa0") + bytes(9) + bytes((120, 0))
# The partition's own blocks.
image[at(P, 0):at(P, 4)] = bytes(1024)
header = bytes((P, 3, ord("D"), 0)) + b"PART".ljust(16, b"\xa0") + b"\xa0\xa0PA\xa03D\xa0\xa0"
image[at(P, 0):at(P, 0) + len(header)] = header
image[at(P, 1):at(P, 1) + 7] = bytes((P, 2, ord("D"), 0xBB)) + b"PA" + bytes((0xC0,))
image[at(P, 2):at(P, 2) + 7] = bytes((0, 0xFF, ord("D"), 0xBB)) + b"PA" + bytes((0xC0,))
for t in range(P, P + TRACKS):
    for s in range(40):
        d81_mark(image, P, t, s, True)
inner = pattern(300, 3)
for s in range(6):
    d81_mark(image, P, P, s, False)
d = at(P, 3)
image[d:d + 2] = bytes((0, 0xFF))
image[d + 2:d + 32] = bytes((0x82, P, 4)) + b"INNER".ljust(16, b"\xa0") + bytes(9) + bytes((2, 0))
image[at(P, 4):at(P, 5)] = bytes((P, 5)) + inner[:254]
image[at(P, 5):at(P, 5) + 2 + 46] = bytes((0, 47)) + inner[254:]
assert len(image) == 819200
open(sys.argv[1], "wb").write(image)
PY

python3 - p.d81 bad_parts.d81 <<'PY'
import sys
image = bytearray(open(sys.argv[1], "rb").read())
directory = (39 * 40 + 3) * 256
for slot, (name, track) in enumerate(
        ((b"BAD0", 0), (b"BAD40", 40), (b"BAD81", 81), (b"BAD200", 200), (b"BADEND", 79)), start=3):
    e = directory + slot * 32
    image[e + 2:e + 32] = bytes((0x85, track, 0)) + name.ljust(16, b"\xa0") + bytes(9) + bytes((120, 0))
open(sys.argv[2], "wb").write(image)
PY

python3 - p.d81 bad_inner.d81 <<'PY'
import sys
from cbm_builder import d81_offset as at
image = bytearray(open(sys.argv[1], "rb").read())
image[at(70, 3):at(70, 3) + 2] = bytes((75, 0))
image[at(70, 4):at(70, 4) + 2] = bytes((1, 0))
parts = ((b"SIZE0", 70, 0, 0), (b"SIZE1", 70, 0, 1), (b"SIZE119", 70, 0, 119), (b"SIZE121", 70, 0, 121),
         (b"SECTOR5", 73, 5, 120))
for slot, (name, track, sector, blocks) in enumerate(parts, start=3):
    e = at(40, 3) + slot * 32
    image[e + 2:e + 32] = bytes((0x85, track, sector)) + name.ljust(16, b"\xa0") + bytes(9) + bytes((blocks, 0))
image[at(73, 5):at(73, 5) + 20] = bytes((73, 8, ord("D"), 0)) + b"SECTOR5".ljust(16, b"\xa0")
open(sys.argv[2], "wb").write(image)
PY

cc1541 -q -n "rel disk" -i "81" -f one -w "$tmp/one.prg" -T REL -f bigrel -w "$tmp/bigrel.rel" \
    -T REL -f smallrel -w "$tmp/smallrel.rel" rel.d81 >/dev/null
python3 - rel.d81 <<'PY'
import sys
image = bytearray(open(sys.argv[1], "rb").read())
def at(t, s): return ((t - 1) * 40 + s) * 256
def use(t, s):
    e = at(40, 1 if t <= 40 else 2) + 16 + 6 * ((t - 1) % 40)
    assert image[e + 1 + s // 8] & (1 << (s % 8)), "block in use"
    image[e + 1 + s // 8] &= ~(1 << (s % 8)) & 255
    image[e] -= 1
free = [(80, s) for s in range(40)]
for slot, length in ((1, 127), (2, 30)):
    e = at(40, 3) + 32 * slot
    data = []
    t, s = image[e + 3], image[e + 4]
    while t:
        data.append((t, s))
        t, s = image[at(t, s)], image[at(t, s) + 1]
    count = -(-len(data) // 120)
    supers, sides = free[0], free[1:1 + count]
    del free[:1 + count]
    for k, (t, s) in enumerate(sides):
        use(t, s)
        pointers = data[120 * k:120 * (k + 1)]
        link = sides[k + 1] if k + 1 < count else (0, 15 + 2 * len(pointers))
        group = sides[k - k % 6:k - k % 6 + 6]
        block = bytes(link) + bytes((k % 6, length)) + b"".join(map(bytes, group)).ljust(12, b"\0")
        block += b"".join(map(bytes, pointers))
        image[at(t, s):at(t, s) + 256] = block.ljust(256, b"\0")
    use(*supers)
    block = bytes(sides[0]) + bytes((254,)) + b"".join(map(bytes, sides[::6]))
    image[at(*supers):at(*supers) + 256] = block.ljust(256, b"\0")
    image[e + 21:e + 24] = bytes(supers) + bytes((length,))
    blocks = len(data) + count + 1
    image[e + 30:e + 32] = bytes((blocks & 255, blocks >> 8))
open(sys.argv[1], "wb").write(image)
PY

python3 - c.d81 reserved.d81 reserved_header.d81 <<'PY'
import sys
from cbm_builder import cbm_name, d81_mark, d81_offset as at, pattern
image = bytearray(open(sys.argv[1], "rb").read())
e = at(40, 3) + 2 * 32
assert image[e + 2] == 0
image[e + 2:e + 32] = bytes((0x85, 1, 7)) + cbm_name("5 BLOCKS") + bytes(9) + bytes((5, 0))
for s in range(7, 12):
    d81_mark(image, 40, 1, s, False)
image[at(1, 7):at(1, 12)] = pattern(1280, 4)
open(sys.argv[2], "wb").write(image)
image[at(1, 7):at(1, 7) + 20] = bytes((1, 10, ord("D"), 0)) + cbm_name("5 BLOCKS")
open(sys.argv[3], "wb").write(image)
PY

patch_link c.d81 dir_into_bam.d81 $(((39 * 40 + 3) * 256)) 40 1
patch_link p.d81 bfile_into_part.d81 $((6 * 256)) 70 0
patch_link p.d81 part_unlinked.d81 $((69 * 40 * 256)) 0 0

check_extract c.d81 big.prg "$tmp/big.prg"
check_extract p.d81 bfile.prg "$tmp/big.prg"
check_extract rel.d81 one.prg "$tmp/one.prg" bigrel.l7F "$tmp/bigrel.rel" smallrel.l1E "$tmp/smallrel.rel"
cp p.d81 "$tmp/copy.d81"
cc1541 "$tmp/copy.d81" | grep -q '^120 *"part" *cbm'
