#include "interchange/html_list.h"

#include "interchange/outline_parts.h"
#include "interchange/parse_arena.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ramure {

namespace {

// The parser keeps no list of the page's errors: it would copy its stack of open elements
// into each, and the reader does not show them. Its memory is arena's, which frees the
// page's tree.
GumboOptions OptionsWith(ParseArena& arena)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    options.allocator = [](void* userdata, std::size_t size) { return static_cast<ParseArena*>(userdata)->Allocate(size); };
    options.deallocator = [](void* userdata, void* block) { static_cast<ParseArena*>(userdata)->Free(block); };
    options.userdata = &arena;
    return options;
}

// Elements the page may hold open at once: a list of kMaxOutlineLevels levels takes two
// a level (<ul> and <li>), and the page around it a few more.
constexpr std::size_t kMaxHtmlNesting = 2 * static_cast<std::size_t>(kMaxOutlineLevels) + 100;

// HTML's whitespace and the C locale's, without a call per byte.
bool IsSpaceByte(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What the scan asks of an element's name, found once a call by one lookup instead of a
// comparison with each name of each list.
enum NameTrait : std::uint8_t {
    kVoid = 1,
    kFormatting = 2,
    kSpecial = 4,         // an end tag for another element does not close past it
    kBoundsScope = 8,     // an end tag finds no element of its name behind it
    kClosesParagraph = 16, // its start closes an open <p>
    kRawText = 32,        // its content is text up to its end tag
};

std::uint8_t TraitsOf(std::string_view name)
{
    static const std::unordered_map<std::string_view, std::uint8_t> traits = [] {
        std::unordered_map<std::string_view, std::uint8_t> made;
        const auto mark = [&made](std::uint8_t trait, std::initializer_list<std::string_view> names) {
            for (const std::string_view name : names)
                made[name] |= trait;
        };
        mark(kVoid | kSpecial, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                                "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
        mark(kFormatting,
             {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
        mark(kSpecial, {"address", "applet", "article", "aside", "blockquote", "body", "button", "caption",
                        "center", "colgroup", "dd", "desc", "details", "dir", "div", "dl", "dt", "fieldset",
                        "figcaption", "figure", "footer", "foreignobject", "form", "frameset", "h1", "h2", "h3",
                        "h4", "h5", "h6", "head", "header", "hgroup", "html", "iframe", "li", "listing", "main",
                        "marquee", "menu", "nav", "noembed", "noframes", "noscript", "object", "ol", "p",
                        "plaintext", "pre", "script", "section", "select", "style", "summary", "table", "tbody",
                        "td", "template", "textarea", "tfoot", "th", "thead", "title", "tr", "ul", "xmp"});
        mark(kBoundsScope, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template",
                            "foreignobject", "desc", "title"});
        mark(kRawText, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"});
        mark(kClosesParagraph,
             {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
              "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu", "nav", "ol", "p",
              "section", "summary", "ul", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "listing", "form", "table",
              "hr", "xmp", "plaintext", "li", "dd", "dt"});
        return made;
    }();
    const auto found = traits.find(name);
    return found == traits.end() ? 0 : found->second;
}

// Whether an element of traits (TraitsOf) named name bounds the scope of an end tag, of
// </li> with listItem and of </p> with button too.
bool BoundsScope(std::uint8_t traits, std::string_view name, bool listItem, bool button)
{
    return (traits & kBoundsScope) != 0 || (listItem && (name == "ul" || name == "ol"))
        || (button && name == "button");
}

// What an HTML5 parser keeps open while it reads a page, followed closely enough to tell
// from above how deeply the page nests, in one pass and before the parser sees it: the
// parser's own work on each tag grows with that depth.
class NestingScan {
public:
    explicit NestingScan(std::string_view bytes) : bytes_(bytes) {}

    // Fails with OutlineTooDeep at the line of the tag that opens one element more than
    // kMaxHtmlNesting. Gives the number of <li> start tags, which no count of the page's
    // list items exceeds.
    std::size_t Run()
    {
        std::size_t at = 0;
        while (at < bytes_.size()) {
            const std::size_t open = bytes_.find('<', at);
            if (open == std::string_view::npos)
                break;
            // Text, a line break between two tags included, reopens them too.
            if (open > at)
                Reopen(at);
            at = Tag(open);
        }
        if (at < bytes_.size())
            Reopen(at);
        return listItems_;
    }

    // The offset of the first <ul> or <ol> start tag, or npos when the page has none.
    std::size_t FirstList() const noexcept { return firstList_; }
    // Whether the parser, at that tag, is where it would be at the same tag of a page that
    // has only the bytes before it: in the body (or before it), inside no element but <div>,
    // <nav>, <section>, <main>, <header>, <footer>, <aside>, <article> and <p>, in no foreign
    // content, with no formatting element left to open again.
    bool PlainAroundFirstList() const noexcept { return plainAround_; }

private:
    struct Element {
        std::string name;
        std::uint64_t id;
        std::uint8_t traits; // TraitsOf(name)
    };
    // A formatting element that the parser opens again where a later text or tag needs it,
    // as long as its own end tag has not come.
    struct Formatting {
        std::string name;
        std::string_view attributes; // in the page
        std::uint64_t id; // the open element that is its copy now, or 0 when none is
    };

    // The 1-based line of the byte at offset: counted only for a failure, which ends the scan.
    std::int32_t LineAt(std::size_t offset) const
    {
        const std::string_view before = bytes_.substr(0, offset);
        return static_cast<std::int32_t>(std::count(before.begin(), before.end(), '\n') + 1);
    }

    std::size_t Skip(std::string_view until, std::size_t from) const
    {
        const std::size_t end = bytes_.find(until, from);
        return end == std::string_view::npos ? bytes_.size() : end + until.size();
    }

    // Reads the tag at open; gives the offset after it.
    std::size_t Tag(std::size_t open)
    {
        const std::string_view rest = bytes_.substr(open);
        if (rest.starts_with("<!--"))
            return Skip("-->", open + 4);
        if (rest.starts_with("<!") || rest.starts_with("<?"))
            return Skip(">", open + 2);
        const bool end = rest.starts_with("</");
        std::size_t at = open + (end ? 2 : 1);
        if (at >= bytes_.size() || !std::isalpha(static_cast<unsigned char>(bytes_[at])))
            return open + 1;
        std::string name;
        for (; at < bytes_.size() && !IsSpaceByte(bytes_[at]) && bytes_[at] != '/' && bytes_[at] != '>'; ++at) {
            const char c = bytes_[at];
            name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        // The attributes, where a quoted value may hold a ">".
        const std::size_t attributesStart = at;
        char before = 0;
        for (; at < bytes_.size() && bytes_[at] != '>'; ++at) {
            const char c = bytes_[at];
            if ((c == '"' || c == '\'') && before == '=') {
                const std::size_t close = bytes_.find(c, at + 1);
                at = close == std::string_view::npos ? bytes_.size() - 1 : close;
            }
            if (!IsSpaceByte(c))
                before = c;
        }
        const bool selfClosing = before == '/';
        const std::string_view attributes =
            bytes_.substr(attributesStart, std::min(at, bytes_.size()) - attributesStart);
        at = std::min(at + 1, bytes_.size());
        line_ = open;
        const std::uint8_t traits = TraitsOf(name);
        if (end) {
            End(name, traits);
            return at;
        }
        Start(name, traits, attributes, selfClosing);
        // Their content is text up to their end tag, or to the end of the page.
        if (name == "plaintext")
            return bytes_.size();
        if ((traits & kRawText) != 0 && !foreign_) {
            for (std::size_t close = bytes_.find("</", at); close != std::string_view::npos;
                 close = bytes_.find("</", close + 2)) {
                const std::string_view candidate = bytes_.substr(close + 2, name.size());
                if (std::equal(candidate.begin(), candidate.end(), name.begin(), name.end(),
                               [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
                    return close;
            }
            return bytes_.size();
        }
        return at;
    }

    // The index of the nearest open element named name, or npos when stop picks an
    // element before it.
    template <typename Stop>
    std::size_t Find(std::string_view name, Stop stop) const
    {
        for (std::size_t at = open_.size(); at-- > 0;) {
            if (open_[at].name == name)
                return at;
            if (stop(open_[at]))
                return std::string::npos;
        }
        return std::string::npos;
    }

    void PopFrom(std::size_t at)
    {
        if (at >= open_.size())
            return;
        open_.resize(at);
        foreign_ = std::any_of(open_.begin(), open_.end(),
                               [](const Element& element) { return element.name == "svg" || element.name == "math"; });
    }

    // Opens an element named name, of traits (TraitsOf).
    void Push(std::string_view name, std::uint8_t traits)
    {
        if (open_.size() >= kMaxHtmlNesting)
            FailAt(LineAt(line_), FailureCode::OutlineTooDeep,
                   "more than " + std::to_string(kMaxHtmlNesting) + " elements open at once");
        open_.push_back({std::string(name), ++lastId_, traits});
        if (name == "svg" || name == "math")
            foreign_ = true;
    }

    // The open elements' ids rise from the bottom of the stack up: an element is pushed
    // with the newest, and only ever taken out.
    bool IsOpen(std::uint64_t id) const
    {
        const auto at = std::lower_bound(open_.begin(), open_.end(), id,
                                         [](const Element& element, std::uint64_t wanted) { return element.id < wanted; });
        return at != open_.end() && at->id == id;
    }

    // The parser opens again the formatting elements that an end tag of another element
    // closed, before text or another tag.
    void Reopen(std::size_t at)
    {
        line_ = at;
        std::size_t first = formatting_.size();
        while (first > 0 && !IsOpen(formatting_[first - 1].id))
            --first;
        for (std::size_t i = first; i < formatting_.size(); ++i) {
            Push(formatting_[i].name, TraitsOf(formatting_[i].name));
            formatting_[i].id = lastId_;
        }
    }

    // A start tag of an element named name, of traits (TraitsOf).
    void Start(std::string_view name, std::uint8_t traits, std::string_view attributes, bool selfClosing)
    {
        if ((name == "ul" || name == "ol") && firstList_ == std::string_view::npos) {
            firstList_ = line_;
            plainAround_ = formatting_.empty() && !foreign_
                && std::all_of(open_.begin(), open_.end(), [](const Element& open) {
                       return IsOneOf(open.name, {"div", "nav", "section", "main", "header", "footer", "aside",
                                                  "article", "p"});
                   });
        }
        if (name == "html" || name == "head" || name == "body")
            return;
        if (name == "li")
            ++listItems_;
        if (name == "a" || name == "nobr")
            EndFormatting(name);
        if (name == "li" || name == "dd" || name == "dt") {
            const auto stop = [](const Element& open) {
                return (open.traits & kSpecial) != 0 && open.name != "address" && open.name != "div"
                    && open.name != "p";
            };
            if (name == "li")
                PopFrom(Find("li", stop));
            else
                PopFrom(std::min(Find("dd", stop), Find("dt", stop)));
        }
        if ((traits & kClosesParagraph) != 0)
            PopFrom(Find("p", [](const Element& open) { return BoundsScope(open.traits, open.name, false, true); }));
        const std::string_view top = open_.empty() ? std::string_view() : std::string_view(open_.back().name);
        const auto inTable = [](const Element& open) { return open.name == "table" || open.name == "template"; };
        if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6' && top.size() == 2
            && top[0] == 'h' && top[1] >= '1' && top[1] <= '6')
            PopFrom(open_.size() - 1);
        else if ((name == "option" || name == "optgroup") && top == "option")
            PopFrom(open_.size() - 1);
        else if (name == "td" || name == "th")
            PopFrom(std::min(Find("td", inTable), Find("th", inTable)));
        else if (name == "tr")
            PopFrom(Find("tr", inTable));
        else if (name == "tbody" || name == "thead" || name == "tfoot")
            PopFrom(std::min({Find("tbody", inTable), Find("thead", inTable), Find("tfoot", inTable)}));
        // A row or a cell straight in a table gets the body, and the row, that it lacks.
        if ((name == "tr" || name == "td" || name == "th") && !open_.empty() && open_.back().name == "table")
            Push("tbody", TraitsOf("tbody"));
        if ((name == "td" || name == "th") && !open_.empty() && open_.back().name == "tbody")
            Push("tr", TraitsOf("tr"));
        // As the parser does, before an inline element: not before a block.
        if ((traits & kSpecial) == 0 || (traits & kVoid) != 0)
            Reopen(line_);
        if ((traits & kVoid) != 0 || (selfClosing && foreign_))
            return;
        Push(name, traits);
        if ((traits & kFormatting) == 0)
            return;
        // The parser keeps at most three alike, the oldest leaving first.
        std::size_t alike = 0;
        std::size_t oldest = 0;
        for (std::size_t i = formatting_.size(); i-- > 0;)
            if (formatting_[i].name == name && formatting_[i].attributes == attributes) {
                ++alike;
                oldest = i;
            }
        if (alike >= 3)
            formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(oldest));
        formatting_.push_back({std::string(name), attributes, lastId_});
    }

    // The end of a formatting element: it closes it and the formatting elements inside it,
    // or, past another element, moves a copy inside that element instead.
    void EndFormatting(std::string_view name)
    {
        std::size_t entry = formatting_.size();
        while (entry > 0 && formatting_[entry - 1].name != name)
            --entry;
        if (entry == 0)
            return;
        const std::uint64_t id = formatting_[entry - 1].id;
        formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(entry - 1));
        std::size_t at = open_.size();
        bool past = false;
        while (at-- > 0 && open_[at].id != id) {
            if (BoundsScope(open_[at].traits, open_[at].name, false, false))
                return;
            past = past || (open_[at].traits & kFormatting) == 0;
        }
        if (at == std::string::npos || at >= open_.size())
            return;
        if (!past) {
            PopFrom(at);
            return;
        }
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(at));
        Push(name, TraitsOf(name));
    }

    // An end tag of an element named name, of traits (TraitsOf).
    void End(std::string_view name, std::uint8_t traits)
    {
        if (name == "html" || name == "head" || name == "body" || name == "br")
            return;
        if ((traits & kFormatting) != 0) {
            EndFormatting(name);
            return;
        }
        if (IsOneOf(name, {"table", "tbody", "thead", "tfoot", "tr"})) {
            // A table's parts close past its cells, not past another table.
            PopFrom(Find(name, [](const Element& open) { return open.name == "table" || open.name == "template"; }));
            return;
        }
        if ((traits & kSpecial) != 0) {
            const bool listItem = name == "li";
            const bool button = name == "p";
            PopFrom(Find(name, [&](const Element& open) { return BoundsScope(open.traits, open.name, listItem, button); }));
            return;
        }
        PopFrom(Find(name, [](const Element& open) { return (open.traits & kSpecial) != 0; }));
    }

    std::string_view bytes_;
    std::size_t line_ = 0; // the offset of the tag being read
    std::vector<Element> open_; // ids rising from the bottom up
    std::vector<Formatting> formatting_;
    std::uint64_t lastId_ = 0;
    std::size_t listItems_ = 0;
    bool foreign_ = false; // inside <svg> or <math>, where "/>" closes any element
    std::size_t firstList_ = std::string_view::npos;
    bool plainAround_ = false;
};

bool IsElement(const GumboNode* node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

bool IsList(const GumboNode* node) { return IsElement(node, GUMBO_TAG_UL) || IsElement(node, GUMBO_TAG_OL); }

const GumboVector* ChildrenOf(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    return nullptr;
}

const GumboNode* ChildAt(const GumboVector& children, unsigned int at)
{
    return static_cast<const GumboNode*>(children.data[at]);
}

std::string_view Attribute(const GumboNode* element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element->v.element.attributes, name);
    return attribute ? std::string_view(attribute->value) : std::string_view();
}

// The first node in root's subtree, in document order, that wanted picks; the walk does
// not go into a node that stop picks. Iterative, over pending, which it leaves empty: a
// page may nest deeply.
template <typename Wanted, typename Stop>
const GumboNode* FindFirst(const GumboNode* root, Wanted wanted, Stop stop, std::vector<const GumboNode*>& pending)
{
    pending.assign(1, root);
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node != root && wanted(node)) {
            pending.clear();
            return node;
        }
        if (node != root && stop(node))
            continue;
        if (const GumboVector* children = ChildrenOf(node))
            for (unsigned int at = children->length; at-- > 0;)
                pending.push_back(ChildAt(*children, at));
    }
    return nullptr;
}

template <typename Wanted, typename Stop>
const GumboNode* FindFirst(const GumboNode* root, Wanted wanted, Stop stop)
{
    std::vector<const GumboNode*> pending;
    return FindFirst(root, wanted, stop, pending);
}

// What the walk over the lists reuses from item to item.
struct Scratch {
    std::vector<const GumboNode*> pending;
    std::vector<const GumboNode*> lists;
    std::string text;
};

// The lists inside item that belong to it, not to a list deeper down, into lists in
// document order.
void ListsIn(const GumboNode* item, Scratch& scratch)
{
    scratch.lists.clear();
    std::vector<const GumboNode*>& pending = scratch.pending;
    pending.assign(1, item);
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node != item && IsList(node)) {
            scratch.lists.push_back(node);
            continue;
        }
        if (const GumboVector* children = ChildrenOf(node))
            for (unsigned int at = children->length; at-- > 0;)
                pending.push_back(ChildAt(*children, at));
    }
}

