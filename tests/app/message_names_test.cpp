// Every name a message quotes, and every entry on the path a message says something lies at,
// is a name the listing of the same container shows: what a message names can be typed.

#include "tests/support/files.hpp"
#include "tests/support/run_zt.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

// Each text between two `quote` characters of `text`.
std::vector<std::string> quotedTexts(const std::string& text, char quote) {
    std::vector<std::string> texts;
    for (std::size_t open = text.find(quote); open != std::string::npos;) {
        const std::size_t close = text.find(quote, open + 1);
        if (close == std::string::npos) break;
        texts.push_back(text.substr(open + 1, close - open - 1));
        open = text.find(quote, close + 1);
    }
    return texts;
}

// Every quoted name of a listing, its header's padding dropped.
std::set<std::string> namesInListing(const std::string& listing) {
    std::set<std::string> names;
    std::stringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        for (std::string name : quotedTexts(line, '"')) {
            name.erase(name.find_last_not_of(' ') + 1);
            names.insert(name);
        }
    }
    return names;
}

struct message_names_t {
    std::vector<std::string> place;   // the entries after the file, before the ':'
    std::vector<std::string> quoted;  // each 'NAME' of the text after it
};

// "warning: 'FILE' A/B: text 'NAME' ...", or the same without a place.
message_names_t namesInMessage(const std::string& line) {
    message_names_t names;
    const std::size_t level = line.find(": '");
    if (level == std::string::npos || line.compare(0, level, "notice") == 0) return names;
    const std::size_t fileEnd = line.find('\'', level + 3);
    const std::size_t textAt = line.find(": ", fileEnd);
    if (fileEnd == std::string::npos || textAt == std::string::npos) return names;
    if (line[fileEnd + 1] == ' ') {
        std::stringstream place(line.substr(fileEnd + 2, textAt - fileEnd - 2));
        for (std::string entry; std::getline(place, entry, '/');) names.place.push_back(entry);
    }
    names.quoted = quotedTexts(line.substr(textAt + 2), '\'');
    return names;
}

TEST(MessageNames, AreTheNamesTheListingShows) {
    std::size_t named = 0;
    for (const char* fixture : {"tree/damaged/cfs.hdd", "tree/damaged/native.d1m", "tree/damaged/parts.d81",
                                "tree/damaged/record_into_info.dnp", "d81/bad_inner.d81", "cmd/hello_into_sub.dnp",
                                "archive/cut22.lnx", "t64/cut.t64", "geos/cut.cvt"}) {
        const std::string path = test_support::fixturePath(fixture).string();
        const test_support::zt_run_t ls = test_support::runZt({"ls", "-D", "-l", path});
        const test_support::zt_run_t cat = test_support::runZt({"cat", path + ":*"});
        const std::set<std::string> names = namesInListing(ls.out);
        std::stringstream messages(ls.errors + cat.errors);
        for (std::string line; std::getline(messages, line);) {
            const message_names_t found = namesInMessage(line);
            for (const std::string& name : found.place) EXPECT_TRUE(names.contains(name)) << fixture << ": " << line;
            for (const std::string& name : found.quoted) EXPECT_TRUE(names.contains(name)) << fixture << ": " << line;
            named += found.place.size() + found.quoted.size();
        }
    }
    // The fixtures' messages name entries: the test looked at some.
    EXPECT_GT(named, 50u);
}

}  // namespace
}  // namespace app
