#include "interchange/markdown_list.h"

#include "interchange/outline_parts.h"
#include "interchange/parse_arena.h"

#include <cmark.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ramure {

namespace {

// How much walking back over open image brackets a paragraph may ask of the parser, a
// step per byte of the paragraph and a fixed allowance beside, before it is refused.
constexpr std::uint64_t kBracketStepsPerByte = 64;
constexpr std::uint64_t kBracketStepsAllowed = 1 << 20;

// Where the spaces and TABs of line from at end: the place of the next other byte, or the
// line's size. (A loop of its own: find_first_not_of looks up each byte in its set.)
std::size_t SkipBlanks(std::string_view line, std::size_t at) noexcept
{
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    return at;
}

// Where a line starts a list item whose text follows on it ("- text"): the column of
// that text, or 0 when it starts none, or when a TAB makes its columns unsure.
std::size_t ItemTextColumn(std::string_view line, std::size_t indent)
{
    const std::string_view rest = line.substr(indent);
    if (rest.size() < 3 || (rest[0] != '-' && rest[0] != '+' && rest[0] != '*') || rest[1] != ' ')
        return 0;
    const std::size_t text = rest.find_first_not_of(' ', 1);
    if (text == std::string_view::npos || rest[text] == '\t' || rest[text] == '\r')
        return 0;
    // A line of one mark and spaces alone ("* * *") is a rule, no item.
    if (std::all_of(rest.begin(), rest.end(), [&](char c) { return c == rest[0] || c == ' ' || c == '\r'; }))
        return 0;
    return indent + (text <= 5 ? text : 2);
}

// The list marks ("-", "+", "*", "1.", "1)") and quote marks (">") that open the line,
// each a block inside the one before; at gives where the text after them starts.
std::size_t LeadingMarks(std::string_view line, std::size_t& at)
{
    std::size_t marks = 0;
    at = 0;
    for (;;) {
        at = SkipBlanks(line, at);
        if (at == line.size())
            return marks;
        std::size_t after = at;
        if (line[at] == '>') {
            ++marks;
            ++at;
            continue;
        }
        if (line[at] == '-' || line[at] == '+' || line[at] == '*') {
            after = at + 1;
        } else {
            while (after < line.size() && std::isdigit(static_cast<unsigned char>(line[after])))
                ++after;
            if (after == at || after >= line.size() || (line[after] != '.' && line[after] != ')'))
                return marks;
            ++after;
        }
        if (after < line.size() && line[after] != ' ' && line[after] != '\t' && line[after] != '\r')
            return marks;
        ++marks;
        at = after;
    }
}

// Whether the text after the line's marks, from at, opens a code fence or an HTML block,
// inside which a line that looks like an item is none.
bool OpensRawBlock(std::string_view line, std::size_t at)
{
    const std::string_view rest = line.substr(at);
    return rest.starts_with("```") || rest.starts_with("~~~") || rest.starts_with("<");
}

// Where a document may be cut so that its parts parse as it does whole (an OutlineCut,
// itemsBefore counting the list marks that open the lines before it). A line that opens
// an item of a list at the top of the document ("- text" from its first column) closes
// every block but that list, which it goes on (or, with another mark, ends for a new one),
// so the parse after it starts from where a parse of the rest alone would. Deeper, where
// every line since such an item is a plain one ("- text", two spaces a level, see
// PlainItemLevel), a line that opens an item at level n is where a parse of the rest
// behind a chain of n plain items, one a level, would be: the part is read so.
using Cut = OutlineCut;

// Whether a line that opens an item (its text at column, from ItemTextColumn), with marks
// list marks opening it and the text after them at text (LeadingMarks), opens it the plain
// way: spaces alone before its one mark, two a level, and one space after the mark; its
// level then in level. That the text opens no block of its own the caller knows.
bool PlainItemLevel(std::size_t indent, std::size_t marks, std::size_t text, std::size_t column,
                    std::size_t& level)
{
    if (marks != 1 || indent % 2 != 0 || text != indent + 2 || column != text)
        return false;
    level = indent / 2;
    return true;
}

// What the scan of a document before the parse found.
struct Scan {
    std::size_t listMarks = 0; // no count of the document's items exceeds it
    std::vector<Cut> cuts;     // in order, the parts between at least partBytes long
};

// Counts the image openers ("![") of a line and its "]", an escaped one as nothing, and
// tells a "]:", which may end the label of a link definition, by clearing mayCut.
void CountBrackets(std::string_view line, std::uint64_t& openers, std::uint64_t& closers, bool& mayCut)
{
    // Most lines hold no backslash and no "!": there a count of the "]" will do, which the
    // compiler makes a loop over many bytes at once.
    if (line.find('\\') == std::string_view::npos && line.find('!') == std::string_view::npos) {
        closers += static_cast<std::uint64_t>(std::count(line.begin(), line.end(), ']'));
        if (line.find("]:") != std::string_view::npos)
            mayCut = false;
        return;
    }
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '\\')
            ++at;
        else if (line[at] == '!' && at + 1 < line.size() && line[at + 1] == '[')
            ++openers, ++at;
        else if (line[at] == ']') {
            ++closers;
            if (at + 1 < line.size() && line[at + 1] == ':')
                mayCut = false;
        }
    }
}