// The text a browser shows for node, without the lists inside it, scripts or styles.
std::string TextOf(const GumboNode* root, Scratch& scratch)
{
    std::string& text = scratch.text;
    text.clear();
    std::vector<const GumboNode*>& pending = scratch.pending;
    pending.assign(1, root);
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
            text += node->v.text.text;
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        if (node != root
            && (IsList(node) || IsElement(node, GUMBO_TAG_SCRIPT) || IsElement(node, GUMBO_TAG_STYLE)
                || IsElement(node, GUMBO_TAG_TEMPLATE)))
            continue;
        if (IsElement(node, GUMBO_TAG_BR))
            text += ' ';
        for (unsigned int at = node->v.element.children.length; at-- > 0;)
            pending.push_back(ChildAt(node->v.element.children, at));
    }
    return CollapseWhitespace(text);
}

void ReadItem(const GumboNode* li, OutlineItem& item, Scratch& scratch)
{
    item.line = static_cast<std::int32_t>(li->v.element.start_pos.line);
    const GumboNode* link = FindFirst(
        li, [](const GumboNode* node) { return IsElement(node, GUMBO_TAG_A); }, IsList, scratch.pending);
    item.text = TextOf(link ? link : li, scratch);
    if (link) {
        item.url = TrimWhitespace(Attribute(link, "href"));
        item.message = CollapseWhitespace(Attribute(link, "title"));
    }
    if (item.message.empty())
        item.message = CollapseWhitespace(Attribute(li, "title"));
}

