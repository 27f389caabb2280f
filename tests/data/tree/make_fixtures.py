#!/usr/bin/env python3
"""Builds the directory trees of DNP, CMD native partitions, 1581 partitions and IDE64 CFS
partitions whose chains run into another directory's or another file's structure, each damaged
copy in damaged/ beside its intact twin here. Needs python3 and cc1541 (a blank D81).

deep.dnp: a 1-track DNP "DEEP" holding HELLO (PRG, 300 bytes, seed 1), A and SIB. A holds ONE
(400 bytes, seed 2), B and B2; B holds TWO (300 bytes, seed 3) and C; C holds THREE (200 bytes,
seed 4); B2 holds FOUR (100 bytes, seed 5); SIB holds FIVE (250 bytes, seed 6). Its damaged
copies, damaged/NAME.dnp, one edit each:
  into_b: HELLO's first block links to B's header (two levels below).
  into_c: HELLO's first block links to C's directory block (three levels below).
  shared: SIB's entry names A's header.
  shared_deep: B2's entry names B's header.
  crossed: B's header links to SIB's directory block (its parent's sibling's).
  into_parent: B's directory block links on to A's directory block.
  root_into_a: the root's directory block links on to A's directory block.
  sib_into_c: SIB's directory block links on to C's directory block (its cousin's child's).
  loop_parent, loop_grandparent, loop_root: C's header links to B's, A's, the root's directory.
  loop_self: C's entry names B's header, the header of the directory it stands in.
  a_into_b: A's header links to B's directory block: C, listed in it, records B as its parent.
wide.dnp: a 1-track DNP "WIDE" whose root holds FILE1-FILE9 (100 bytes, seeds 1-9) and W, whose
entry stands in the root's second directory block; W holds INNER (200 bytes, seed 10).
geos.dnp: a 1-track DNP "GEOS" holding SMALL VLIR and OTHER VLIR (both ../geos/small.cvt), SEQ
DATA (../geos/seq.cvt) and SUB, which holds the same three. Its damaged copies, damaged/NAME.dnp,
each make one edit (GEOS_EDITS) in the root and in SUB alike:
  record_into_index, record_into_info: SMALL VLIR's record 0 links from its first block to
    OTHER VLIR's index block, info block.
  index_into_index: SMALL VLIR's index starts record 2 at OTHER VLIR's index block.
  seq_into_info: SEQ DATA's first block links to SMALL VLIR's info block.
  shared_info: OTHER VLIR's entry names SMALL VLIR's info block.
  seq_at_index, index_at_seq (root only): SEQ DATA's entry starts at SMALL VLIR's index block,
    OTHER VLIR's entry at SEQ DATA's first data block.
native.d1m: a CMD FD image of twelve native partitions: INTO B, INTO C, SHARED, LOOP PARENT,
LOOP GRAND, LOOP ROOT and LOOP SELF hold deep.dnp, the other five geos.dnp, each under its
edit's name (REC INDEX, REC INFO, INDEX INDEX, SEQ INFO, SHARED INFO); damaged/native.d1m makes
in each partition the edit its name says.
parts.d81: a blank D81 (cc1541) with five 1581 partitions of 120 blocks, P1-P5 from track 50,
each holding SMALL VLIR, OTHER VLIR and SEQ DATA; damaged/parts.d81 makes in P1-P5 the five
GEOS edits in order.
nested.d81: a blank D81 (cc1541) with the partition OUTER (tracks 50-69), which holds HELLO (300
bytes, seed 1) and the partitions TWO (tracks 52-54, holding FOUR, 400 bytes, seed 5, and rows of
directory art at 40/3, 50/0 and 52/0: DEL entries of no blocks) and MIDDLE
(tracks 58-67, holding THREE, 400 bytes, seed 4, and the partition INNER, tracks 60-64, which
holds SMALL VLIR and RECORDS, a REL file of 100 records of 30 bytes, seed 9). Its damaged copies,
damaged/nested_NAME.d81, one edit each:
  inner_into_outer: INNER's directory block links to OUTER's.
  outer_into_inner: HELLO's first block links to INNER's header.
  middle_into_inner: MIDDLE's directory block links to INNER's.
  rel_into_outer: RECORDS' first block links to OUTER's first BAM block.
  vlir_into_two: SMALL VLIR's record 0 links to TWO's directory block.
five.dnp: a 1-track DNP "FIVE" five levels deep: the root holds HELLO (300 bytes, seed 1) and A;
A holds ONE (seed 2) and B, B holds TWO (seed 3) and C, C holds THREE (seed 4) and D, D holds FOUR
(seed 5) and E, E holds FIVE (seed 6), each 200 bytes. damaged/b_into_d.dnp: B's header links to
D's directory block, so B lists D's entries, and E's header names D as its parent.
rel_tree.dnp: a 1-track DNP "REL TREE" whose root spans two blocks: FILE1-FILE6 (100 bytes, seeds
1-6), A (holding INNER, 200 bytes, seed 7) and RECORDS, a REL file of 16 records of 30 bytes
(seed 8) with one side sector in the 1541's form, in its first; LAST1 and LAST2 (100 bytes, seeds
9-10) in its second. The side sector's pointers past the two it uses hold the bytes of an entry
G in its second slot: a DIR whose header (a block of its own) links to the root's second block (unused bytes,
so the file is sound). damaged/a_into_side_sector.dnp: A's directory block links on to the side sector, where G
is read as an entry of A; damaged/a_into_side_sector_rel.dnp: the same, G a REL file whose side
sector is the root's second block.
Damaged copies of the 1581 images, one edit each:
  root_off_track.d81: nested.d81 whose directory block 40/3 links on to 39/0, a directory block
    holding ON39 (a PRG of 1 block).
  parts_overrun.d81: parts.d81 whose P1 counts 160 blocks, running over P2's header.
  nested_inner_past_parent.d81: nested.d81 whose INNER counts 400 blocks, past MIDDLE's end.
  parts_header_error.d81, parts_bam_error.d81: parts.d81 with an error byte a block, all 1 but
    P1's header 50/0 or its first BAM block 50/1, which record error 23 (code 5).
parts_errors.d81: parts.d81 with an error byte a block, all 1 (every block read).
cfs.hdd: an IDE64 image of fourteen CFS partitions, each holding HELLO (PRG, 300 bytes, seed 1),
OTHER (PRG, 600 bytes, seed 7), D1 and SIB; D1 holds ONE (100 bytes, seed 2), D2 and D2B; D2
holds TWO (100 bytes, seed 3) and D3; D3 holds THREE (100 bytes, seed 4) and LOOP, which names
a directory of no entries; D2B and SIB hold nothing. Its second list entry names the disk, CFS
TREES. damaged/cfs.hdd makes in each partition the edit its name says (CFS_EDITS):
  INTO D2, INTO D3: HELLO's first data sector is D2's, D3's directory.
  SHARED: SIB names D1's directory; SHARED DEEP: D2B names D2's.
  INTO PARENT: D2's directory block links on to D1's.
  LOOP PARENT, LOOP GRAND, LOOP ROOT, LOOP SELF: LOOP names D2's, D1's, the root's, D3's
    directory.
  INTO LIST: HELLO's first data sector is OTHER's block list.
  ROOT INTO MAP: the root's directory block links on to the free map; D1 INTO MAP: D1 names it.
  INTO OWN HALF: D1's directory block links on to its own second sector.
  INTO D2 HALF: SIB names D2's second sector.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, ".."), os.path.join(HERE, "..", "cmd")]
from cbm_builder import cbm_name, d81_mark, d81_offset, pattern  # noqa: E402
from cmd_images import CfsPartition, CmdFloppy, Dnp, Ide64, spread_link  # noqa: E402


def header_of(first):
    """A subdirectory's header, which add_subdirectory takes just before its directory block."""
    return (first[0], first[1] - 1)


