/*
 * Checks that CbmSelection::parseSelection turns selector text into a tree of file_selector nodes,
 * or fails with exactly one message, and that the tree carries the numbers, names and walk orders
 * the rest of the program reads. A table of cases runs each row on a fresh selection, set up by
 * configure for one of four contexts, and compares the whole tree at once through the text that
 * shape renders. Separate tests cover warnings that still parse, the depth limit, reparsing and
 * clear() resetting state, and the order in which walkPreorder and walkLists visit nodes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platter/selection/cbm_selection.hpp"
#include "tests/platter/selection/joined_messages.hpp"

namespace platter {
namespace {

using K = SelectorKind;

// The tree as text: kind, "^" when negated, the node text, children in braces.
std::string shape(const std::vector<file_selector>& nodes) {
    // Siblings are joined by one space; each node is written as its kind's number, a caret if
    // negated, then its text in quotes. For example, "a*;b*" renders as "1'a*' 1'b*'".
    std::string out;
    for (const file_selector& node : nodes) {
        if (!out.empty()) out += ' ';
        out += std::to_string(static_cast<unsigned>(node.kind));
        if (node.negated) out += '^';
        out += "'" + node.text + "'";
        // Children are written only for a node flagged nested, and this recurses, so "a:b:x"
        // renders as "1'a:'{1'b:'{1'x'}}". A nested node's text keeps its colon.
        if (node.nested) out += "{" + shape(node.children) + "}";
    }
    return out;
}

using test_support::joined;

// Each value picks one setup in configure; the table's rows name the one they run under.
enum class Context { Nesting, NoNesting, Ls, Ch };

struct parse_case_t {
    const char* selector;
    Context context;
    bool ok;
    // An empty string for an ok row means an empty tree, as the "" selector gives.
    const char* shapeOrMessage;  // the tree when ok, else the one message
};

// Rows cover each parse error once, plus the forms that parse. The numbers in the expected shapes
// are the kinds' values as shape prints them: name patterns show 1, and "$" shows 6.
const parse_case_t kCases[] = {
    {"", Context::Nesting, true, ""},
    {"*", Context::Nesting, true, "1'*'"},
    {"a*;b*", Context::Nesting, true, "1'a*' 1'b*'"},
    {";a", Context::Nesting, false, "error: empty entry found in selection list ';a'\n"},
    {"a;;b", Context::Nesting, false, "error: empty entry found in selection list 'a;;b'\n"},
    {"a;", Context::Nesting, true, "1'a'"},
    {"a:;b", Context::Nesting, false, "error: terminating colon found without nested selection.\n"},
    {"a:b::", Context::Nesting, false, "error: terminating colon found without nested selection.\n"},
    {"a:b::x", Context::Nesting, false, "error: terminating colon found without nested selection.\n"},
    {"a:b:x", Context::Nesting, true, "1'a:'{1'b:'{1'x'}}"},
    {"part:game:;x*", Context::Nesting, true, "1'part:'{1'game'} 1'x*'"},
    {"outer:inner:file::;y", Context::Nesting, true, "1'outer:'{1'inner:'{1'file'}} 1'y'"},
    {"a:b:c::x", Context::Nesting, false, "error: missing semicolon after terminating colon.\n"},
    {"a:b:c::", Context::Nesting, false, "error: missing semicolon after terminating colon.\n"},
    {"{a:b};c", Context::Nesting, false, "error: while parsing '{a:b}'\n"},
    {"{{", Context::Nesting, false, "error: cannot nest open braces\n"},
    {"}", Context::Nesting, false, "error: close brace found without paired open brace\n"},
    {"{a", Context::Nesting, true, "1'{a'"},
    {"{xyzzy}", Context::Nesting, false, "error: while parsing '{xyzzy}'\n"},
    {"^{xyzzy}", Context::Nesting, false, "error: while parsing '{xyzzy}'\n"},
    {"^", Context::Nesting, false, "error: empty negation selector found in selection list '^'\n"},
    {"^*.seq", Context::Nesting, true, "1^'^*.seq'"},
    {"$", Context::Nesting, true, "6'$'"},
    {"$~", Context::Nesting, true, "6'$~'"},
    {"$x", Context::Nesting, false, "error: unexpected characters found after directory selection: '$x'\n"},
    {"^$x", Context::Nesting, false, "error: unexpected characters found after directory selection: '^$x'\n"},
    {"%", Context::Nesting, false, "error: selection missing a track number: '%'\n"},
    {"%18", Context::Nesting, true, "4'%18'"},
    {"%x", Context::Nesting, false, "error: invalid track number: '%x'\n"},
    {"%18.0", Context::Nesting, true, "5'%18.0'"},
    {"%~18.0", Context::Nesting, true, "5'%~18.0'"},
    {"%18.1,2,5,19.0", Context::Nesting, true, "5'%18.1,2,5,19.0'"},
    {"%18,19", Context::Nesting, false,
     "error: the first entry of a chain list must be a starting track and sector pair; found: '18'\n"},
    {"%.5", Context::Nesting, false, "error: selection missing a track number: '.5'\n"},
    {"%18.", Context::Nesting, false, "error: selection missing a sector number: '18.'\n"},
    {"%18.x", Context::Nesting, false, "error: invalid sector number: '18.x'\n"},
    {"%18.1,x", Context::Nesting, false, "error: invalid sector number: 'x'\n"},
    {"%18.1.2", Context::Nesting, false, "error: unexpected characters found in selection: '%18.1.2'\n"},
    {"%%18.1", Context::Nesting, true, "7'%%18.1'"},
    {"%%18", Context::Nesting, false,
     "error: chain notation ('%%') requires a starting track and sector pair; found: '%%18'\n"},
    {"%%.1", Context::Nesting, false, "error: selection missing a track number: '%%.1'\n"},
    {"%%18.", Context::Nesting, false, "error: selection missing a sector number: '%%18.'\n"},
    {"%%x.1", Context::Nesting, false, "error: invalid track number: '%%x.1'\n"},
    {"%%18.y", Context::Nesting, false, "error: invalid sector number: '%%18.y'\n"},
    {"%$12", Context::Nesting, true, "4'%$12'"},
    {"#", Context::Nesting, false, "error: selection missing an index number: '#'\n"},
    {"#x", Context::Nesting, false, "error: invalid index number: '#x'\n"},
    {"#1-x", Context::Nesting, false, "error: invalid ending index number: '#1-x'\n"},
    {"#2-1", Context::Nesting, false, "error: index range makes no sense: '#2-1'\n"},
    {"#1-2-3", Context::Nesting, false, "error: unexpected characters found in selection: '#1-2-3'\n"},
    {"#$10", Context::Nesting, true, "2'#$10'"},
    {"#3-", Context::Nesting, true, "2'#3-'"},
    {"#-4", Context::Nesting, true, "2'#-4'"},
    {"#1-3,5", Context::Nesting, true, "2'#1-3,5'"},
    {"#5,1-3", Context::Nesting, true, "3'#5,1-3'"},
    {"#3:x", Context::Nesting, true, "2'#3:'{1'x'}"},
    {"#1-3:x", Context::Nesting, false, "error: selecting by index range does not support nesting\n"},
    {"%18:x", Context::Nesting, false, "error: selecting track data does not support nesting\n"},
    {"$:x", Context::Nesting, false, "error: selecting directory chain data does not support nesting\n"},
    // Numbers that do not fit 16 bits are refused, not cut to their low bits.
    {"%65554", Context::Nesting, false, "error: invalid track number: '%65554'\n"},
    {"%$FFFF", Context::Nesting, true, "4'%$FFFF'"},
    {"%18.65536", Context::Nesting, false, "error: invalid sector number: '18.65536'\n"},
    {"%%65536.0", Context::Nesting, false, "error: invalid track number: '%%65536.0'\n"},
    {"#65536", Context::Nesting, false, "error: invalid index number: '#65536'\n"},
    {"#1-65536", Context::Nesting, false, "error: invalid ending index number: '#1-65536'\n"},
    // Left to right: the first failure is the only message.
    {"%x;{{", Context::Nesting, false, "error: invalid track number: '%x'\n"},
    {"a:b", Context::NoNesting, false, "error: deep selection is disabled in this context\n"},
    {"part:", Context::NoNesting, false, "error: deep selection is disabled in this context\n"},
    {"{a:b}", Context::NoNesting, false, "error: while parsing '{a:b}'\n"},
    {"%18", Context::Ls, false, "error: selecting track data not supported in this context\n"},
    {"%18.0", Context::Ls, false, "error: selecting block data not supported in this context\n"},
    {"$", Context::Ls, false, "error: selecting directory chain data not supported in this context\n"},
    {"%%18.0", Context::Ls, false, "error: selecting block chain data not supported in this context\n"},
    {"*;#1-2", Context::Ls, true, "1'*' 3'#1-2'"},
    {"*", Context::Ch, false, "error: selecting by filename not supported in this context\n"},
    {"#1", Context::Ch, false, "error: selecting by index not supported in this context\n"},
    {"#1-2", Context::Ch, false, "error: selecting by index range not supported in this context\n"},
    {"$", Context::Ch, false, "error: selecting directory chain data not supported in this context\n"},
    {"%%18.0", Context::Ch, false, "error: selecting block chain data not supported in this context\n"},
    {"%18.1;%18", Context::Ch, true, "5'%18.1' 4'%18'"},
};

// Nesting leaves the selection as constructed. refuseKind returns the selection, which is what
// lets the calls chain.
void configure(CbmSelection& selection, Context context) {
    switch (context) {
        case Context::Nesting: break;
        case Context::NoNesting: selection.setNestingDisabled(true); break;
        // Ls keeps selection by name and by index but refuses the four kinds that select raw data,
        // so "*;#1-2" parses there while "%18" fails.
        case Context::Ls:
            selection.refuseKind(K::DirectoryChain)
                .refuseKind(K::BlockChain)
                .refuseKind(K::BlockData)
                .refuseKind(K::TrackData);
            break;
        // Ch turns the other way. It disables nesting and refuses names, indices and both chains,
        // leaving track and block data, as the "%18.1;%18" row shows.
        case Context::Ch:
            selection.setNestingDisabled(true)
                .refuseKind(K::ByFilename)
                .refuseKind(K::DirectoryChain)
                .refuseKind(K::BlockChain)
                .refuseKind(K::ByIndex)
                .refuseKind(K::ByIndexRange);
            break;
    }
}

TEST(SelectionParse, EveryRowOfTheMessageTable) {
    for (const parse_case_t& row : kCases) {
        SCOPED_TRACE(std::string("selector '") + row.selector + "'");
        // A new selection for every row, so no tree, error or setting from an earlier row carries
        // over.
        CbmSelection selection;
        configure(selection, row.context);
        const bool ok = selection.parseSelection(row.selector);
        EXPECT_EQ(ok, row.ok);
        // isValid must agree with what parseSelection returned, whether the row succeeds or fails.
        EXPECT_EQ(selection.isValid(), row.ok);
        if (row.ok) {
            EXPECT_EQ(shape(selection.selectors()), row.shapeOrMessage);
            // A successful row must also leave no message, warnings included; a trailing colon is
            // the exception, tested below.
            EXPECT_TRUE(selection.errors().empty()) << joined(selection.errors());
        } else {
            // ASSERT rather than EXPECT, so front() is never read from an empty list.
            ASSERT_EQ(selection.errors().size(), 1u) << joined(selection.errors());
            EXPECT_EQ(selection.errors().front(), row.shapeOrMessage);
        }
    }
}

// parseSelection returns true even though errors() holds a warning. The dropped colon leaves
// 'part' as a plain node with no braces. In "a:b:", 'a:' stays nested and only 'b' loses its
// colon.
TEST(SelectionParse, TrailingColonWarnsButParses) {
    CbmSelection selection;
    ASSERT_TRUE(selection.parseSelection("part:"));
    EXPECT_EQ(shape(selection.selectors()), "1'part'");
    EXPECT_EQ(joined(selection.errors()), "warning: trailing colon ignored.\n");

    ASSERT_TRUE(selection.parseSelection("a:b:"));
    EXPECT_EQ(shape(selection.selectors()), "1'a:'{1'b'}");
    EXPECT_EQ(joined(selection.errors()), "warning: trailing colon ignored.\n");
}

TEST(SelectionParse, AbsurdNestingIsRefused) {
    CbmSelection selection;
    std::string text;
    // Exactly kMaxParseDepth levels of "A:" still parse.
    for (std::size_t i = 0; i < CbmSelection::kMaxParseDepth; ++i) text += "A:";
    EXPECT_TRUE(selection.parseSelection(text + "*"));
    // Sixty thousand more levels must be refused with one message, not walked through.
    for (int i = 0; i < 60000; ++i) text += "A:";
    EXPECT_FALSE(selection.parseSelection(text + "*"));
    EXPECT_EQ(joined(selection.errors()), "error: selection nested too deeply\n");
}

TEST(SelectionParse, NodesCarryTheirNumbers) {
    CbmSelection selection;
    // Number prefixes, traced through the nodes below: "0x11" reads as 17, "%101" as binary 5, and
    // "$12" as hex 18.
    ASSERT_TRUE(selection.parseSelection("%18.1,2,5,19.0;%%~0x11.%101;%$12;#5,1-3;#3-;$~"));
    const auto& nodes = selection.selectors();
    const std::vector<track_sector_t> blocks{makeBlock(18, 1), makeBlock(18, 2), makeBlock(18, 5), makeBlock(19, 0)};
    EXPECT_EQ(nodes[0].blocks, blocks);
    // first and second hold the last pair of the chain list. The bare sectors 2 and 5 take the
    // preceding track 18, which the blocks vector above shows.
    EXPECT_EQ(nodes[0].first, 19u);
    EXPECT_EQ(nodes[0].second, 0u);
    EXPECT_TRUE(nodes[0].wholeBlocks);
    EXPECT_EQ(nodes[1].first, 17u);
    EXPECT_EQ(nodes[1].second, 5u);
    // A tilde clears wholeBlocks, both here and for "$~".
    EXPECT_FALSE(nodes[1].wholeBlocks);
    EXPECT_EQ(nodes[2].first, 18u);
    EXPECT_EQ(nodes[3].indices, (std::set<std::uint64_t>{1, 2, 3, 5}));
    // Indices are the union of every item: 5 plus the range 1-3. first and second keep only the
    // last item's range, so "#5,1-3" gives 1 and 3.
    EXPECT_EQ(nodes[3].first, 1u);  // the last item's range
    EXPECT_EQ(nodes[3].second, 3u);
    EXPECT_EQ(nodes[3].loneIndices, (std::set<std::uint64_t>{5}));  // given alone, not in a range
    // An open-ended "#3-" holds only 3 after parsing, and counts it as given alone.
    EXPECT_EQ(nodes[4].indices, (std::set<std::uint64_t>{3}));
    EXPECT_EQ(nodes[4].loneIndices, (std::set<std::uint64_t>{3}));
    EXPECT_FALSE(nodes[5].wholeBlocks);
}

TEST(SelectionParse, NamePatternsArePetsciiInTheUpperCaseSet) {
    CbmSelection selection;
    // The '^' marks the second node negated but is not part of its name.
    ASSERT_TRUE(selection.parseSelection("HELLO*;^{clr}?;hi"));
    const auto& nodes = selection.selectors();
    EXPECT_EQ(nodes[0].name, "HELLO*");
    EXPECT_FALSE(nodes[0].negated);
    // "{clr}" becomes the single byte 0x93, while '?' stays a wildcard.
    EXPECT_EQ(nodes[1].name, "\x93?");
    EXPECT_TRUE(nodes[1].negated);
    // Lower-case letters become the shifted bytes 0xC8 and 0xC9, not ASCII "hi".
    EXPECT_EQ(nodes[2].name, "\xC8\xC9");
}

TEST(SelectionParse, ReparsingStartsAfresh) {
    CbmSelection selection;
    // A failed parse leaves errors behind, which the next parse must drop.
    EXPECT_FALSE(selection.parseSelection("a:;b"));
    EXPECT_FALSE(selection.errors().empty());
    ASSERT_TRUE(selection.parseSelection("x"));
    EXPECT_EQ(shape(selection.selectors()), "1'x'");
    EXPECT_TRUE(selection.errors().empty());
    EXPECT_EQ(selection.text(), "x");
    selection.clear();
    // clear() sets the text back to "*" yet leaves no selectors, so isValid is false until the
    // next parse.
    EXPECT_EQ(selection.text(), "*");
    EXPECT_TRUE(selection.selectors().empty());
    EXPECT_FALSE(selection.isValid());
}

TEST(SelectionWalk, PreorderVisitsNestedChildrenBeforeLaterSiblings) {
    CbmSelection selection;
    // The tree is A over B over C, then D, then E over F. A visitor that returns true sees all six
    // nodes depth first.
    ASSERT_TRUE(selection.parseSelection("A:B:C::;D;E:F"));
    std::string order;
    selection.walkPreorder([&](const file_selector& node) {
        order += node.name;
        return true;
    });
    EXPECT_EQ(order, "ABCDEF");

    order.clear();
    EXPECT_FALSE(selection.walkPreorder([&](const file_selector& node) {
        order += node.name;
        // Returning false at C stops the walk at once, so D, E and F are never visited and
        // walkPreorder returns false.
        return node.name != "C";
    }));
    EXPECT_EQ(order, "ABC");
}

TEST(SelectionWalk, ListsComeFirstInFirstOut) {
    CbmSelection selection;
    // Lists are visited breadth first: the root list AB, then A's child X, then B's child Z, and
    // only then X's child Y.
    ASSERT_TRUE(selection.parseSelection("A:X:Y::;B:Z"));
    std::vector<std::string> lists;
    selection.walkLists([&](const CbmSelection::node_list& list) {
        // While a list is being visited, currentList() refers to that list.
        EXPECT_EQ(&list, &selection.currentList());
        std::string names;
        for (const file_selector& node : list) names += node.name;
        lists.push_back(names);
        return true;
    });
    EXPECT_EQ(lists, (std::vector<std::string>{"AB", "X", "Z", "Y"}));
    // After the walk, currentList() is back on the root selectors.
    EXPECT_EQ(&selection.currentList(), &selection.selectors());
}

}  // namespace
}  // namespace platter