// One list still being read: its children from next on, at depth.
struct ListFrame {
    const GumboNode* list;
    unsigned int next;
    std::int32_t depth;
};

void ReadList(const GumboNode* top, Outline& outline)
{
    Scratch scratch;
    std::vector<ListFrame> frames{{top, 0, 0}};
    while (!frames.empty()) {
        ListFrame& frame = frames.back();
        const GumboVector& children = frame.list->v.element.children;
        if (frame.next == children.length) {
            frames.pop_back();
            continue;
        }
        const GumboNode* child = ChildAt(children, frame.next++);
        const std::int32_t depth = frame.depth;
        if (IsElement(child, GUMBO_TAG_LI)) {
            OutlineItem& item = outline.emplace_back();
            item.depth = depth;
            ReadItem(child, item, scratch);
            ListsIn(child, scratch);
            for (auto list = scratch.lists.rbegin(); list != scratch.lists.rend(); ++list)
                frames.push_back({*list, 0, depth + 1});
        } else if (IsList(child)) {
            // Old pages nest a list straight in a list: it belongs to the item before it.
            const bool after = !outline.empty() && outline.back().depth == depth && frame.next > 1;
            frames.push_back({child, 0, after ? depth + 1 : depth});
        }
    }
}


// Where a page may be cut so that its parts parse as the whole does (an OutlineCut, level
// the lists open around its item). Where its first list is written in plain lines (see
// PlainLine) from its start tag to its end tag or to the end of the page, the parser
// holds open, at each of them, what the page before the list left open, then a list and
// an item a level. A line that opens an item inside n lists is where a parse of the page
// before the list, a chain of n lists of the same kinds (<ul>, <ol>) with an item in each
// but the last, and the rest would be: every part but the first is read so.
struct HtmlCut : OutlineCut {
    std::uint64_t ordered = 0; // bit n set when the list on level n + 1 is an <ol>
};

