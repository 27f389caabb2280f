// The damage sweep: every fixture kind under every operator that applies to it, each damaged
// copy opened, listed and read in process and held to one property against the intact copy
// (damage_sweep.hpp). A new damage case is a row here: an operator in a fixture's list, a
// line in the undetectable list with its reason, or a line in the known failures with the
// fault it shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>

#include "platter/open/open_container.hpp"
#include "platter/open/zip6_set_image.hpp"
#include "tests/platter/open/damage_sweep.hpp"
#include "tests/support/files.hpp"
#include "tests/support/zip6_set.hpp"

namespace damage_sweep {
namespace {

// Every size of a smaller kind or variant: D64 of 35, 40 and 42 tracks with and without error
// bytes, D71 with and without, D80, D81 with and without, D1M, D82, DNP of one and two tracks.
const std::vector<std::size_t> kKindSizes{65536,  131072, 174848, 175531, 196608,  197376, 205312, 206114,
                                          349696, 351062, 533248, 819200, 822400, 829440, 1066496};

// A CMD image whose first partition is a D64, cut to a size identification names a D64 by (a
// whole or a truncated one), is that D64, as a D64 named like a CMD image is: those cuts are the
// D64's to name, and its entries are the partition's.
const std::vector<std::size_t> kSizesOfNoD64{65536, 349696, 351062, 533248, 819200, 822400, 829440, 1066496};

// Operators of every CBM DOS image whose file is its blocks.
std::vector<operator_t> cbmDos(std::vector<operator_t> more = {},
                               const std::vector<std::size_t>& cutSizes = kKindSizes) {
    std::vector<operator_t> ops{cuts(cutSizes), chainLinks, lastBlockBytes, entryBlockCounts};
    ops.insert(ops.end(), more.begin(), more.end());
    return ops;
}

std::vector<operator_t> archive(std::vector<operator_t> more = {}) {
    std::vector<operator_t> ops{cuts(kKindSizes), appendedJunk};
    ops.insert(ops.end(), more.begin(), more.end());
    return ops;
}

struct sweep_fixture_t {
    std::string name;  // below tests/data
    std::vector<operator_t> operators;
    // Operators whose damage no reader can tell from a valid file of this kind, with the
    // reason, as the list for every kind below.
    std::map<std::string, std::string> undetectable{};
    // A kind that is no one file of its own: the intact bytes of the file the operators
    // damage, and how a copy of them opens (else the fixture's, opened as `zt` opens it).
    std::function<Bytes()> intactBytes{};
    std::function<std::unique_ptr<platter::Disk>(Bytes)> open{};