// The scan of a document before the parser sees it.
//
// The parser walks back over the image openers ("![") still open in a paragraph each
// time a "]" closes a link, so a paragraph of n openers and m brackets closed costs it up
// to n times m steps. Counted from above, over each run of lines that may be one
// paragraph: a run ends at a blank line, and at a line that surely starts a list item, one
// indented less than four columns past the text of an item still open (an item's lines
// are indented to its text). Once a code fence or an HTML block may be open, items are no
// longer followed, and the document is cut no more. An escaped "!", "[" or "]" counts for
// nothing. Fails with OutlineTooDeep at the first line of the run that asks too much, or
// at a line that opens more blocks than an outline may have levels.
//
// A document is not cut at all where a part might read otherwise alone: where a link may
// name a definition ("]:") in another part, and where a CR alone breaks a line the scan,
// going by LF, does not see.
Scan ScanDocument(std::string_view bytes, std::size_t partBytes)
{
    Scan scan;
    bool mayCut = CrOnlyBeforeLf(bytes);
    std::int32_t runLine = 1;
    std::size_t runStart = 0;
    std::uint64_t openers = 0;
    std::uint64_t closers = 0;
    const auto endRun = [&](std::size_t end, std::size_t nextStart, std::int32_t nextLine) {
        const std::uint64_t allowed = kBracketStepsAllowed + kBracketStepsPerByte * (end - runStart);
        if (openers != 0 && closers > allowed / openers)
            FailAt(runLine, FailureCode::OutlineTooDeep,
                   std::to_string(openers) + " images \"![\" open in a paragraph of " + std::to_string(closers)
                       + " \"]\"");
        openers = closers = 0;
        runStart = nextStart;
        runLine = nextLine;
    };
    std::vector<std::size_t> items; // the text columns of the list items surely open
    bool followItems = true;
    // The level of the last item while every line since the last item at the top is a
    // plain one; else none.
    std::optional<std::size_t> plainLevel;
    std::int32_t lineNumber = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        ++lineNumber;
        const std::size_t indent = SkipBlanks(line, 0);
        if (TrimWhitespace(line).empty()) {
            endRun(start, end + 1, lineNumber + 1);
            start = end + 1;
            continue;
        }
        // An item ends at a line indented less than its text; a TAB counts one column
        // here, which ends items sooner, never later.
        while (!items.empty() && items.back() > indent)
            items.pop_back();
        // A line of many marks opens as many blocks, each costing the parser on every
        // line after it; past the levels an outline may have, it goes no further.
        std::size_t text = 0;
        const std::size_t marks = LeadingMarks(line, text);
        if (marks > static_cast<std::size_t>(kMaxOutlineLevels))
            FailAt(lineNumber, FailureCode::OutlineTooDeep,
                   "more than " + std::to_string(kMaxOutlineLevels) + " levels");
        if (OpensRawBlock(line, text))
            followItems = false;
        const bool spacesOnly = line.substr(0, indent).find('\t') == std::string_view::npos;
        const std::size_t column = spacesOnly ? ItemTextColumn(line, indent) : 0;
        if (column != 0 && indent < (items.empty() ? 0 : items.back()) + 4) {
            endRun(start, start, lineNumber);
            if (followItems)
                items.push_back(column);
        }
        std::size_t level = 0;
        // Past a line that opens a code fence or an HTML block, items are followed no more.
        const bool plain = followItems && PlainItemLevel(indent, marks, text, column, level);
        // A plain item goes on the run of plain lines at most a level below the item before;
        // an item at the top starts the run anew, plain or not.
        const bool topItem = followItems && column != 0 && indent == 0;
        const bool goesOn = plain && (topItem || (plainLevel && level <= *plainLevel + 1));
        std::optional<std::size_t> cutLevel;
        if (topItem)
            cutLevel = 0;
        else if (goesOn && level <= kDeepestCut)
            cutLevel = level;
        plainLevel = goesOn ? std::optional(level) : std::nullopt;
        const std::size_t partStart = scan.cuts.empty() ? 0 : scan.cuts.back().offset;
        if (cutLevel && start - partStart >= partBytes)
            scan.cuts.push_back({start, lineNumber - 1, scan.listMarks, *cutLevel});
        scan.listMarks += marks;
        CountBrackets(line, openers, closers, mayCut);
        start = end + 1;
    }
    endRun(bytes.size(), bytes.size(), lineNumber);
    if (!mayCut)
        scan.cuts.clear();
    return scan;
}