struct HtmlParts {
    std::string_view head; // the page before the line of its first list
    std::int32_t headLines = 0;
    std::vector<HtmlCut> cuts;
};

// The most bytes of the page before its first list that each part is parsed behind.
constexpr std::size_t kMostHeadBytes = std::size_t{64} << 10;
static_assert(kDeepestCut <= 64, "HtmlCut::ordered holds a bit a level");

// The attributes of a plain tag from at, in the line: each a space, a name and a value in
// double quotes or none; gives the offset after the tag's ">", or npos.
std::size_t PlainTagEnd(std::string_view line, std::size_t at)
{
    for (;;) {
        if (at < line.size() && line[at] == '>')
            return at + 1;
        if (at >= line.size() || line[at] != ' ')
            return std::string_view::npos;
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at < line.size() && line[at] == '>')
            return at + 1;
        const std::size_t name = at;
        while (at < line.size()
               && (std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '-' || line[at] == '_'))
            ++at;
        if (at == name)
            return std::string_view::npos;
        if (at < line.size() && line[at] == '=') {
            const std::size_t close = at + 1 < line.size() && line[at + 1] == '"' ? line.find('"', at + 2)
                                                                                 : std::string_view::npos;
            if (close == std::string_view::npos)
                return std::string_view::npos;
            at = close + 1;
        }
    }
}

