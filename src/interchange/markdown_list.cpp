#include "interchange/markdown_list.h"

#include <cmark.h>

#include <memory>
#include <string_view>

namespace ramure {

namespace {

struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
    void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

// The text of the inlines below node: its text and code, a line break as a space.
std::string TextOf(cmark_node* node)
{
    std::string text;
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(node));
    for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
        if (event != CMARK_EVENT_ENTER)
            continue;
        cmark_node* inner = cmark_iter_get_node(iter.get());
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
    return text;
}

// The first link below node, or null.
cmark_node* FirstLink(cmark_node* node)
{
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(node));
    for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;)
        if (event == CMARK_EVENT_ENTER && cmark_node_get_type(cmark_iter_get_node(iter.get())) == CMARK_NODE_LINK)
            return cmark_iter_get_node(iter.get());
    return nullptr;
}

OutlineItem ItemOf(cmark_node* listItem, std::int32_t depth)
{
    OutlineItem item;
    item.depth = depth;
    item.line = cmark_node_get_start_line(listItem);
    cmark_node* paragraph = cmark_node_first_child(listItem);
    while (paragraph && cmark_node_get_type(paragraph) != CMARK_NODE_PARAGRAPH
           && cmark_node_get_type(paragraph) != CMARK_NODE_HEADING)
        paragraph = cmark_node_next(paragraph);
    if (!paragraph)
        return item;
    if (cmark_node* link = FirstLink(paragraph)) {
        item.text = TextOf(link);
        item.url = cmark_node_get_url(link) ? cmark_node_get_url(link) : "";
        item.message = cmark_node_get_title(link) ? cmark_node_get_title(link) : "";
    } else {
        item.text = std::string(TrimWhitespace(TextOf(paragraph)));
    }
    return item;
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
        outline.push_back(ItemOf(listItem, here));
        // The lists in the item hold its children; they are read before the next item.
        std::vector<cmark_node*> lists;
        for (cmark_node* block = cmark_node_first_child(listItem); block; block = cmark_node_next(block))
            if (cmark_node_get_type(block) == CMARK_NODE_LIST)
                lists.push_back(block);
        for (auto inner = lists.rbegin(); inner != lists.rend(); ++inner)
            frames.push_back({cmark_node_first_child(*inner), here + 1});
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

Outline ReadMarkdownList(std::string_view bytes)
{
    std::unique_ptr<cmark_node, NodeDeleter> document(
        cmark_parse_document(bytes.data(), bytes.size(), CMARK_OPT_DEFAULT | CMARK_OPT_VALIDATE_UTF8));
    if (!document)
        FailAt(0, FailureCode::OutlineNotReadable);
    Outline outline;
    bool sawList = false;
    for (cmark_node* block = cmark_node_first_child(document.get()); block; block = cmark_node_next(block)) {
        if (cmark_node_get_type(block) != CMARK_NODE_LIST)
            continue;
        sawList = true;
        ReadList(block, 0, outline);
    }
    if (!sawList)
        FailAt(0, FailureCode::OutlineHoldsNoList, "no list in the document");
    return outline;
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
