#!/bin/sh
# Regenerates the zipcode fixtures: a set written by disk2zip from a cc1541 image, the same
# parts stored as entries of a D64 by cbmconvert, and damaged sets made from them.
# Run from this directory; the outputs are committed so tests need no tools.
set -eu
cd "$(dirname "$0")"
. ../fixture_steps.sh
pattern 1 1 > "$tmp/f1.bin"
pattern 254 2 > "$tmp/f254.bin"
pattern 255 3 > "$tmp/f255.bin"
pattern 509 5 > "$tmp/f509.bin"
cc1541 -q -n "base disk" -i "ab 2a" -f one -w "$tmp/f1.bin" -T SEQ -f seq254 -w "$tmp/f254.bin" \
    -T USR -f u255 -w "$tmp/f255.bin" -P -f locked -w "$tmp/f509.bin" "$tmp/game.d64"

rm -rf '1!game' '2!game' '3!game' '4!game' zset.d64 solo gap twice cut short one five '../unzip/1!clash.d64'
(cd "$tmp" && disk2zip game.d64 game)
cp "$tmp/1!game" "$tmp/2!game" "$tmp/3!game" "$tmp/4!game" .
# The peer reads its own set back into the image it came from.
(cd "$tmp" && zip2disk game back.d64 && cmp back.d64 game.d64)

# The set as four PRG entries of an image.
cbmconvert -v0 -D4 zset.d64 -n '1!game' '2!game' '3!game' '4!game'

# A set whose part 1 (tracks 1-8) is missing, and one whose part 4 (tracks 26-35) is missing.
mkdir solo gap
cp '2!game' 'solo/2!solo'
cp '3!game' 'solo/3!solo'
cp '4!game' 'solo/4!solo'
cp '1!game' 'gap/1!gap'
cp '2!game' 'gap/2!gap'
cp '3!game' 'gap/3!gap'
# A set whose part 1 is stored twice, the second time as part 2, which is so missing.
mkdir twice
cp '1!game' 'twice/1!twice'
cp '1!game' 'twice/2!twice'
cp '3!game' 'twice/3!twice'
cp '4!game' 'twice/4!twice'
# A set whose part 2 (tracks 9-16) ends inside a record.
mkdir cut
cp '1!game' 'cut/1!cut'
head -c 300 '2!game' > 'cut/2!cut'
cp '3!game' 'cut/3!cut'
cp '4!game' 'cut/4!cut'
# A set whose parts 2 and 4 are too short to hold a block (5 bytes and none): missing parts.
mkdir short
cp '1!game' 'short/1!short'
head -c 5 '2!game' > 'short/2!short'
cp '3!game' 'short/3!short'
: > 'short/4!short'
# The set under a name of one character, as "zt zip IMAGE g" names it: parts "1!g" ... "4!g".
mkdir one
for k in 1 2 3 4; do cp "$k!game" "one/$k!g"; done
# Part 1 under a name with an extension, which unzip must not write over.
cp '1!game' '../unzip/1!clash.d64'
# A five-part set of the 40-track ../d64/speed40.d64: disk2zip writes parts 1-4 of its first 35
# tracks; part 5 holds tracks 36-40, a record of 256 bytes a block in sector order.
mkdir five
head -c 174848 ../d64/speed40.d64 > "$tmp/speed35.d64"
(cd "$tmp" && disk2zip speed35.d64 five)
for k in 1 2 3 4; do cp "$tmp/$k!five" five/; done
python3 - ../d64/speed40.d64 'five/5!five' <<'PY'
import sys
from cbm_builder import d64_offset
image = open(sys.argv[1], "rb").read()
part = bytearray((0x00, 0x04))
for track in range(36, 41):
    for sector in range(17):
        part += bytes((track, sector)) + image[d64_offset(track, sector):d64_offset(track, sector) + 256]
open(sys.argv[2], "wb").write(part)
PY