def entry_offset(area, directory, name):
    """The byte offset of the entry named `name` in a one-block directory."""
    start = area.offset(*directory)
    for k in range(8):
        at = start + 32 * k
        if area.data[at + 2] and bytes(area.data[at + 5:at + 21]) == cbm_name(name):
            return at
    raise KeyError(name)


def first_block(area, directory, name):
    at = entry_offset(area, directory, name)
    return (area.data[at + 3], area.data[at + 4])


# GEOS files in GEOS Convert form, placed as a GEOS disk holds them.

def records_of(cvt):
    """The records of a VLIR file in Convert form: bytes, or None for an empty record."""
    table, data, records = cvt[508:762], cvt[762:], []
    for i in range(127):
        blocks, last = table[2 * i], table[2 * i + 1]
        if blocks == 0:
            if last == 0:
                break
            records.append(None)
            continue
        records.append(data[:254 * (blocks - 1) + last - 1])
        data = data[254 * blocks:]
    return records


def write_chain(area, contents):
    """Stores contents in blocks the area allocates; returns them."""
    blocks = [area.allocate() for _ in range(max(1, -(-len(contents) // 254)))]
    for i, block in enumerate(blocks):
        part = contents[i * 254:(i + 1) * 254]
        link = bytes(blocks[i + 1]) if i + 1 < len(blocks) else bytes((0, len(part) + 1))
        area.put(*block, link + part)
    return blocks


def place_geos(area, directory, cvt, name=None):
    """Writes a GEOS file of Convert form into a one-block directory; returns (index or first
    data block, info block, record first blocks)."""
    info = area.allocate()
    area.put(*info, bytes((0, 0xFF)) + cvt[254:508])
    blocks = 1
    if cvt[21] == 1:
        index = area.allocate()
        firsts = []
        raw = bytearray(256)
        raw[0:2] = bytes((0, 0xFF))
        for i, record in enumerate(records_of(cvt)):
            if record is None:
                raw[2 + 2 * i:4 + 2 * i] = bytes((0, 0xFF))
                firsts.append(None)
                continue
            chain = write_chain(area, record)
            raw[2 + 2 * i:4 + 2 * i] = bytes(chain[0])
            firsts.append(chain[0])
            blocks += len(chain)
        area.put(*index, bytes(raw))
        first, blocks = index, blocks + 1
    else:
        chain = write_chain(area, cvt[508:])
        first, firsts, blocks = chain[0], [], blocks + len(chain)
    entry = bytearray(32)
    entry[2:32] = cvt[0:30]
    entry[3:5] = bytes(first)
    if name:
        entry[5:21] = cbm_name(name)
    entry[21:23] = bytes(info)
    entry[30:32] = blocks.to_bytes(2, "little")
    area.add_entry(directory, entry)
    return first, info, firsts


def geos_files(area, directory, small, seq):
    """SMALL VLIR, OTHER VLIR and SEQ DATA; their blocks by name."""
    return {
        "SMALL VLIR": place_geos(area, directory, small),
        "OTHER VLIR": place_geos(area, directory, small, "OTHER VLIR"),
        "SEQ DATA": place_geos(area, directory, seq),
    }


def geos_edits(area, directory, files):
    """The five GEOS edits in `directory`, each as (offset, bytes)."""
    small, other, seq = files["SMALL VLIR"], files["OTHER VLIR"], files["SEQ DATA"]
    record0 = area.offset(*small[2][0])
    return {
        "record_into_index": (record0, bytes(other[0])),
        "record_into_info": (record0, bytes(other[1])),
        "index_into_index": (area.offset(*small[0]) + 2 + 2 * 2, bytes(other[0])),
        "seq_into_info": (area.offset(*seq[0]), bytes(small[1])),
        "shared_info": (entry_offset(area, directory, "OTHER VLIR") + 21, bytes(small[1])),
    }


GEOS_EDITS = ("record_into_index", "record_into_info", "index_into_index", "seq_into_info", "shared_info")


def patched(data, edits):
    copy = bytearray(data)
    for offset, raw in edits:
        copy[offset:offset + len(raw)] = raw
    return bytes(copy)


# DNP trees.

def deep_tree():
    dnp = Dnp(1, "DEEP")
    root = dnp.root
    dnp.add_file(root, "HELLO", pattern(300, 1))
    a = dnp.add_subdirectory(root, (1, 1), "A")
    sib = dnp.add_subdirectory(root, (1, 1), "SIB")
    dnp.add_file(a, "ONE", pattern(400, 2))
    b = dnp.add_subdirectory(a, header_of(a), "B")
    b2 = dnp.add_subdirectory(a, header_of(a), "B2")
    dnp.add_file(b, "TWO", pattern(300, 3))
    c = dnp.add_subdirectory(b, header_of(b), "C")
    dnp.add_file(c, "THREE", pattern(200, 4))
    dnp.add_file(b2, "FOUR", pattern(100, 5))
    dnp.add_file(sib, "FIVE", pattern(250, 6))
    hello = dnp.offset(*first_block(dnp, root, "HELLO"))
    edits = {
        "into_b": (hello, bytes(header_of(b))),
        "into_c": (hello, bytes(c)),
        "shared": (entry_offset(dnp, root, "SIB") + 3, bytes(header_of(a))),
        "shared_deep": (entry_offset(dnp, a, "B2") + 3, bytes(header_of(b))),
        "crossed": (dnp.offset(*header_of(b)), bytes(sib)),
        "into_parent": (dnp.offset(*b), bytes(a)),
        "root_into_a": (dnp.offset(*root), bytes(a)),
        "sib_into_c": (dnp.offset(*sib), bytes(c)),
        "loop_parent": (dnp.offset(*header_of(c)), bytes(b)),
        "loop_grandparent": (dnp.offset(*header_of(c)), bytes(a)),
        "loop_root": (dnp.offset(*header_of(c)), bytes(root)),
        "loop_self": (entry_offset(dnp, b, "C") + 3, bytes(header_of(b))),
        "a_into_b": (dnp.offset(*header_of(a)), bytes(b)),
    }
    return dnp, edits


def wide_tree():
    dnp = Dnp(1, "WIDE")
    for k in range(9):
        dnp.add_file(dnp.root, "FILE%d" % (k + 1), pattern(100, k + 1))
    w = dnp.add_subdirectory(dnp.root, (1, 1), "W")
    dnp.add_file(w, "INNER", pattern(200, 10))
    return dnp


def geos_tree(small, seq):
    dnp = Dnp(1, "GEOS")
    root_files = geos_files(dnp, dnp.root, small, seq)
    sub = dnp.add_subdirectory(dnp.root, (1, 1), "SUB")
    sub_files = geos_files(dnp, sub, small, seq)
    root_edits, sub_edits = geos_edits(dnp, dnp.root, root_files), geos_edits(dnp, sub, sub_files)
    edits = {name: [root_edits[name], sub_edits[name]] for name in GEOS_EDITS}
    # Entries whose first block is another file's in another shape, in the root only.
    edits["seq_at_index"] = [(entry_offset(dnp, dnp.root, "SEQ DATA") + 3, bytes(root_files["SMALL VLIR"][0]))]
    edits["index_at_seq"] = [(entry_offset(dnp, dnp.root, "OTHER VLIR") + 3, bytes(root_files["SEQ DATA"][0]))]
    return dnp, edits


# 1581 partitions.

class D81Partition:
    """A 1581 partition of whole tracks from `track` in a D81 image, or in the area of the partition
    `parent`: its header, two BAM blocks and first directory block on its first track, its tracks
    marked used in the BAM of the disk or of its parent (and taken from the parent's free blocks)."""

    def __init__(self, image, track, tracks, name, parent=None):
        self.data = image
        self.track = track
        area = [(t, s) for t in range(track, track + tracks) for s in range(40)]
        for block in area:
            if parent:
                parent.take(block)
            else:
                d81_mark(image, 40, *block, False)
        header = bytes((track, 3, ord("D"), 0)) + cbm_name(name) + b"\xa0\xa0PA\xa03D\xa0\xa0"
        self.put(track, 0, header)
        self.put(track, 1, bytes((track, 2, ord("D"), 0xBB)) + b"PA" + bytes((0xC0,)))
        self.put(track, 2, bytes((0, 0xFF, ord("D"), 0xBB)) + b"PA" + bytes((0xC0,)))
        for block in area:
            d81_mark(image, track, *block, True)
        self.root = (track, 3)
        self.put(track, 3, bytes((0, 0xFF)))
        self.free = area[4:]
        for block in area[:4]:
            d81_mark(image, track, *block, False)

    def offset(self, t, s):
        return d81_offset(t, s)

    def put(self, t, s, raw):
        self.data[self.offset(t, s):self.offset(t, s) + len(raw)] = raw

    def take(self, block):
        self.free.remove(block)
        d81_mark(self.data, self.track, *block, False)

    def allocate(self):
        block = self.free[0]
        self.take(block)
        return block

    def add_entry(self, directory, entry):
        start = self.offset(*directory)
        for k in range(8):
            if self.data[start + k * 32 + 2] == 0:
                self.data[start + k * 32 + 2:start + k * 32 + 32] = entry[2:]
                return k * 32
        raise ValueError("directory block full")

    def add_partition(self, track, tracks, name):
        """A partition inside this one's area, its entry in this one's directory."""
        inner = D81Partition(self.data, track, tracks, name, self)
        self.add_entry(self.root, bytes((0, 0, 0x85, track, 0)) + cbm_name(name) + bytes(9) +
                       (40 * tracks).to_bytes(2, "little"))
        return inner


def add_d81_partition_entry(image, slot, track, name, tracks=3):
    e = d81_offset(40, 3) + slot * 32
    image[e + 2:e + 32] = bytes((0x85, track, 0)) + cbm_name(name) + bytes(9) + (40 * tracks).to_bytes(2, "little")


def blank_d81(name):
    with tempfile.TemporaryDirectory() as tmp:
        blank = os.path.join(tmp, "blank.d81")
        subprocess.run(["cc1541", "-q", "-n", name, "-i", "81", blank], check=True, stdout=subprocess.DEVNULL)
        return bytearray(open(blank, "rb").read())


def geos_partitions(small, seq):
    image = blank_d81("geos parts")
    edits = []
    for k, name in enumerate(GEOS_EDITS):
        track = 50 + 3 * k
        part = D81Partition(image, track, 3, "P%d" % (k + 1))
        add_d81_partition_entry(image, k, track, "P%d" % (k + 1))
        edits.append(geos_edits(part, part.root, geos_files(part, part.root, small, seq))[name])
    return bytes(image), edits


def place_rel(area, directory, name, contents, length):
    """A REL file of records of `length` bytes, its side sectors behind a super side sector as a
    1581 keeps them; returns its data blocks, side sectors and super side sector."""
    data = write_chain(area, contents)
    sides = [area.allocate() for _ in range(-(-len(data) // 120))]
    for k, side in enumerate(sides):
        pointers = data[120 * k:120 * (k + 1)]
        link = sides[k + 1] if k + 1 < len(sides) else (0, 15 + 2 * len(pointers))
        group = b"".join(map(bytes, sides[k - k % 6:k - k % 6 + 6])).ljust(12, b"\0")
        block = bytes(link) + bytes((k % 6, length)) + group + b"".join(map(bytes, pointers))
        area.put(*side, block.ljust(256, b"\0"))
    super_side = area.allocate()
    area.put(*super_side, (bytes(sides[0]) + bytes((254,)) + b"".join(map(bytes, sides[::6]))).ljust(256, b"\0"))
    blocks = len(data) + len(sides) + 1
    area.add_entry(directory, bytes((0, 0, 0x84)) + bytes(data[0]) + cbm_name(name) + bytes(super_side) +
                   bytes((length,)) + bytes(6) + blocks.to_bytes(2, "little"))
    return data, sides, super_side


def nested_partitions(small):
    """OUTER (tracks 50-69) holding HELLO, TWO (tracks 52-54, holding FOUR) and MIDDLE (tracks
    58-67, holding THREE and INNER, tracks 60-64, which holds SMALL VLIR and RECORDS, a REL file);
    the edits of its damaged copies by name."""
    image = blank_d81("nested parts")
    outer = D81Partition(image, 50, 20, "OUTER")
    add_d81_partition_entry(image, 0, 50, "OUTER", 20)
    two = outer.add_partition(52, 3, "TWO")
    middle = outer.add_partition(58, 10, "MIDDLE")
    inner = middle.add_partition(60, 5, "INNER")
    hello = write_chain(outer, pattern(300, 1))
    outer.add_entry(outer.root, bytes((0, 0, 0x82)) + bytes(hello[0]) + cbm_name("HELLO") + bytes(9) +
                    len(hello).to_bytes(2, "little"))
    for area, name, seed in ((two, "FOUR", 5), (middle, "THREE", 4)):
        chain = write_chain(area, pattern(400, seed))
        area.add_entry(area.root, bytes((0, 0, 0x82)) + bytes(chain[0]) + cbm_name(name) + bytes(9) +
                       len(chain).to_bytes(2, "little"))
    # Directory art at the disk's directory, OUTER's header and TWO's own.
    for block in ((40, 3), (50, 0), (52, 0)):
        two.add_entry(two.root, bytes((0, 0, 0x80)) + bytes(block) + cbm_name("----------------") + bytes(11))
    vlir = place_geos(inner, inner.root, small)
    rel = place_rel(inner, inner.root, "RECORDS", pattern(3000, 9), 30)
    edits = {
        "inner_into_outer": (d81_offset(*inner.root), bytes(outer.root)),
        "outer_into_inner": (d81_offset(*hello[0]), bytes((inner.track, 0))),
        "middle_into_inner": (d81_offset(*middle.root), bytes(inner.root)),
        "rel_into_outer": (d81_offset(*rel[0][0]), bytes((outer.track, 1))),
        "vlir_into_two": (d81_offset(*vlir[2][0]), bytes(two.root)),
    }
    return bytes(image), edits


def five_levels():
    """root > A > B > C > D > E, a file in each; the edit that links B's header to D's directory."""
    dnp = Dnp(1, "FIVE")
    dnp.add_file(dnp.root, "HELLO", pattern(300, 1))
    directory, header, blocks = dnp.root, (1, 1), {}
    for k, (name, file_name) in enumerate((("A", "ONE"), ("B", "TWO"), ("C", "THREE"), ("D", "FOUR"),
                                           ("E", "FIVE"))):
        directory = dnp.add_subdirectory(directory, header, name)
        header = header_of(directory)
        blocks[name] = (header, directory)
        dnp.add_file(directory, file_name, pattern(200, k + 2))
    return dnp, (dnp.offset(*blocks["B"][0]), bytes(blocks["D"][1]))


def rel_1541(area, directory, name, contents, length):
    """A REL file with one side sector in the 1541's form; returns the side sector."""
    data = write_chain(area, contents)
    side = area.allocate()
    block = bytes((0, 15 + 2 * len(data), 0, length)) + bytes(side) + bytes(10) + b"".join(map(bytes, data))
    area.put(*side, block.ljust(256, b"\0"))
    entry = bytearray(32)
    entry[2:5] = bytes((0x84,)) + bytes(data[0])
    entry[5:21] = cbm_name(name)
    entry[21:24] = bytes(side) + bytes((length,))
    entry[30:32] = (len(data) + 1).to_bytes(2, "little")
    area.add_entry(directory, entry)
    return side


def rel_tree():
    """The root in two blocks, A and RECORDS in its first, G's bytes in the side sector's second
    slot; the edits of its damaged copies (A linked on to the side sector, G a DIR or a REL)."""
    dnp = Dnp(1, "REL TREE")
    for k in range(6):
        dnp.add_file(dnp.root, "FILE%d" % (k + 1), pattern(100, k + 1))
    a = dnp.add_subdirectory(dnp.root, (1, 1), "A")
    dnp.add_file(a, "INNER", pattern(200, 7))
    side = rel_1541(dnp, dnp.root, "RECORDS", pattern(480, 8), 30)
    for k in range(2):
        dnp.add_file(dnp.root, "LAST%d" % (k + 1), pattern(100, k + 9))
    second = (dnp.data[dnp.offset(*dnp.root)], dnp.data[dnp.offset(*dnp.root) + 1])
    # G's header, a block of its own that links to the root's second block.
    g_header = dnp.allocate()
    dnp.put(*g_header, bytes(second))

    def slot_g(type_byte, first, side_block=(0, 0)):
        entry = bytearray(30)
        entry[0:3] = bytes((type_byte,)) + bytes(first)
        entry[3:19] = cbm_name("G")
        entry[19:21] = bytes(side_block)
        entry[28:30] = (2).to_bytes(2, "little")
        return bytes(entry)

    g_at = dnp.offset(*side) + 34
    dnp.put(*side, slot_g(0x86, g_header), 34)
    link = (dnp.offset(*a), bytes(side))
    as_rel = (g_at, slot_g(0x84, g_header, second))
    return dnp, {"a_into_side_sector": [link], "a_into_side_sector_rel": [link, as_rel]}


def with_error_table(image, unread=()):
    """The image with an error byte a block: 1 (read), 5 (error 23) for the blocks in `unread`."""
    table = bytearray(b"\x01" * (len(image) // 256))
    for t, s in unread:
        table[d81_offset(t, s) // 256] = 5
    return bytes(image) + bytes(table)


def damaged_1581(parts, nested):
    """The damaged copies of parts.d81 and nested.d81 by name."""
    off_track = bytearray(nested)
    off_track[d81_offset(40, 3):d81_offset(40, 3) + 2] = bytes((39, 0))
    on39 = bytes((0, 0xFF, 0x82, 1, 0)) + cbm_name("ON39") + bytes(9) + (1).to_bytes(2, "little")
    off_track[d81_offset(39, 0):d81_offset(39, 0) + len(on39)] = on39
    overrun = patched(parts, [(d81_offset(40, 3) + 30, (160).to_bytes(2, "little"))])
    inner = d81_offset(58, 3) + 30  # INNER's entry, the first of MIDDLE's directory
    past_parent = patched(nested, [(inner, (400).to_bytes(2, "little"))])
    return {
        "root_off_track.d81": bytes(off_track),
        "parts_overrun.d81": overrun,
        "nested_inner_past_parent.d81": past_parent,
        "parts_header_error.d81": with_error_table(parts, [(50, 0)]),
        "parts_bam_error.d81": with_error_table(parts, [(50, 1)]),
    }


# CFS partitions.

CFS_EDITS = ("INTO D2", "INTO D3", "SHARED", "SHARED DEEP", "INTO PARENT", "LOOP PARENT", "LOOP GRAND",
             "LOOP ROOT", "LOOP SELF", "INTO LIST", "ROOT INTO MAP", "D1 INTO MAP", "INTO OWN HALF", "INTO D2 HALF")


def cfs_tree(hdd, first, end, label):
    """One CFS partition; its root sector and the edit its label names."""
    part = CfsPartition(hdd, first + 2)
    entry = CfsPartition.entry
    hello = part.store_file(pattern(300, 1))
    other = part.store_file(pattern(600, 7))
    three = part.store_file(pattern(100, 4))
    loop_target = part.directory([])
    d3 = part.directory([entry("THREE", 100, three, 0x29, "PRG"), entry("LOOP", 0, loop_target, 0x29, "DIR")])
    two = part.store_file(pattern(100, 3))
    d2 = part.directory([entry("TWO", 100, two, 0x29, "PRG"), entry("D3", 0, d3, 0x29, "DIR")])
    d2b = part.directory([])
    one = part.store_file(pattern(100, 2))
    d1 = part.directory([entry("ONE", 100, one, 0x29, "PRG"), entry("D2", 0, d2, 0x29, "DIR"),
                         entry("D2B", 0, d2b, 0x29, "DIR")])
    sib = part.directory([])
    label_entry = entry(label, 0, 0, 0, "DIR")
    label_entry[24] = 0x80
    root = part.directory([label_entry, entry("HELLO", 300, hello, 0x29, "PRG"), entry("OTHER", 600, other, 0x29, "PRG"),
                           entry("D1", 0, d1, 0x29, "DIR"), entry("SIB", 0, sib, 0x29, "DIR")])
    assert part.next <= end

    def first_at(directory, slot):
        return directory * 512 + slot * 36 + 25

    def sector(number):
        return number.to_bytes(3, "big")

    hello_data = hello * 512 + 1  # record 0 of HELLO's block list
    loop = first_at(d3, 1)
    # A directory block linked on to another sector.
    links = {"INTO PARENT": (d2, d1), "ROOT INTO MAP": (root, first), "INTO OWN HALF": (d1, d1 + 1)}
    if label in links:
        block, to = links[label]
        linked = bytearray(hdd.data[block * 512:block * 512 + 576])
        spread_link(linked, to, 24, 36)
        return root, (block * 512, bytes(linked))
    edits = {
        "INTO D2": (hello_data, sector(d2)),
        "INTO D3": (hello_data, sector(d3)),
        "SHARED": (first_at(root, 4), sector(d1)),
        "SHARED DEEP": (first_at(d1, 2), sector(d2)),
        "LOOP PARENT": (loop, sector(d2)),
        "LOOP GRAND": (loop, sector(d1)),
        "LOOP ROOT": (loop, sector(root)),
        "LOOP SELF": (loop, sector(d3)),
        "INTO LIST": (hello_data, sector(other)),
        "D1 INTO MAP": (first_at(root, 3), sector(first)),
        "INTO D2 HALF": (first_at(root, 4), sector(d2 + 1)),
    }
    return root, edits[label]


def cfs_image():
    sectors = 40
    first = 8
    hdd = Ide64(first + sectors * len(CFS_EDITS))
    edits = []
    for k, label in enumerate(CFS_EDITS):
        start = first + sectors * k
        root, edit = cfs_tree(hdd, start, start + sectors, label)
        hdd.add_list_entry(label, 0x80, 1, start, start + sectors, root)
        if k == 0:
            hdd.add_list_entry("CFS TREES", 0, 0, 0, 0, 0)  # the second entry names the disk
        edits.append(edit)
    return bytes(hdd.data), edits


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(data)


def main():
    os.makedirs(os.path.join(HERE, "damaged"), exist_ok=True)
    small = open(os.path.join(HERE, "..", "geos", "small.cvt"), "rb").read()
    seq = open(os.path.join(HERE, "..", "geos", "seq.cvt"), "rb").read()

    deep, deep_edits = deep_tree()
    write("deep.dnp", deep.data)
    for name, edit in deep_edits.items():
        write("damaged/%s.dnp" % name, patched(deep.data, [edit]))
    write("wide.dnp", wide_tree().data)
    geos, geos_edit_pairs = geos_tree(small, seq)
    write("geos.dnp", geos.data)
    for name in GEOS_EDITS + ("seq_at_index", "index_at_seq"):
        write("damaged/%s.dnp" % name, patched(geos.data, geos_edit_pairs[name]))

    intact, damaged = CmdFloppy("d1m"), CmdFloppy("d1m")
    partitions = [("INTO B", "into_b"), ("INTO C", "into_c"), ("SHARED", "shared"), ("LOOP PARENT", "loop_parent"),
                  ("LOOP GRAND", "loop_grandparent"), ("LOOP ROOT", "loop_root"), ("LOOP SELF", "loop_self")]
    partitions = [(label, deep.data, [deep_edits[name]]) for label, name in partitions]
    labels = ("REC INDEX", "REC INFO", "INDEX INDEX", "SEQ INFO", "SHARED INFO")
    partitions += [(label, geos.data, geos_edit_pairs[name]) for label, name in zip(labels, GEOS_EDITS)]
    for k, (label, data, edits) in enumerate(partitions):
        intact.add_partition(1, label, 128 * k, 128, data)
        damaged.add_partition(1, label, 128 * k, 128, patched(data, edits))
    write("native.d1m", intact.data)
    write("damaged/native.d1m", damaged.data)

    d81, d81_edits = geos_partitions(small, seq)
    write("parts.d81", d81)
    write("damaged/parts.d81", patched(d81, d81_edits))
    nested, nested_edits = nested_partitions(small)
    write("nested.d81", nested)
    for name, edit in nested_edits.items():
        write("damaged/nested_%s.d81" % name, patched(nested, [edit]))

    for name, data in damaged_1581(d81, nested).items():
        write("damaged/" + name, data)
    write("parts_errors.d81", with_error_table(d81))

    five, five_edit = five_levels()
    write("five.dnp", five.data)
    write("damaged/b_into_d.dnp", patched(five.data, [five_edit]))
    rel, rel_edits = rel_tree()
    write("rel_tree.dnp", rel.data)
    for name, edits in rel_edits.items():
        write("damaged/%s.dnp" % name, patched(rel.data, edits))

    hdd, hdd_edits = cfs_image()
    write("cfs.hdd", hdd)
    write("damaged/cfs.hdd", patched(hdd, hdd_edits))


main()
