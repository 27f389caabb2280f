"""Writes a DNP "WIDE" whose root holds COUNT empty subdirectories D0, D1, ..., with the DNP
writer of the test fixtures, for the benchmark's rows of wide trees:
    python3 -B wide_dnp.py COUNT OUT
A DNP holds at most 65,280 blocks: each subdirectory takes two (its header and directory
block) and every eight take a root directory block, so about 30,000 fit.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "cmd"))

from cmd_images import Dnp  # noqa: E402

ROOT_HEADER = (1, 1)
SECTORS = 256
# The system blocks before the root: the header, the BAM and what a CMD drive reserves.
SYSTEM_BLOCKS = 34


def header_of(first):
    """The header of a subdirectory, allocated just before its first directory block."""
    return (first[0], first[1] - 1) if first[1] else (first[0] - 1, SECTORS - 1)


def wide_dnp(count):
    blocks = SYSTEM_BLOCKS + 1 + 2 * count + count // 8 + 1
    image = Dnp(-(-blocks // SECTORS), "WIDE")
    # Each entry is added from the root block the last one went into, which its header names,
    # so that adding one reads no more than the last block of the root.
    last = image.root
    for k in range(count):
        first = image.add_subdirectory(last, ROOT_HEADER, "D%d" % k)
        header = image.get(*header_of(first))
        last = (header[0x24], header[0x25])
    return image


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: wide_dnp.py COUNT OUT")
    with open(sys.argv[2], "wb") as out:
        out.write(wide_dnp(int(sys.argv[1])).data)


if __name__ == "__main__":
    main()
