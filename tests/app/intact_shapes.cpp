// The table of intact shapes: forms real disks and tools give containers on purpose, built
// from the fixtures by edits, or by the tools themselves at test time.

#include "tests/app/intact_shapes.hpp"

#include <cstdio>
#include <sstream>

#include "platter/core/disk.hpp"
#include "platter/open/format_classes.hpp"
#include "tests/support/bam_edits.hpp"
#include "tests/support/container_snapshot.hpp"
#include "tests/support/d64_image.hpp"
#include "tests/support/process.hpp"
#include "tests/support/run_zt.hpp"

namespace intact_sweep {

namespace {

using test_support::readFixture;

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%02X", value);
    return text;
}

bytes_t padded(bytes_t bytes, std::size_t size, std::uint8_t fill) {
    bytes.resize(size, fill);
    return bytes;
}

// One error byte a block, each "no error".
bytes_t withErrorTable(bytes_t bytes, std::size_t blocks) { return padded(std::move(bytes), bytes.size() + blocks, 1); }

// Up to the next multiple of `block`.
bytes_t filledTo(bytes_t bytes, std::size_t block, std::uint8_t fill) {
    return padded(std::move(bytes), (bytes.size() + block - 1) / block * block, fill);
}

void put(bytes_t& bytes, std::size_t at, std::initializer_list<std::uint8_t> values) {
    std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

void putText(bytes_t& bytes, std::size_t at, const std::string& text, std::size_t width, std::uint8_t pad) {
    for (std::size_t i = 0; i < width; ++i) bytes.at(at + i) = i < text.size() ? static_cast<std::uint8_t>(text[i]) : pad;
}

void putWord(bytes_t& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Rows of no blocks that demo disks draw their directory pictures with, of every type byte, at
// the header, the directory's own block and 0/0: entry 5 of base.d64 (DEL) made each.
void addDirectoryArt(std::vector<intact_shape_t>& out) {
    const std::size_t entry = test_support::d64Offset(18, 1) + 5 * 32;
    for (const std::uint8_t type : std::initializer_list<std::uint8_t>{0x80, 0x81, 0x82, 0x83, 0x84, 0x8f, 0xc2, 0x02}) {
        for (const auto& [track, sector] : {std::pair{18, 0}, {18, 1}, {0, 0}}) {
            bytes_t bytes = readFixture("d64/base.d64");
            put(bytes, entry + 2, {type, static_cast<std::uint8_t>(track), static_cast<std::uint8_t>(sector)});
            put(bytes, entry + 30, {0, 0});
            out.push_back({"directory art of type " + hex(type) + " at " + std::to_string(track) + "/" +
                               std::to_string(sector),
                           "art.d64", std::move(bytes)});
        }
    }
}

using block_t = std::pair<std::uint8_t, std::uint8_t>;

std::size_t d71Offset(unsigned track, unsigned sector) {
    return track <= 35 ? test_support::d64Offset(track, sector) : 683 * 256 + test_support::d64Offset(track - 35, sector);
}
std::size_t d81Offset(unsigned track, unsigned sector) { return ((track - 1) * 40 + sector) * 256; }
std::size_t dnpOffset(unsigned track, unsigned sector) { return ((track - 1) * 256 + sector) * 256; }

// A directory of a fixture with free slots from `slot` on in its block at `directory` (a byte
// offset), and the structure blocks an entry there may name.
struct art_directory_t {
    const char* kind;
    const char* fixture;
    std::size_t directory;
    std::size_t slot;
    std::vector<block_t> structure;
};

// Directory art at every structure block of each kind with a CBM directory (its header, BAM and
// directory blocks, those of the subdirectories and partitions entries name, and 0/0): an image a
// block, its free slots filled with rows of no blocks of several type bytes, all at that block.
void addStructureArt(std::vector<intact_shape_t>& out) {
    constexpr std::size_t kNative = 400 * 512;  // k.d1m's native partition NAT
    const std::vector<art_directory_t> directories{
        {"D71", "d71/c.d71", d71Offset(18, 1), 2, {{18, 0}, {18, 1}, {53, 0}, {0, 0}}},
        {"D80", "d80/files.d80", test_support::d80Offset(39, 1), 3, {{39, 0}, {38, 0}, {38, 3}, {39, 1}, {0, 0}}},
        {"D82", "d80/files.d82", test_support::d80Offset(39, 1), 4,
         {{39, 0}, {38, 0}, {38, 3}, {38, 6}, {38, 9}, {39, 1}, {0, 0}}},
        {"D81", "d81/c.d81", d81Offset(40, 3), 2, {{40, 0}, {40, 1}, {40, 2}, {40, 3}, {0, 0}}},
        {"1581 partition",
         "d81/p.d81",
         d81Offset(70, 3),
         1,
         {{70, 0}, {70, 1}, {70, 2}, {70, 3}, {40, 0}, {40, 1}, {40, 3}, {0, 0}}},
        {"1581 partition in a partition",
         "tree/nested.d81",
         d81Offset(60, 3),
         2,
         {{60, 0}, {60, 1}, {60, 3}, {58, 0}, {58, 3}, {50, 0}, {50, 2}, {40, 0}, {40, 3}}},
        {"DNP", "cmd/x.dnp", dnpOffset(1, 34), 2, {{1, 1}, {1, 2}, {1, 33}, {1, 34}, {1, 37}, {1, 38}, {0, 0}}},
        {"DNP subdirectory", "cmd/x.dnp", dnpOffset(1, 38), 1, {{1, 37}, {1, 38}, {1, 1}, {1, 34}, {0, 0}}},
        {"CMD native partition", "cmd/k.d1m", kNative + dnpOffset(1, 34), 2,
         {{1, 1}, {1, 2}, {1, 33}, {1, 34}, {1, 37}, {1, 38}, {0, 0}}},
    };
    const std::initializer_list<std::uint8_t> types{0x80, 0x82, 0x81, 0x83, 0x84, 0xc2, 0x02};
    for (const art_directory_t& place : directories) {
        const bytes_t fixture = readFixture(place.fixture);
        for (const auto& [track, sector] : place.structure) {
            bytes_t bytes = fixture;
            auto type = types.begin();
            for (std::size_t slot = place.slot; slot < 8 && type != types.end(); ++slot, ++type) {
                const std::size_t entry = place.directory + 32 * slot;
                put(bytes, entry + 2, {*type, track, sector});
                putText(bytes, entry + 5, "ART", 16, 0xa0);
            }
            const std::string file = place.fixture;
            out.push_back({std::string(place.kind) + " directory art at " + std::to_string(track) + "/" +
                               std::to_string(sector),
                           "art" + file.substr(file.rfind('.')), std::move(bytes)});
        }
    }
}

// D64s of 35, 40 and 42 tracks, with and without error tables, and 40-track disks copied as 35
// tracks whose BAM leaves tracks 36-40 free in each of the three layouts.
void addTrackCounts(std::vector<intact_shape_t>& out) {
    const bytes_t base = readFixture("d64/base.d64");
    const std::size_t header = test_support::d64Offset(18, 0);
    for (const auto& [layout, at] : {std::pair<const char*, std::size_t>{"SpeedDOS", 0xc0}, {"DolphinDOS", 0xac}, {"PrologicDOS", 0x90}}) {
        bytes_t bytes = base;
        // PrologicDOS keeps the name and ID after its entries of tracks 36-40.
        if (at == 0x90) std::copy_n(base.begin() + static_cast<std::ptrdiff_t>(header + 0x90), 0x1b,
                                    bytes.begin() + static_cast<std::ptrdiff_t>(header + 0xa4));
        test_support::freeFortyTrackEntries(bytes, at);
        out.push_back({std::string("35 tracks of a 40-track ") + layout + " disk, tracks 36-40 free", "free40.d64", bytes});
        out.push_back({std::string("35 tracks of a 40-track ") + layout + " disk with error bytes", "free40.d64",
                       withErrorTable(bytes, 683)});
    }
    out.push_back({"35 tracks with error bytes of no error", "e35.d64", withErrorTable(base, 683)});
    out.push_back({"40 tracks without an extended BAM", "t40.d64", padded(base, 196608, 0)});
    out.push_back({"40 tracks without an extended BAM, with error bytes", "t40.d64",
                   withErrorTable(padded(base, 196608, 0), 768)});
    out.push_back({"40 SpeedDOS tracks with error bytes", "speed.d64", withErrorTable(readFixture("d64/speed40.d64"), 768)});
    out.push_back({"40 DolphinDOS tracks with error bytes", "dolphin.d64",
                   withErrorTable(readFixture("d64/dolphin40.d64"), 768)});
    out.push_back({"42 tracks", "t42.d64", padded(base, 205312, 0)});
    out.push_back({"42 tracks with error bytes", "t42.d64", withErrorTable(padded(base, 205312, 0), 802)});
}

// Larger kinds copied as the smaller kind whose size their used blocks fit in: a 1571 disk whose
// second side is free, an 8250 disk whose second side is free, a DNP whose last tracks are free.
void addFreeParts(std::vector<intact_shape_t>& out) {
    bytes_t oneSide = readFixture("d64/base.d64");
    oneSide[test_support::d64Offset(18, 0) + 3] = 0x80;
    test_support::freeSecondSideCounts(oneSide);
    out.push_back({"first side of a 1571 disk whose second side is free", "side.d64", oneSide});
    out.push_back({"first side of a 1571 disk whose second side is free, named D71", "side.d71", oneSide});

    bytes_t firstSide = readFixture("d80/files.d82");
    firstSide[test_support::d80Offset(39, 1) + 3 * 32 + 2] = 0;  // FAR, whose blocks lie on the second side
    test_support::freeSecondSideOf8250(firstSide);
    firstSide.resize(533248);
    out.push_back({"first side of an 8250 disk whose second side is free", "side.d80", firstSide});
    out.push_back({"first side of an 8250 disk whose second side is free, named D82", "side.d82", firstSide});

    bytes_t native = readFixture("cmd/x.dnp");
    const std::size_t bam = 2 * 256;
    native[bam + 8] = 4;
    std::fill_n(native.begin() + static_cast<std::ptrdiff_t>(bam + 3 * 32), 64, 0xff);
    out.push_back({"a DNP whose BAM names two free tracks past its file's end", "short.dnp", native});
}

// A tape tool's slots for entries it never filled, beside one program: type 1, addresses 0 and
// the data offset at the tape's end.
bytes_t tapeOfEmptySlots(std::size_t slots) {
    const bytes_t data = test_support::patternBytes(1000, 21);
    bytes_t tape(64 + 32 * slots, 0);
    putText(tape, 0, "C64S tape image file", 32, 0);
    putWord(tape, 0x20, 0x0100, 2);
    putWord(tape, 0x22, slots, 2);
    putWord(tape, 0x24, slots, 2);
    putText(tape, 0x28, "DEMO TAPE", 24, ' ');
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::size_t at = 64 + 32 * slot;
        put(tape, at, {1, 0x82});
        putWord(tape, at + 2, slot == 0 ? 0x0801 : 0, 2);
        putWord(tape, at + 4, slot == 0 ? 0x0801 + data.size() : 0, 2);
        putWord(tape, at + 8, slot == 0 ? tape.size() : tape.size() + data.size(), 4);
        putText(tape, at + 16, slot == 0 ? "DEMO" : "", 16, ' ');
    }
    tape.insert(tape.end(), data.begin(), data.end());
    return tape;
}

// Archives and tapes as a transfer or copy leaves them: the last block filled up.
void addTransfers(std::vector<intact_shape_t>& out) {
    out.push_back({"a tape of one program and 29 slots never filled", "slots.t64", tapeOfEmptySlots(30)});
    out.push_back({"a tape padded with zeros to 256-byte blocks", "blocks.t64",
                   filledTo(readFixture("t64/files.t64"), 256, 0)});
    out.push_back({"a Lynx archive whose last 254-byte block is filled with zeros", "filled.lnx",
                   filledTo(readFixture("archive/five.lnx"), 254, 0)});
    out.push_back({"an ARC archive padded with 0x1A to 128-byte records", "xmodem.arc",
                   filledTo(readFixture("archive/modes_v1.arc"), 128, 0x1a)});
    out.push_back({"an ARC archive padded with zeros to 128-byte records", "records.arc",
                   filledTo(readFixture("archive/modes_v2.arc"), 128, 0)});
}

// 1581 areas the disk reserves beside its subdirectory PART (tracks 70-72) in p.d81: 5 blocks,
// and three whole tracks, neither with a header, marked used as the drive marks them.
void addReservedAreas(std::vector<intact_shape_t>& out) {
    for (const std::uint8_t blocks : std::initializer_list<std::uint8_t>{5, 120}) {
        bytes_t bytes = readFixture("d81/p.d81");
        const std::size_t entry = ((40 - 1) * 40 + 3) * 256 + 3 * 32;
        put(bytes, entry + 2, {0x85, 75, 0});
        putText(bytes, entry + 5, "RESERVED", 16, 0xa0);
        put(bytes, entry + 30, {blocks, 0});
        for (std::uint64_t k = 0; k < blocks; ++k) test_support::useD81Block(bytes, 75 + k / 40, k % 40);
        out.push_back({"a 1581 reserved area of " + std::to_string(blocks) + " blocks beside a subdirectory",
                       "reserved.d81", std::move(bytes)});
    }
}

// Every kind zt makes empty, as it makes it.
void addBlankImages(std::vector<intact_shape_t>& out, const test_support::ScratchDir& dir) {
    using platter::format_id;
    for (const auto& [id, file] : {std::pair{format_id::d64, "blank.d64"}, {format_id::d71, "blank.d71"},
                                   {format_id::d80, "blank.d80"}, {format_id::d81, "blank.d81"},
                                   {format_id::d82, "blank.d82"}, {format_id::dnp, "blank.dnp"},
                                   {format_id::d1m, "blank.d1m"}, {format_id::d2m, "blank.d2m"},
                                   {format_id::t64, "blank.t64"}}) {
        const platter::open_result_t blank = platter::createBlankDisk(id, 0);
        if (!blank.disk || blank.disk->saveAs(dir.file(file))) {
            ADD_FAILURE() << "no blank " << file << ": " << blank.failure;
            continue;
        }
        out.push_back({std::string("an empty ") + file, file, test_support::readBytes(dir.file(file))});
    }
}

bool ran(const test_support::ScratchDir& dir, const std::string& command) {
    const auto [output, status] = test_support::runCommand("cd " + dir.path().string() + " && " + command);
    if (status != 0) ADD_FAILURE() << command << ": " << output;
    return status == 0;
}

void addFiles(std::vector<intact_shape_t>& out, const test_support::ScratchDir& dir, const std::string& maker,
              std::initializer_list<const char*> files) {
    for (const char* file : files) out.push_back({maker + "'s " + file, file, test_support::readBytes(dir.file(file))});
}

// A sequential GEOS file in GEOS Convert form: its entry, the signature, its info block, its data.
bytes_t sequentialGeosFile() {
    const bytes_t data = test_support::patternBytes(600, 9);
    bytes_t cvt(2 * 254, 0);
    put(cvt, 0, {0x83});
    putText(cvt, 3, "SEQ GEOS", 16, 0xa0);
    put(cvt, 22, {7, 90, 1, 1, 12, 0, 4});
    putText(cvt, 30, "SEQ formatted GEOS file V1.0", 28, 0);
    put(cvt, 254, {3, 21, 0xbf});
    put(cvt, 254 + 66, {0x83, 7, 0});
    putText(cvt, 254 + 75, "Seq Geos    V1.0", 16, 0);
    cvt.insert(cvt.end(), data.begin(), data.end());
    return cvt;
}

// A relative file in PC64 form (R00): signature, name, record length, records.
bytes_t relativeFile(const std::string& name, std::uint8_t recordLength, std::size_t records) {
    bytes_t file(26, 0);
    putText(file, 0, "C64File", 8, 0);
    putText(file, 8, name, 17, 0);
    file[25] = recordLength;
    const bytes_t data = test_support::patternBytes(recordLength * records, 3);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

}  // namespace

std::vector<intact_shape_t> editedShapes() {
    std::vector<intact_shape_t> out;
    addDirectoryArt(out);
    addStructureArt(out);
    addTrackCounts(out);
    addFreeParts(out);
    addTransfers(out);
    addReservedAreas(out);
    return out;
}

std::vector<intact_shape_t> toolShapes(const test_support::ScratchDir& dir) {
    std::vector<intact_shape_t> out;
    addBlankImages(out, dir);
    const bool cc1541 = test_support::haveProgram("/usr/bin/cc1541");
    const bool cbmconvert = test_support::haveProgram("/usr/bin/cbmconvert");
    if (cc1541 && cbmconvert && test_support::haveProgram("/usr/bin/acme") &&
        ran(dir, "sh " + test_support::fixturePath("fileid/make_images.sh").string() + " .")) {
        // All but tr.d64, which is cut short, and te.d64, whose boot signature is written over the
        // first block of its file.
        addFiles(out, dir, "the image writers",
                 {"t.d64", "s.d64", "dd.d64", "geos.d64", "t.d71", "t.d81", "t.g64", "g.d64", "c.d64", "c.d71",
                  "c.d81", "hello.p00", "hello.prg"});
    }
    if (cc1541) {
        dir.write("full.prg", test_support::patternBytes(664 * 254, 3));
        if (ran(dir, "cc1541 -q -n EMPTY empty.d64 && cc1541 -q -n FULL -f FULL -w full.prg full.d64"))
            addFiles(out, dir, "cc1541", {"empty.d64", "full.d64"});
    }
    if (cbmconvert) {
        dir.write("seq.cvt", sequentialGeosFile());
        dir.copyFixture("geos/small.cvt", "small.cvt");
        dir.write("records.r00", relativeFile("RECORDS", 40, 200));
        dir.write("long.r00", relativeFile("LONG", 254, 130));
        for (std::size_t k = 0; k < 3; ++k) dir.write("f" + std::to_string(k) + ".prg", test_support::patternBytes(300 * k, 5));
        if (ran(dir, "cbmconvert -v0 -n -D4 geos.d64 seq.cvt small.cvt && cbmconvert -v0 -n -D7 geos.d71 seq.cvt "
                     "small.cvt && cbmconvert -v0 -n -D8 geos.d81 seq.cvt small.cvt && cbmconvert -v0 -p -D4 "
                     "rel.d64 records.r00 long.r00 && cbmconvert -v0 -p -D7 rel.d71 records.r00 && cbmconvert -v0 "
                     "-L three.lnx -n f0.prg f1.prg f2.prg"))
            addFiles(out, dir, "cbmconvert", {"geos.d64", "geos.d71", "geos.d81", "rel.d64", "rel.d71", "three.lnx"});
    }
    if (test_support::haveProgram("/usr/bin/python3")) {
        // Empty partitions and subdirectories, by the CMD fixture writer.
        const std::string script =
            "import sys; from cmd_images import CmdFloppy, Dnp, pattern\n"
            "dnp = Dnp(2, 'NATIVE'); dnp.add_file(dnp.root, 'HELLO', pattern(300, 1))\n"
            "dnp.add_subdirectory(dnp.root, (1, 1), 'EMPTY')\n"
            "open('empty_dir.dnp', 'wb').write(dnp.data)\n"
            "d1m = CmdFloppy('d1m')\n"
            "d1m.add_partition(1, 'EMPTY', 0, 256, Dnp(2, 'EMPTY').data)\n"
            "d1m.add_partition(1, 'DIRS', 300, 256, dnp.data)\n"
            "d1m.add_partition(2, 'BLANK', 600, 342, open('blank.d64', 'rb').read())\n"
            "open('empty_parts.d1m', 'wb').write(d1m.data)\n";
        dir.write("empty.py", bytes_t(script.begin(), script.end()));
        if (ran(dir, "PYTHONPATH=" + test_support::fixturePath("cmd").string() + " python3 -B empty.py"))
            addFiles(out, dir, "the CMD image writer", {"empty_dir.dnp", "empty_parts.d1m"});
    }
    return out;
}

std::optional<std::string> noiseOf(const std::filesystem::path& file, const bytes_t& bytes) {
    const test_support::snapshot_t seen = test_support::snapshotOf(test_support::openCopy(file.string(), bytes).get());
    if (!seen.opened) return "it does not open";
    if (seen.reportNamed) return "a damage report names damage";
    for (const test_support::entry_seen_t& entry : seen.entries)
        if (!entry.whole) return "entry " + entry.key + " does not read whole";
    for (const char* option : {"-l", "-D"}) {
        const test_support::zt_run_t run = test_support::runZt({"ls", option, file.string()});
        std::istringstream lines(run.errors);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("warning:") || line.starts_with("error:"))
                return std::string("ls ") + option + " says \"" + line + "\"";
        if (!run.ran || run.status != 0) return std::string("ls ") + option + " exits " + std::to_string(run.status);
    }
    return std::nullopt;
}

}  // namespace intact_sweep
