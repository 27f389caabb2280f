#!/bin/sh
# Regenerates the D64 fixtures with cc1541 (and checks them with cbmconvert).
# Run from this directory; the outputs are committed so tests need no tools.
set -eu
cd "$(dirname "$0")"
. ../fixture_steps.sh

pattern 1 1 > f1.bin
pattern 254 2 > f254.bin
pattern 255 3 > f255.bin
pattern 508 4 > f508.bin
pattern 509 5 > f509.bin
pattern 177800 6 > f700blocks.bin

rm -f base.d64 speed40.d64 dolphin40.d64 cut40.d64 file_into_header.d64 dir_into_header.d64 chain_leaves.d64 rel.d64 rel_cut.d64 rel_runs_on.d64 \
    art.d64 art_counted.d64 free40.d64 used40.d64 errors40.d64 tracks42.d64
# 35 tracks: one entry of each kind, in this order.
cc1541 -q -n "TEST DISK" -i "ab 2a" \
    -f "HELLO" -w f254.bin \
    -T SEQ -f "NOTES" -w f255.bin \
    -T USR -f "USR" -w f1.bin \
    -P -f "LOCKED" -w f508.bin \
    -O -f "SPLAT" -w f509.bin \
    -T DEL -f "DEL" -w f1.bin \
    -T REL -f "REL" -w f254.bin \
    -T 0 -f "SCRATCHED" -w f1.bin \
    -f "NOFILE" -L \
    base.d64
# 40 tracks, SpeedDOS extended BAM; the big file spans tracks 36-38.
cc1541 -q -4 -n "SPEED" -i "sd 2a" -f "BIG" -w f700blocks.bin -f "SMALL" -w f255.bin speed40.d64
# 40 tracks, DolphinDOS extended BAM.
cc1541 -q -5 -n "DOLPHIN" -i "dd 2a" -f "ONE" -w f508.bin dolphin40.d64
# speed40.d64 cut to 35 tracks: BIG's blocks on tracks 36-38 are past its end.
head -c 174848 speed40.d64 >cut40.d64
# base.d64 whose HELLO links from its block 1/0 into the header 18/0.
patch_link base.d64 file_into_header.d64 0 18 0
# base.d64 whose first directory block 18/1 links back to the header 18/0.
patch_link base.d64 dir_into_header.d64 0x16600 18 0
# base.d64 whose SPLAT (entry 4: blocks 1/18, 1/7, 1/17) links from its second block 1/7 off the
# disk, to 99/0: 508 of its 509 bytes can be read.
patch_link base.d64 chain_leaves.d64 0x700 99 0
# Directory art as demo disks draw it: base.d64 whose entry 5 (DEL, at byte 0x166A2) is a row
# of type $8F and 0 blocks that starts at the header 18/0; art_counted.d64 counts 1 block there.
patch_bytes base.d64 art.d64 0x166A2 8f1200 0x166BE 0000
patch_bytes base.d64 art_counted.d64 0x166A2 821200 0x166BE 0100
# A 40-track SpeedDOS disk copied as 35 tracks: base.d64 with the entries of tracks 36-40 at
# $C0 of its BAM (byte 0x165C0), each wholly free; used40.d64 marks 36/0 used, which the file
# ends before.
patch_bytes base.d64 free40.d64 0x165C0 11ffff0111ffff0111ffff0111ffff0111ffff01
patch_bytes free40.d64 used40.d64 0x165C0 10feff01
# speed40.d64 with an error table (197376 bytes: 40 tracks, 768 error bytes): every block good
# (1) but 40/16, a free block, whose byte 21 records a read error (no sync).
python3 -c "import sys; t = bytearray([1] * 768); t[767] = 21; sys.stdout.buffer.write(open('speed40.d64', 'rb').read() + t)" \
    >errors40.d64
# base.d64 on a 42-track disk: tracks 36-42 formatted empty (each block 0x4B, then 255 0x01).
python3 -c "import sys; sys.stdout.buffer.write(open('base.d64', 'rb').read() + (b'\x4b' + b'\x01' * 255) * 7 * 17)" \
    >tracks42.d64

# rel.d64 (cbmconvert, from R00 files): ONE (7 bytes); RELFILE, 130 records of 254 bytes (seed
# 8): 130 data blocks in two side sectors; SMALLREL, 10 records of 30 bytes (seed 9): two data
# blocks in one side sector.
printf '\001\010hello' >"$tmp/one.prg"
r00 RELFILE 254 33020 8 >"$tmp/relfile.r00"
r00 SMALLREL 30 300 9 >"$tmp/smallrel.r00"
cbmconvert -v0 -D4 rel.d64 -n "$tmp/one.prg"
cbmconvert -v0 -D4 rel.d64 -p "$tmp/relfile.r00" "$tmp/smallrel.r00"
# rel_cut.d64: rel.d64 whose RELFILE ends at its data block 60 (link 0/255) and whose SMALLREL's
# side sector gives the record length 20. rel_runs_on.d64: rel.d64 whose RELFILE's last data
# block links on into SMALLREL's first and whose SMALLREL's side sector links to 99/0.
python3 - rel.d64 <<'PY'
import sys
from cbm_builder import d64_offset
image = open(sys.argv[1], "rb").read()
def entry(index):
    at = d64_offset(18, 1) + 32 * index
    return image[at:at + 32]
def chain(track, sector):
    blocks = []
    while track:
        blocks.append(d64_offset(track, sector))
        track, sector = image[blocks[-1]], image[blocks[-1] + 1]
    return blocks
relfile, smallrel = entry(1), entry(2)
data = chain(relfile[3], relfile[4])
side = d64_offset(smallrel[21], smallrel[22])
assert len(data) == 130 and image[side + 3] == 30
cut = bytearray(image)
cut[data[60]:data[60] + 2] = bytes((0, 255))
cut[side + 3] = 20
open("rel_cut.d64", "wb").write(cut)
runs_on = bytearray(image)
runs_on[data[-1]:data[-1] + 2] = bytes((smallrel[3], smallrel[4]))
runs_on[side:side + 2] = bytes((99, 0))
open("rel_runs_on.d64", "wb").write(runs_on)
PY

# cc1541's own listings, for the record.
for image in base.d64; do cc1541 "$image" > "${image%.d64}.listing.txt"; done
cp speed40.d64 "$tmp/zt_speed_copy.d64" && cc1541 -4 "$tmp/zt_speed_copy.d64" > speed40.listing.txt
cp dolphin40.d64 "$tmp/zt_dolphin_copy.d64" && cc1541 -5 "$tmp/zt_dolphin_copy.d64" > dolphin40.listing.txt

check_extract base.d64 HELLO.prg f254.bin NOTES.seq f255.bin USR.usr f1.bin LOCKED.prg f508.bin DEL.del f1.bin
tail -c +27 "$tmp/relfile.r00" >"$tmp/relfile.rel"
tail -c +27 "$tmp/smallrel.r00" >"$tmp/smallrel.rel"
check_extract rel.d64 one.prg "$tmp/one.prg" relfile---------.lFE "$tmp/relfile.rel" smallrel--------.l1E "$tmp/smallrel.rel"
rm -f f*.bin  # inputs only; the tests regenerate the same bytes