// Where the plain tag named name that text starts with ("<name", its attributes, ">")
// ends, or npos when text starts with none.
std::size_t PlainTagAt(std::string_view text, std::string_view name)
{
    if (text.size() <= name.size() || text[0] != '<' || text.substr(1, name.size()) != name)
        return std::string_view::npos;
    return PlainTagEnd(text, name.size() + 1);
}

// The plain lines of a list, as the writer writes them and most pages do, without their
// indent: a list opened or closed ("<ul>", "<ol class=\"menu\">", "</ul>"), an item closed
// ("</li>"), and an item opened with its text or a link with its text, on the line, and
// its end tag or none ("<li><a href=\"URL\" title=\"MESSAGE\">TEXT</a></li>"), where
// no text holds a "<". Tags in lower case, attributes in double quotes.
enum class PlainLine { None, OpensList, ClosesUl, ClosesOl, ClosesItem, OpensItem, HoldsItem };

PlainLine PlainLineOf(std::string_view line, bool& ordered)
{
    if (line == "</li>")
        return PlainLine::ClosesItem;
    if (line == "</ul>")
        return PlainLine::ClosesUl;
    if (line == "</ol>")
        return PlainLine::ClosesOl;
    for (const bool ol : {false, true})
        if (PlainTagAt(line, ol ? "ol" : "ul") == line.size()) {
            ordered = ol;
            return PlainLine::OpensList;
        }
    const std::size_t item = PlainTagAt(line, "li");
    if (item == std::string_view::npos)
        return PlainLine::None;
    std::string_view rest = line.substr(item);
    const std::size_t link = PlainTagAt(rest, "a");
    if (link != std::string_view::npos) {
        rest.remove_prefix(link);
        const std::size_t textEnd = rest.find('<');
        if (textEnd == std::string_view::npos || rest.substr(textEnd, 4) != "</a>")
            return PlainLine::None;
        rest.remove_prefix(textEnd + 4);
    } else {
        rest.remove_prefix(std::min(rest.find('<'), rest.size()));
    }
    if (rest.empty())
        return PlainLine::OpensItem;
    return rest == "</li>" ? PlainLine::HoldsItem : PlainLine::None;
}