    Bytes intact() const { return intactBytes ? intactBytes() : test_support::readFixture(name); }
    std::unique_ptr<platter::Disk> openCopy(Bytes bytes) const {
        return open ? open(std::move(bytes)) : damage_sweep::openCopy(name, std::move(bytes));
    }
};

// Part `number` of a six-part set of the G64 fixture, the others intact: the set opens as the
// G64 that `unzip` writes, with what its parts lack in the image's report.
sweep_fixture_t sixPartSetPart(unsigned number) {
    static const test_support::zip6_set_t parts =
        test_support::zip6SetOfG64(test_support::readFixture("g64/base.g64"), 35);
    const auto open = [number](Bytes bytes) -> std::unique_ptr<platter::Disk> {
        platter::zipcode_set_t set = platter::namedZipcodeSet("", "six", true);
        for (unsigned k = 1; k <= parts.size(); ++k) platter::takePartBytes(set, k, k == number ? bytes : parts[k - 1]);
        platter::zip6_set_image_t image = platter::unpackZip6Set(set);
        if (image.misfit != 0) return nullptr;
        std::unique_ptr<platter::Disk> disk =
            platter::openContainer(platter::format_id::g64, "six.g64", std::move(image.g64)).disk;
        if (disk) {
            for (std::string& note : image.notes) disk->noteDamage(std::move(note));
        }
        return disk;
    };
    return {
        std::to_string(number) + "!!six", {cuts({}), appendedJunk}, {}, [number] { return parts[number - 1]; }, open};
}

// A PC64 file (P00, S00, R00) is its header and the file's data to its end.
const std::map<std::string, std::string> kPc64Undetectable{
    {"cut", "a PC64 file cut in its data: no length records where its data end"},
    {"junk appended", "bytes after a PC64 file's data are its data: no length records where they end"},
};

// A CFS directory keeps no link back to the entry that names it.
const std::map<std::string, std::string> kCfsUndetectable{
    {"entry start link into a directory below's directory",
     "a DIR entry that names a directory below its own enters that one, whose own entry is then no longer reached: "
     "no CFS directory names the entry that names it"},
};

const std::vector<sweep_fixture_t>& fixtures() {
    static const std::vector<sweep_fixture_t> rows{
        {"d64/base.d64", cbmDos({errorBytes})},
        {"d64/speed40.d64", cbmDos({errorBytes})},
        {"d64/dolphin40.d64", cbmDos()},
        {"d64/rel.d64", cbmDos({sideSectorFields})},
        {"d71/rel.d71", cbmDos({sideSectorFields})},
        {"d81/rel.d81", cbmDos({sideSectorFields})},
        {"d64/tracks42.d64", cbmDos({errorBytes})},
        {"geos/records.d64", cbmDos()},
        {"geos/geos.d71", cbmDos()},
        {"geos/geos.d81", cbmDos()},
        {"d71/c.d71", cbmDos({errorBytes})},
        {"d80/files.d80", cbmDos()},
        {"d80/files.d82", cbmDos()},
        {"d81/c.d81", cbmDos({errorBytes})},
        {"d81/p.d81", cbmDos({partitionSizes})},
        {"cmd/x.dnp", cbmDos()},
        {"cmd/tree.dnp", cbmDos()},
        // Trees as deep as the tree goes: every link pointed into every other directory's
        // structure would be 83,000 copies, so the links are the shallow trees' rows.
        {"cmd/levels.dnp", {cuts(kKindSizes), lastBlockBytes, entryBlockCounts}},
        {"cmd/k.d1m", cbmDos({cmdTableFields}, kSizesOfNoD64)},
        {"tree/deep.dnp", cbmDos()},
        {"tree/geos.dnp", cbmDos()},
        {"tree/parts.d81", cbmDos()},
        {"tree/nested.d81", cbmDos()},
        {"d8b/files.d8b", cbmDos()},
        {"dfi/files.dfi", cbmDos()},
        {"core/hello.p00", {cuts(kKindSizes), appendedJunk}, kPc64Undetectable},
        {"core/notes.s00", {cuts(kKindSizes), appendedJunk}, kPc64Undetectable},
        {"core/set.m2i",
         {cuts(kKindSizes), appendedJunk, m2iLines},
         {{"cut", "an index cut at or inside a line is a shorter index: nothing records how many lines it has"},
          {"M2I type letter", "named, but the file it lists is all there: read whole as a PRG"}}},
        {"zipcode/1!game", {cuts(kKindSizes), appendedJunk}},
        {"zipcode/3!game", {cuts(kKindSizes), appendedJunk}},
        {"zipcode/five/5!five", {cuts(kKindSizes), appendedJunk}},
        sixPartSetPart(1),
        sixPartSetPart(4),
        {"cmd/x.hdd", {cuts(kKindSizes), cfsLinks}, kCfsUndetectable},
        {"tree/cfs.hdd", {cfsLinks}, kCfsUndetectable},
        {"g64/base.g64", {cuts(kKindSizes)}},
        {"g64/base.nib", {cuts(kKindSizes)}},
        {"g64/base.nbz", {cuts(kKindSizes)}},
        {"t64/files.t64", archive({t64Fields})},
        {"archive/five.lnx", archive({lynxFields, appendedZeros})},
        {"archive/modes_v1.arc", archive({appendedZeros})},
        {"archive/files.ark", archive({appendedZeros})},
        {"archive/small.lzh", archive({appendedZeros})},
        {"archive/small.sfx", archive({appendedZeros})},
        {"archive/small.sda", archive({appendedZeros})},
        {"archive/files.wr3", archive({appendedZeros})},
        {"archive/files.lbr", archive({appendedZeros})},
        {"archive/files.spy", archive({appendedZeros})},
        {"geos/small.cvt", archive({appendedZeros})},
        {"geowrite/empty_last_block.cvt", archive({appendedZeros})},
        {"geos/seq.cvt",
         archive({appendedZeros}),
         {{"appended",
           "a sequential GEOS Convert file's data run to its end: only its entry's block count, which is "
           "not held as on a disk, bounds them"},
          {"cut",
           "a sequential GEOS Convert file cut in its data is a shorter one: only its entry's block count, "
           "which is not held as on a disk, bounds them"}}},
        {"core/hello.prg", {cuts(kKindSizes), appendedJunk}, kPc64Undetectable},
    };
    return rows;
}

// Operators whose damage no reader can tell from a valid image, with the reason; they run
// (nothing may crash or hang) but the property is not asked of them. Matched as part of the
// operator's name, for every fixture.
const std::map<std::string, std::string> kUndetectable{
    {"last-block byte one lower", "a file one byte shorter: every last-block byte from 2 to 255 is valid"},
    {"last-block byte one higher", "a file one byte longer: every last-block byte from 2 to 255 is valid"},
    {"last-block byte at its maximum", "a file whose last block is full: 255 is valid"},
    {"entry block count", "a file is read by its chain; the block count its entry shows is free (directory art)"},
    {"directory link at 0/0", "a directory that ends at that block is a valid shorter directory"},
    {"tape start address one", "a load address is free where the end address says nothing (SECOND's is below its start)"},
    {"tape start address at its maximum", "an end address below the start says nothing: the load address is free"},
    {"tape offset one higher", "the last entry's offset one higher is a tape cut by one byte: the entry before, whose end "
                               "address says nothing, keeps the byte as a cut tape's whole entry does"},
};

using row_key_t = std::pair<std::string, std::string>;  // fixture, operator

// Rows that break the property today, each with the fault it shows: the list of work. The
// sweep checks that each still fails; a row that passes must leave the list.
const std::map<row_key_t, std::string>& knownFailures() {
    static const std::map<row_key_t, std::string> rows = [] {
        const std::string skipsBelow =
            "the one pointer to a directory's first block (its header's link, a CFS directory's link from a block "
            "that holds no entries, a subdirectory entry's header) pointed into a directory below, or into a file "
            "there: the directories and files between are reached by nothing, and the files it reaches are read as "
            "its own; a DNP subdirectory header's own and parent fields name a subdirectory entered so, but no field "
            "of a file says where it belongs, and only the BAM, which no reader checks, tells";
        const std::string sharesFile =
            "a CFS file entry's first sector pointed at another file's block list: two entries that share their "
            "first block share one file, as real disks do on purpose, and the file it named is reached by nothing; "
            "only the free map, which no reader checks, tells";
        const std::string cfsUnreached =
            "a CFS directory link or DIR entry that names the second sector of a directory block that only it led "
            "to: no walk reads that block any more, so no claim names the sector, and what its bytes make (an empty "
            "directory) stands for the directory, unnamed, as a link to a sector no one uses would";
        using names_t = std::vector<std::string>;
        const names_t intoChild{"into a subdirectory's header", "into a subdirectory's directory"};
        names_t intoBelow = intoChild;
        intoBelow.insert(intoBelow.end(), {"into a directory below's header", "into a directory below's directory"});
        const names_t dnpTrees{"cmd/tree.dnp", "tree/deep.dnp"};
        // Fixtures, chains, the targets of their links, and the fault every such row shows.
        const struct {
            names_t fixtures, chains, targets;
            std::string fault;
        } table[] = {
            {dnpTrees, {"header", "subdirectory header"}, intoBelow, skipsBelow},
            {{"cmd/x.dnp", "tree/geos.dnp"}, {"header"}, intoChild, skipsBelow},
            {{"cmd/k.d1m"}, {"subdirectory header"}, intoBelow, skipsBelow},
            {{"tree/parts.d81"}, {"partition header"}, {"into another file's index block"}, skipsBelow},
            {{"tree/nested.d81"}, {"partition header"}, {"into another file's side sector"}, skipsBelow},
            {{"cmd/x.hdd"},
             {"directory"},
             {"into a subdirectory's directory", "into a directory below's directory", "into another file's block list"},
             skipsBelow},
            {{"cmd/x.hdd", "tree/cfs.hdd"},
             {"entry start", "subdirectory entry start"},
             {"into another file's block list"},
             sharesFile},
            {{"cmd/x.hdd"},
             {"directory", "entry start"},
             {"into the second sector of a directory below's directory"},
             cfsUnreached},
            {{"tree/cfs.hdd"},
             {"entry start", "subdirectory entry start"},
             {"into the second sector of a directory below's directory"},
             cfsUnreached},
            {{"cmd/x.hdd"},
             {"subdirectory entry start"},
             {"into the second sector of a subdirectory's directory"},
             cfsUnreached},
        };
        std::map<row_key_t, std::string> out;
        for (const auto& row : table) {
            for (const std::string& fixture : row.fixtures)
                for (const std::string& chain : row.chains)
                    for (const std::string& target : row.targets) out[{fixture, chain + " link " + target}] = row.fault;
        }
        return out;
    }();
    return rows;
}

std::optional<std::string> undetectableReason(const std::string& op,
                                              const std::map<std::string, std::string>& ofKind = {}) {
    for (const auto* list : {&kUndetectable, &ofKind}) {
        for (const auto& [part, reason] : *list)
            if (op.find(part) != std::string::npos) return reason;
    }
    return std::nullopt;
}

// At most `limit` of `count` cases, spread evenly from the first to the last.
std::vector<std::size_t> sample(std::size_t count, std::size_t limit) {
    std::vector<std::size_t> picked;
    if (count <= limit) {
        for (std::size_t i = 0; i < count; ++i) picked.push_back(i);
        return picked;
    }
    for (std::size_t i = 0; i < limit; ++i) picked.push_back(limit == 1 ? 0 : i * (count - 1) / (limit - 1));
    return picked;
}

constexpr std::size_t kCasesPerRow = 6;

// The cases of a row that are read: a sample, and of a row held to the property every one that
// must be.
std::set<std::size_t> picked(const std::vector<damage_t>& damages, bool undetectable) {
    const std::vector<std::size_t> sampled = sample(damages.size(), undetectable ? 1 : kCasesPerRow);
    std::set<std::size_t> out(sampled.begin(), sampled.end());
    for (std::size_t i = 0; i < damages.size() && !undetectable; ++i)
        if (damages[i].every) out.insert(i);
    return out;
}

struct row_result_t {
    bool undetectable = false;
    std::size_t cases = 0;
    std::size_t failed = 0;
    std::string firstFailure;
};

// Each fixture is a test of its own, so that they run side by side.
class DamageSweep : public testing::TestWithParam<std::size_t> {};

TEST_P(DamageSweep, EveryDamagedCopyReadsWholeAndEqualOrNamesItsDamage) {
    const sweep_fixture_t& fixture = fixtures()[GetParam()];
    intact_t intact{fixture.name, fixture.intact(), nullptr, nullptr};
    intact.disk = fixture.openCopy(intact.bytes);
    const snapshot_t whole = snapshotOf(intact.disk.get());
    ASSERT_TRUE(whole.opened && !whole.reportNamed && !whole.entries.empty())
        << fixture.name << " is no intact fixture";
    std::map<std::string, std::vector<damage_t>> byOperator;
    for (const operator_t& op : fixture.operators) {
        for (damage_t& damage : op(intact)) byOperator[damage.op].push_back(std::move(damage));
    }
    std::map<row_key_t, row_result_t> rows;
    std::size_t copies = 0;
    for (const auto& [op, damages] : byOperator) {
        const bool undetectable = undetectableReason(op, fixture.undetectable).has_value();
        row_result_t& row = rows[{fixture.name, op}];
        row.undetectable = undetectable;
        for (std::size_t index : picked(damages, undetectable)) {
            const damage_t& damage = damages[index];
            const std::unique_ptr<platter::Disk> copy = fixture.openCopy(damage.apply(intact.bytes));
            const snapshot_t seen = snapshotOf(copy.get());
            ++copies;
            ++row.cases;
            if (undetectable) continue;
            if (const std::optional<std::string> broken = violation(whole, seen, damage)) {
                if (row.failed++ == 0) row.firstFailure = damage.where + ": " + *broken;
            }
        }
    }
    const bool verbose = std::getenv("ZT_DAMAGE_SWEEP_VERBOSE") != nullptr;
    std::size_t failing = 0;
    for (const auto& [key, row] : rows) {
        const auto known = knownFailures().find(key);
        if (row.failed > 0) ++failing;
        if (verbose && row.failed > 0)
            std::cout << "FAIL\t" << key.first << "\t" << key.second << "\t" << row.failed << "/" << row.cases << "\t"
                      << row.firstFailure << "\n";
        if (row.undetectable) continue;
        if (known == knownFailures().end()) {
            EXPECT_EQ(row.failed, 0u) << key.first << ", " << key.second << ": " << row.failed << " of " << row.cases
                                      << " copies break the property; first " << row.firstFailure;
        } else {
            EXPECT_GT(row.failed, 0u) << key.first << ", " << key.second
                                      << " holds now: take it off the known failures (" << known->second << ")";
        }
    }
    for (const auto& [key, fault] : knownFailures()) {
        if (key.first != fixture.name) continue;
        EXPECT_TRUE(rows.contains(key)) << key.first << ", " << key.second << " is no row of the sweep (" << fault
                                        << ")";
    }
    if (verbose)
        std::cout << fixture.name << ": " << copies << " copies, " << rows.size() << " rows, " << failing
                  << " failing\n";
}

// A test name of letters, digits and underscores.
std::string testNameOf(const std::string& fixture) {
    std::string name = fixture;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamageSweep, testing::Range<std::size_t>(0, fixtures().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             return testNameOf(fixtures()[param.param].name);
                         });

// The rows of a known failure are checked with its fixture's.
TEST(DamageSweepKnownFailures, EachNamesAFixtureOfTheSweep) {
    for (const auto& [key, fault] : knownFailures()) {
        EXPECT_TRUE(std::any_of(fixtures().begin(), fixtures().end(),
                                [&](const sweep_fixture_t& fixture) { return fixture.name == key.first; }))
            << key.first << " is no fixture of the sweep (" << fault << ")";
    }
}

}  // namespace
}  // namespace damage_sweep
