#!/bin/sh
# Builds the D71 fixtures with cbmconvert and cc1541 and checks cbmconvert's
# extraction of both against the bytes they were made from. Needs python3.
#
# c.d71 (cbmconvert): ONE (7 bytes) and HUGE (200000 bytes, seed 1), whose
# chain runs over tracks 19-59, track 53 included. Its BAM agrees with itself.
# t.d71 (cc1541): AFILE and BFILE with the same contents. cc1541 leaves every
# second-side free count at 0 and lists the free blocks from its maps.
# cut.d71: c.d71 cut to the size of a 35-track D64 (its first side).
# rel.d71 (cbmconvert, from R00 files): ONE (7 bytes); RELFILE, 130 records of 254 bytes (seed
# 8), in two side sectors; SMALLREL, 10 records of 30 bytes (seed 9), in one.
set -eu
cd "$(dirname "$0")"
. ../fixture_steps.sh
printf '\001\010hello' >"$tmp/one.prg"
pattern 200000 1 >"$tmp/huge.prg"
r00 RELFILE 254 33020 8 >"$tmp/relfile.r00"
r00 SMALLREL 30 300 9 >"$tmp/smallrel.r00"
tail -c +27 "$tmp/relfile.r00" >"$tmp/relfile.rel"
tail -c +27 "$tmp/smallrel.r00" >"$tmp/smallrel.rel"

rm -f c.d71 t.d71 cut.d71 rel.d71
cbmconvert -v0 -D7 c.d71 -n "$tmp/one.prg" "$tmp/huge.prg"
cc1541 -q -n "test" -i "ab" -f afile -w "$tmp/one.prg" -f bfile -w "$tmp/huge.prg" t.d71 >/dev/null
head -c 174848 c.d71 >cut.d71
cbmconvert -v0 -D7 rel.d71 -n "$tmp/one.prg"
cbmconvert -v0 -D7 rel.d71 -p "$tmp/relfile.r00" "$tmp/smallrel.r00"

check_extract c.d71 one.prg "$tmp/one.prg" huge.prg "$tmp/huge.prg"
check_extract t.d71 bfile.prg "$tmp/huge.prg"
check_extract rel.d71 one.prg "$tmp/one.prg" relfile---------.lFE "$tmp/relfile.rel" smallrel--------.l1E "$tmp/smallrel.rel"