// Finds the cuts of a page whose first list starts at firstList, the parts between them at
// least partBytes long; none where the page is not plain enough around its list.
HtmlParts FindHtmlParts(std::string_view bytes, std::size_t firstList, bool plainAround, std::size_t partBytes)
{
    HtmlParts found;
    if (firstList == std::string_view::npos || !plainAround)
        return found;
    const std::size_t lineStart = bytes.rfind('\n', firstList) + 1; // 0 when there is no LF before
    const std::string_view head = bytes.substr(0, lineStart);
    // A list the scan did not see before the first (in a comment it read otherwise, say).
    const auto namesList = [](std::string_view text) {
        const auto lower = [&](std::size_t at) {
            return at < text.size() ? std::tolower(static_cast<unsigned char>(text[at])) : 0;
        };
        for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
            if ((lower(at + 1) == 'u' || lower(at + 1) == 'o') && lower(at + 2) == 'l')
                return true;
        return false;
    };
    if (head.size() > kMostHeadBytes || namesList(head) || !CrOnlyBeforeLf(bytes))
        return found;
    found.head = head;
    found.headLines = static_cast<std::int32_t>(std::count(head.begin(), head.end(), '\n'));
    // The lists open, each with whether it is an <ol> and whether an item is open in it.
    struct OpenList {
        bool ordered;
        bool itemOpen;
    };
    std::vector<OpenList> lists;
    std::size_t items = 0;
    // An item open at a cut may take more of its text and links after it, which the part
    // it is read in does not hold: the whole list must be plain.
    const auto notPlain = [&found] {
        found.cuts.clear();
        return found;
    };
    std::int32_t lineNumber = found.headLines;
    for (std::size_t start = lineStart; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        ++lineNumber;
        std::string_view line = bytes.substr(start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        bool ordered = false;
        const PlainLine plain = line.empty() ? PlainLine::None : PlainLineOf(line, ordered);
        if (line.empty()) {
            // Whitespace between the tags: text the parser adds and the reader passes over.
        } else if (plain == PlainLine::OpensList) {
            // Inside an item, or the first list; a list straight in a list is not plain.
            if (!lists.empty() && !lists.back().itemOpen)
                return notPlain();
            lists.push_back({ordered, false});
        } else if (plain == PlainLine::ClosesUl || plain == PlainLine::ClosesOl) {
            if (lists.empty() || lists.back().ordered != (plain == PlainLine::ClosesOl))
                return notPlain();
            lists.pop_back();
            if (lists.empty())
                return found; // the first list is over: the rest is the last part's
        } else if (plain == PlainLine::ClosesItem) {
            if (lists.empty() || !lists.back().itemOpen)
                return notPlain();
            lists.back().itemOpen = false;
        } else if (plain == PlainLine::OpensItem || plain == PlainLine::HoldsItem) {
            if (lists.empty())
                return notPlain();
            const std::size_t partStart = found.cuts.empty() ? 0 : found.cuts.back().offset;
            if (lists.size() <= kDeepestCut && start - partStart >= partBytes) {
                std::uint64_t ordered = 0;
                for (std::size_t level = 0; level < lists.size(); ++level)
                    ordered |= std::uint64_t{lists[level].ordered} << level;
                found.cuts.push_back({{start, lineNumber - 1, items, lists.size()}, ordered});
            }
            ++items;
            lists.back().itemOpen = plain == PlainLine::OpensItem;
        } else {
            return notPlain();
        }
        start = end + 1;
    }
    return found;
}

// The first list of a page's tree, or null.
const GumboNode* FirstListIn(const GumboOutput* output)
{
    return FindFirst(output->document, IsList, [](const GumboNode*) { return false; });
}

// The page's parts parsed as ReadOutlineInParts does, every part but the first behind the
// page before the list and its chain of lists, whose items are then passed over.
std::optional<Outline> ReadHtmlInParts(std::string_view bytes, const HtmlParts& parts, std::size_t mostItems)
{
    return ReadOutlineInParts(
        bytes, parts.cuts, mostItems,
        [&](ParseArena& arena, const HtmlCut& start, std::string_view part, Outline& items) -> std::size_t {
            // The first part, the only one at level 0, is read as it stands.
            const bool first = start.level == 0;
            std::string chained; // the page before the list, its chain of lists, the part
            if (!first) {
                chained.reserve(parts.head.size() + 8 * start.level + part.size());
                chained += parts.head;
                for (std::size_t level = 0; level < start.level; ++level) {
                    chained += (start.ordered >> level & 1) != 0 ? "<ol>" : "<ul>";
                    if (level + 1 < start.level)
                        chained += "<li>";
                }
                chained += part;
                part = chained;
            }
            const GumboOptions options = OptionsWith(arena);
            const GumboOutput* const output = gumbo_parse_with_options(&options, part.data(), part.size());
            if (!output)
                FailAt(0, FailureCode::OutlineNotReadable);
            const GumboNode* list = FirstListIn(output);
            // No list, which the scan rules out: passing over more items than the part holds
            // sends the reader back to the whole page.
            if (!list)
                return 1;
            ReadList(list, items);
            if (first)
                return 0;
            for (OutlineItem& item : items)
                item.line += start.linesBefore - parts.headLines;
            return start.level - 1;
        });
}

std::string Indent(std::int32_t level) { return std::string(2 * static_cast<std::size_t>(std::min(level, 40)), ' '); }

} // namespace