// The parser's memory while a read runs on this thread: cmark's allocator takes no
// argument to tell it.
thread_local ParseArena* currentArena = nullptr;

cmark_mem kArenaMemory = {
    [](std::size_t count, std::size_t size) { return currentArena->AllocateZeroed(count, size); },
    [](void* block, std::size_t size) { return currentArena->Reallocate(block, size); },
    [](void* block) { currentArena->Free(block); },
};

// Parses bytes into the tree of a document that lives in arena, which frees it.
cmark_node* ParseInto(ParseArena& arena, std::string_view bytes)
{
    struct Current {
        explicit Current(ParseArena& arena) : before(std::exchange(currentArena, &arena)) {}
        ~Current() { currentArena = before; }
        ParseArena* before;
    } current(arena);
    cmark_parser* parser = cmark_parser_new_with_mem(CMARK_OPT_DEFAULT | CMARK_OPT_VALIDATE_UTF8, &kArenaMemory);
    cmark_parser_feed(parser, bytes.data(), bytes.size());
    return cmark_parser_finish(parser);
}

// The node after node in a pre-order walk of root's subtree, or null past its end: the
// walk follows the tree's own links, so it costs no allocation.
cmark_node* NextBelow(cmark_node* node, cmark_node* root)
{
    if (cmark_node* child = cmark_node_first_child(node))
        return child;
    for (; node != root; node = cmark_node_parent(node))
        if (cmark_node* next = cmark_node_next(node))
            return next;
    return nullptr;
}

// Appends the text of the inlines below node: its text and code, a line break as a space.
void AppendTextOf(cmark_node* node, std::string& text)
{
    for (cmark_node* inner = NextBelow(node, node); inner; inner = NextBelow(inner, node)) {
        switch (cmark_node_get_type(inner)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
            if (const char* literal = cmark_node_get_literal(inner))
                text += literal;
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK: text += ' '; break;
        default: break;
        }
    }
}

// The first link below node, or null.
cmark_node* FirstLink(cmark_node* node)
{
    for (cmark_node* inner = NextBelow(node, node); inner; inner = NextBelow(inner, node))
        if (cmark_node_get_type(inner) == CMARK_NODE_LINK)
            return inner;
    return nullptr;
}

// Fills item, at the outline's end, from its list item.
void ReadItem(cmark_node* listItem, OutlineItem& item)
{
    item.line = cmark_node_get_start_line(listItem);
    cmark_node* paragraph = cmark_node_first_child(listItem);
    while (paragraph && cmark_node_get_type(paragraph) != CMARK_NODE_PARAGRAPH
           && cmark_node_get_type(paragraph) != CMARK_NODE_HEADING)
        paragraph = cmark_node_next(paragraph);
    if (!paragraph)
        return;
    if (cmark_node* link = FirstLink(paragraph)) {
        AppendTextOf(link, item.text);
        if (const char* url = cmark_node_get_url(link))
            item.url = url;
        if (const char* title = cmark_node_get_title(link))
            item.message = title;
        return;
    }
    AppendTextOf(paragraph, item.text);
    const std::string_view trimmed = TrimWhitespace(item.text);
    if (trimmed.size() != item.text.size())
        item.text = std::string(trimmed);
}

struct ListFrame {
    cmark_node* next; // the next item of the list, or null
    std::int32_t depth;
};

void ReadList(cmark_node* list, std::int32_t depth, Outline& outline)
{
    std::vector<ListFrame> frames{{cmark_node_first_child(list), depth}};
    while (!frames.empty()) {
        ListFrame& frame = frames.back();
        cmark_node* listItem = frame.next;
        if (!listItem) {
            frames.pop_back();
            continue;
        }
        frame.next = cmark_node_next(listItem);
        const std::int32_t here = frame.depth;
        OutlineItem& item = outline.emplace_back();
        item.depth = here;
        ReadItem(listItem, item);
        // The lists in the item hold its children; they are read before the next item,
        // the first of them first.
        for (cmark_node* block = cmark_node_last_child(listItem); block; block = cmark_node_previous(block))
            if (cmark_node_get_type(block) == CMARK_NODE_LIST)
                frames.push_back({cmark_node_first_child(block), here + 1});
    }
}

