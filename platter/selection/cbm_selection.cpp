/*
 * Parses selector text into the tree of file_selector nodes and walks it. parseSelection resets
 * everything but the refused kinds and the nesting switch. It then builds the tree with
 * splitSelection and checks every node in preorder against the nesting rules and refused kinds.
 * Messages go to the list through note and fail; since fail returns false, each parsing step can
 * bail out in one statement.
 */
#include "platter/selection/cbm_selection.hpp"

#include <algorithm>
#include <deque>
#include <ostream>

#include "platter/selection/selection_node_parser.hpp"

namespace platter {

CbmSelection::CbmSelection() = default;
CbmSelection::~CbmSelection() = default;
CbmSelection::CbmSelection(CbmSelection&&) noexcept = default;
CbmSelection& CbmSelection::operator=(CbmSelection&&) noexcept = default;

CbmSelection& CbmSelection::refuseKind(SelectorKind kind) {
    // Duplicates are ignored, so the list holds each kind once.
    if (std::find(refused_.begin(), refused_.end(), kind) == refused_.end()) refused_.push_back(kind);
    return *this;
}

CbmSelection& CbmSelection::setNestingDisabled(bool disabled) {
    nestingDisabled_ = disabled;
    return *this;
}

// Leaves the counters, refused kinds and nesting switch as they are.
void CbmSelection::clear() {
    text_.assign(1, '*');  // not `= "*"`: GCC 12 warns falsely (-Wrestrict) on that
    valid_ = false;
    parsed_ = false;
    resetFrames();
    root_.clear();
}

bool CbmSelection::parseSelection(std::string_view text) {
    clear();
    text_ = std::string(text);
    bool ok = splitSelection();
    if (ok) ok = walkPreorder([this](const file_selector& node) { return checkSelector(node); });
    valid_ = ok;
    // parsed_ gates processSelection; valid_ is overwritten by each later processing.
    parsed_ = ok;
    return ok;
}

bool CbmSelection::fail(std::string message) {
    note(std::move(message));
    return false;
}

void CbmSelection::note(std::string message, bool quietable) {
    messages_.push_back(std::move(message));
    quietable_.push_back(quietable);
}

bool CbmSelection::appendNode(node_list& list, std::string_view entry, bool nested) {
    file_selector node;
    node.text = std::string(entry);
    node.nested = nested;
    std::string message;
    const bool ok = parseSelector(node, text_, message);
    list.push_back(std::move(node));  // a failed node stays in the tree built so far
    return ok || fail(std::move(message));
}

bool CbmSelection::splitSelection() {
    const std::string_view text = text_;
    const std::size_t n = text.size();
    node_list* list = &root_;
    // Lists of the enclosing levels. Only the innermost list grows while a
    // level is open, so the pointers to the outer ones stay valid.
    std::vector<node_list*> enclosing;
    bool inBraces = false;
    std::size_t start = 0;

    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        // Braces only toggle protection. An unclosed brace at the end is not an error, and the
        // rest of the text becomes the last entry.
        if (c == '{') {
            if (inBraces) return fail("error: cannot nest open braces\n");
            inBraces = true;
            continue;
        }
        if (c == '}') {
            if (!inBraces) return fail("error: close brace found without paired open brace\n");
            inBraces = false;
            continue;
        }
        if (inBraces) continue;
        if (c == ';') {
            // An empty entry between two semicolons still goes to parseSelector, unlike empty text
            // before a closing colon.
            if (!appendNode(*list, text.substr(start, i - start), false)) return false;
            start = i + 1;
            continue;
        }
        if (c != ':') continue;

        if (nestingDisabled_) return fail("error: deep selection is disabled in this context\n");
        // A colon followed by other text opens a level; one followed by ':' or ';', or ending the
        // text, closes levels instead. E.g. "d:x:;y" nests "x" under "d:", then ":;" returns to
        // the root, so "y" is a sibling of "d:".
        const bool opensLevel = i + 1 < n && text[i + 1] != ':' && text[i + 1] != ';';
        if (opensLevel) {
            if (enclosing.size() == kMaxParseDepth) return fail("error: selection nested too deeply\n");
            // The nested node keeps its colon in its text; its children list, at back(), becomes
            // the target.
            if (!appendNode(*list, text.substr(start, i + 1 - start), true)) return false;
            enclosing.push_back(list);
            list = &list->back().children;
            start = i + 1;
            continue;
        }
        if (i > start && !appendNode(*list, text.substr(start, i - start), false)) return false;
        // A final colon closes nothing, even with a level open, and parsing succeeds with a
        // warning.
        if (i + 1 == n) {
            note("warning: trailing colon ignored.\n");
            return true;
        }
        // Each colon of the run closes one level; the run ends in ";".
        for (; i < n && text[i] == ':'; ++i) {
            if (enclosing.empty()) return fail("error: terminating colon found without nested selection.\n");
            list = enclosing.back();
            enclosing.pop_back();
        }
        // Here i points at the ';', which the outer loop's increment then skips.
        if (i == n || text[i] != ';') return fail("error: missing semicolon after terminating colon.\n");
        start = i + 1;
    }
    // Text after the last separator is the final entry; an empty tail adds no node.
    if (start < n) return appendNode(*list, text.substr(start), false);
    return true;
}

bool CbmSelection::checkSelector(const file_selector& node) {
    const std::string kindName(selectorKindName(node.kind));
    // Only name and index selectors may hold children.
    if (node.nested && node.kind != SelectorKind::ByFilename && node.kind != SelectorKind::ByIndex)
        return fail("error: selecting " + kindName + " does not support nesting\n");
    if (std::find(refused_.begin(), refused_.end(), node.kind) != refused_.end())
        return fail("error: selecting " + kindName + " not supported in this context\n");
    return true;
}

bool CbmSelection::walkPreorder(const std::function<bool(file_selector&)>& fn) { return walkSelectors(root_, fn); }

bool CbmSelection::walkPreorder(const std::function<bool(const file_selector&)>& fn) const {
    return walkSelectors(root_, fn);
}

bool CbmSelection::walkLists(const std::function<bool(const node_list&)>& fn) {
    std::deque<const node_list*> pending{&root_};
    bool ok = true;
    while (ok && !pending.empty()) {
        // Children are queued before fn runs. current_ is reset to null after the loop, so
        // currentList() falls back to the root.
        current_ = pending.front();
        pending.pop_front();
        for (const auto& node : *current_)
            if (node.nested) pending.push_back(&node.children);
        ok = fn(*current_);
    }
    current_ = nullptr;
    return ok;
}

void CbmSelection::prettyprintPreorder(std::ostream& out) const {
    out << "\n";
    walkPreorder([&out](const file_selector& node) {
        out << " > " << node.text << "  [" << node.frame << "]\n";
        return true;
    });
}

}  // namespace platter