namespace {

Outline ReadHtmlListOf(std::string_view bytes, const std::string& selectId, std::size_t partBytes)
{
    NestingScan scan(bytes);
    const std::size_t mostItems = scan.Run();
    if (selectId.empty()) {
        const HtmlParts parts = FindHtmlParts(bytes, scan.FirstList(), scan.PlainAroundFirstList(), partBytes);
        if (!parts.cuts.empty())
            if (std::optional<Outline> outline = ReadHtmlInParts(bytes, parts, mostItems))
                return std::move(*outline);
    }
    ParseArena arena;
    const GumboOptions options = OptionsWith(arena);
    const GumboOutput* const output = gumbo_parse_with_options(&options, bytes.data(), bytes.size());
    if (!output)
        FailAt(0, FailureCode::OutlineNotReadable);
    const GumboNode* list = nullptr;
    if (selectId.empty()) {
        list = FirstListIn(output);
        if (!list)
            FailAt(0, FailureCode::OutlineHoldsNoList, "no <ul> or <ol> in the page");
    } else {
        const GumboNode* chosen = FindFirst(
            output->document,
            [&](const GumboNode* node) {
                return node->type == GUMBO_NODE_ELEMENT && Attribute(node, "id") == std::string_view(selectId);
            },
            [](const GumboNode*) { return false; });
        if (!chosen)
            FailAt(0, FailureCode::OutlineElementNotFound, Quote(selectId));
        list = IsList(chosen) ? chosen : FindFirst(chosen, IsList, [](const GumboNode*) { return false; });
        if (!list)
            FailAt(static_cast<std::int32_t>(chosen->v.element.start_pos.line), FailureCode::OutlineHoldsNoList,
                   "no <ul> or <ol> in the element " + Quote(selectId));
    }
    Outline outline;
    outline.reserve(mostItems);
    ReadList(list, outline);
    ShrinkWhereOverReserved(outline);
    return outline;
}

} // namespace