// Each byte of special gets a backslash. In a destination or a title the parser decodes
// entities before backslashes, so there an "&" must be an entity itself.
void AppendEscaped(std::string_view text, std::string_view special, std::string& out, bool ampersandEntity = false)
{
    for (const char c : text) {
        if (ampersandEntity && c == '&') {
            out += "&amp;";
            continue;
        }
        if (special.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
}

} // namespace

namespace {

// Parses a document, or a part of one whose first line is linesBefore + 1, and appends
// the items of every list at its top to outline; true when it had one. owned, when given,
// holds the bytes, which go once the parse is done: cmark holds its own copy of every text.
// The parser's tree lives in arena, which the caller resets or drops.
bool ReadPart(ParseArena& arena, std::string_view bytes, std::int32_t linesBefore, Outline& outline,
              std::string* owned = nullptr)
{
    cmark_node* const document = ParseInto(arena, bytes);
    if (owned)
        std::string().swap(*owned);
    if (!document)
        FailAt(0, FailureCode::OutlineNotReadable);
    const std::size_t first = outline.size();
    bool sawList = false;
    for (cmark_node* block = cmark_node_first_child(document); block; block = cmark_node_next(block)) {
        if (cmark_node_get_type(block) != CMARK_NODE_LIST)
            continue;
        sawList = true;
        ReadList(block, 0, outline);
    }
    if (linesBefore != 0)
        for (std::size_t at = first; at < outline.size(); ++at)
            outline[at].line += linesBefore;
    return sawList;
}

// The parts of a document parsed as ReadOutlineInParts does; a part that starts at a level
// below the top is parsed behind its chain of plain items, one a level, which are then
// passed over. (A part may hold no list: a line that seems to open an item can be a rule,
// "* *\t*".)
std::optional<Outline> ReadInParts(std::string_view bytes, const Scan& scan)
{
    std::atomic<bool> sawList = false;
    std::optional<Outline> outline = ReadOutlineInParts(
        bytes, scan.cuts, scan.listMarks,
        [&sawList](ParseArena& arena, const Cut& start, std::string_view text, Outline& items) {
            std::string chained;
            if (start.level != 0) {
                for (std::size_t level = 0; level < start.level; ++level)
                    chained.append(2 * level, ' ').append("- x\n");
                chained += text;
                text = chained;
            }
            const auto chain = static_cast<std::int32_t>(start.level);
            if (ReadPart(arena, text, start.linesBefore - chain, items))
                sawList = true;
            return start.level;
        });
    if (outline && !sawList)
        FailAt(0, FailureCode::OutlineHoldsNoList, "no list in the document");
    return outline;
}

// Reads the list of file, which owned holds when it is the reader's to let go of (or
// null), in parts of about partBytes where they parse as the whole does.
Outline ReadMarkdownListOf(std::string_view bytes, std::string* owned, std::size_t partBytes)
{
    const Scan scan = ScanDocument(bytes, partBytes);
    if (!scan.cuts.empty())
        if (std::optional<Outline> outline = ReadInParts(bytes, scan))
            return std::move(*outline);
    Outline outline;
    outline.reserve(scan.listMarks);
    ParseArena arena;
    if (!ReadPart(arena, bytes, 0, outline, owned))
        FailAt(0, FailureCode::OutlineHoldsNoList, "no list in the document");
    ShrinkWhereOverReserved(outline);
    return outline;
}

} // namespace

Outline ReadMarkdownList(std::string_view bytes) { return ReadMarkdownListOf(bytes, nullptr, kOutlinePartBytes); }

Outline ReadMarkdownList(std::string&& bytes)
{
    std::string owned = std::move(bytes);
    return ReadMarkdownListOf(owned, &owned, kOutlinePartBytes);
}

Outline ReadMarkdownListInParts(std::string_view bytes, std::size_t partBytes)
{
    return ReadMarkdownListOf(bytes, nullptr, partBytes);
}

std::string WriteMarkdownList(const Outline& outline)
{
    std::string out;
    for (const OutlineItem& item : outline) {
        out.append(2 * static_cast<std::size_t>(item.depth), ' ');
        out += "- [";
        AppendEscaped(item.text, "\\[]`*_<>&!~", out);
        // A plain destination reads best; one with a space, a parenthesis or nothing in
        // it needs its angle brackets.
        const bool bare = !item.url.empty() && item.url.find_first_of(" ()<>") == std::string::npos;
        out += bare ? "](" : "](<";
        AppendEscaped(item.url, "\\<>", out, true);
        if (!bare)
            out += '>';
        if (!item.message.empty()) {
            out += " \"";
            AppendEscaped(item.message, "\\\"", out, true);
            out += '"';
        }
        out += ")\n";
    }
    return out;
}

} // namespace ramure
