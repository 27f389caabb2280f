#!/bin/sh
# Builds the DNP, CMD and IDE64 fixtures with the byte writers of cmd_images.py. The 1541
# partition is the cc1541 image tests/data/d64/base.d64. Needs python3.
#
# x.dnp: a 2-track DNP "NATIVE" holding HELLO (PRG, 300 bytes, seed 1) and a DIR "SUB"
#   with INNER (PRG, 600 bytes, seed 2).
# k.d1m: SYSTEM, "GAMES" (base.d64 as a 1541 partition at unit 0) and "NAT" (x.dnp as a
#   native partition at unit 400, with DEEP in SUB, which holds MIDDLE (PRG, 300 bytes, seed 3)
#   and BOTTOM with BASE (PRG, 300 bytes, seed 4)).
# x.hdd: the IDE64 image of cmd_images.ide64_image with PART1 from sector 8.
# tree.dnp: a 2-track DNP "TREE" holding TOP (PRG, 300 bytes, seed 3), SUB1 with ONE (PRG, 600
#   bytes, seed 4) and DEEP, which holds LOW (PRG, 400 bytes, seed 5) and BOTTOM with BASE (PRG,
#   300 bytes, seed 7), and SUB2 with TWO (PRG, 300 bytes, seed 6).
# levels.dnp: a 2-track DNP "LEVELS" whose root holds two chains of subdirectories, T1 to T20
#   and S1 to S63, as deep as the tree goes; each level holds a PRG of 300 bytes (FT1 to FT20
#   from seed 8, FS1 to FS63 from seed 28).
# too_deep.dnp: a 2-track DNP "TOO DEEP" whose chain S1 to S65 goes one level past that limit.
# levels.d1m: a CMD FD image whose native partition "LEVELS" holds the chain S1 to S63 (FS1 to
#   FS63 from seed 28): with the partition, 64 levels below the top.
# Damaged copies, each with a link into the structure of another directory:
# hello_into_sub.dnp: x.dnp whose HELLO links from 1/35 to SUB's header 1/37.
# big_into_root.hdd: x.hdd whose BIG names the root directory's first sector (158) as its sixth
#   data sector.
# sub_loops.d1m: k.d1m whose SUB (in the native partition NAT) has a header linking to NAT's root
#   directory 1/34.
# sub_unlinked.dnp: tree.dnp whose SUB1 has a header 1/37 linking to 0/0, to no directory block.
# errors.d1m: k.d1m with an error byte a block, all 1 but the blocks of GAMES's 18/1 (the host's
#   2/102) and NAT's 1/35 (HELLO's first block), which record error 23.
# nat_header_error.d1m, sub_header_error.d1m: k.d1m with an error byte a block, all 1 but NAT's
#   header 1/1, or SUB's header 1/37 in NAT, which records error 23.
set -eu
cd "$(dirname "$0")"
python3 - <<'PY'
import copy

from cmd_images import CmdFloppy, Dnp, ide64_image, nest_below, pattern

dnp = Dnp(2, "NATIVE")
dnp.add_file(dnp.root, "HELLO", pattern(300, 1))
sub = dnp.add_subdirectory(dnp.root, (1, 1), "SUB")
dnp.add_file(sub, "INNER", pattern(600, 2))
open("x.dnp", "wb").write(dnp.data)

tree = Dnp(2, "TREE")
tree.add_file(tree.root, "TOP", pattern(300, 3))
sub1 = tree.add_subdirectory(tree.root, (1, 1), "SUB1")
tree.add_file(sub1, "ONE", pattern(600, 4))
deep = tree.add_subdirectory(sub1, (sub1[0], sub1[1] - 1), "DEEP")  # the header before its directory
tree.add_file(deep, "LOW", pattern(400, 5))
sub2 = tree.add_subdirectory(tree.root, (1, 1), "SUB2")
tree.add_file(sub2, "TWO", pattern(300, 6))
nest_below(tree, deep, (deep[0], deep[1] - 1), (("BOTTOM", "BASE"),), 7)
open("tree.dnp", "wb").write(tree.data)

d1m = CmdFloppy("d1m")
d1m.add_partition(2, "GAMES", 0, 342, open("../d64/base.d64", "rb").read())
nat = copy.deepcopy(dnp)
nest_below(nat, sub, (sub[0], sub[1] - 1), (("DEEP", "MIDDLE"), ("BOTTOM", "BASE")), 3)
d1m.add_partition(1, "NAT", 400, 256, nat.data)
open("k.d1m", "wb").write(d1m.data)

open("x.hdd", "wb").write(ide64_image(8))


def chain(prefix, levels):
    return [("%s%d" % (prefix, k), "F%s%d" % (prefix, k)) for k in range(1, levels + 1)]


levels = Dnp(2, "LEVELS")
nest_below(levels, levels.root, (1, 1), chain("T", 20), 8)
nest_below(levels, levels.root, (1, 1), chain("S", 63), 28)
open("levels.dnp", "wb").write(levels.data)

too_deep = Dnp(2, "TOO DEEP")
nest_below(too_deep, too_deep.root, (1, 1), chain("S", 65), 28)
open("too_deep.dnp", "wb").write(too_deep.data)

deepest = Dnp(2, "LEVELS")
nest_below(deepest, deepest.root, (1, 1), chain("S", 63), 28)
levels_d1m = CmdFloppy("d1m")
levels_d1m.add_partition(1, "LEVELS", 0, 256, deepest.data)
open("levels.d1m", "wb").write(levels_d1m.data)


def patched(data, offset, raw):
    copy = bytearray(data)
    copy[offset:offset + len(raw)] = raw
    return copy


open("hello_into_sub.dnp", "wb").write(patched(dnp.data, dnp.offset(1, 35), bytes((1, 37))))
open("big_into_root.hdd", "wb").write(patched(ide64_image(8), 153 * 512 + 5 * 4 + 1, (158).to_bytes(3, "big")))
nat = 400 * 512
open("sub_loops.d1m", "wb").write(patched(d1m.data, nat + dnp.offset(1, 37), bytes((1, 34))))
open("sub_unlinked.dnp", "wb").write(patched(tree.data, tree.offset(1, 37), bytes((0, 0))))


def with_errors(data, unread):
    errors = bytearray(len(data) // 256 * b"\x01")
    for at in unread:
        errors[at // 256] = 5
    return data + errors


open("errors.d1m", "wb").write(with_errors(d1m.data, (65536 + 102 * 256, nat + dnp.offset(1, 35))))
open("nat_header_error.d1m", "wb").write(with_errors(d1m.data, (nat + dnp.offset(1, 1),)))
open("sub_header_error.d1m", "wb").write(with_errors(d1m.data, (nat + dnp.offset(1, 37),)))
PY