Outline ReadHtmlList(std::string_view bytes, const std::string& selectId)
{
    return ReadHtmlListOf(bytes, selectId, kOutlinePartBytes);
}

Outline ReadHtmlListInParts(std::string_view bytes, std::size_t partBytes)
{
    return ReadHtmlListOf(bytes, {}, partBytes);
}

std::string WriteHtmlList(const Outline& outline, bool page)
{
    std::string out;
    if (page)
        out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Menu</title>\n</head>\n<body>\n";
    out += "<ul>\n";
    for (std::size_t at = 0; at < outline.size(); ++at) {
        const OutlineItem& item = outline[at];
        const std::int32_t level = 2 * item.depth + 1;
        // Each text takes its own direction from its first strong letter, so a Hebrew or
        // Arabic entry reads right to left in a list that runs left to right, and the reverse.
        out += Indent(level) + "<li><a dir=\"auto\"";
        if (!item.url.empty()) {
            out += " href=\"";
            AppendHtmlEscaped(item.url, true, out);
            out += '"';
        }
        if (!item.message.empty()) {
            out += " title=\"";
            AppendHtmlEscaped(item.message, true, out);
            out += '"';
        }
        out += '>';
        AppendHtmlEscaped(item.text, false, out);
        out += "</a>";
        if (HasChildren(outline, at)) {
            out += "\n" + Indent(level + 1) + "<ul>\n";
            continue;
        }
        out += "</li>\n";
        const std::int32_t next = at + 1 < outline.size() ? outline[at + 1].depth : 0;
        for (std::int32_t depth = item.depth - 1; depth >= next; --depth)
            out += Indent(2 * depth + 2) + "</ul>\n" + Indent(2 * depth + 1) + "</li>\n";
    }
    out += "</ul>\n";
    if (page)
        out += "</body>\n</html>\n";
    return out;
}

void AppendHtmlEscaped(std::string_view text, bool attribute, std::string& out)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        default: out += c;
        }
    }
}

} // namespace ramure
