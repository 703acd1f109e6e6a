#include "interchange/html_list.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>

namespace ramure {

namespace {

struct OutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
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

std::string Attribute(const GumboNode* element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element->v.element.attributes, name);
    return attribute ? attribute->value : std::string();
}

// The first node in root's subtree, in document order, that wanted picks; the walk does
// not go into a node that stop picks. Iterative: a page may nest deeply.
template <typename Wanted, typename Stop>
const GumboNode* FindFirst(const GumboNode* root, Wanted wanted, Stop stop)
{
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node != root && wanted(node))
            return node;
        if (node != root && stop(node))
            continue;
        if (const GumboVector* children = ChildrenOf(node))
            for (unsigned int at = children->length; at-- > 0;)
                pending.push_back(ChildAt(*children, at));
    }
    return nullptr;
}

// The lists inside item that belong to it, not to a list deeper down, in document order.
std::vector<const GumboNode*> ListsIn(const GumboNode* item)
{
    std::vector<const GumboNode*> lists;
    std::vector<const GumboNode*> pending{item};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node != item && IsList(node)) {
            lists.push_back(node);
            continue;
        }
        if (const GumboVector* children = ChildrenOf(node))
            for (unsigned int at = children->length; at-- > 0;)
                pending.push_back(ChildAt(*children, at));
    }
    return lists;
}

// The text a browser shows for node, without the lists inside it, scripts or styles.
std::string TextOf(const GumboNode* root)
{
    std::string text;
    std::vector<const GumboNode*> pending{root};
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

OutlineItem ItemOf(const GumboNode* li, std::int32_t depth)
{
    OutlineItem item;
    item.depth = depth;
    item.line = static_cast<std::int32_t>(li->v.element.start_pos.line);
    const GumboNode* link = FindFirst(
        li, [](const GumboNode* node) { return IsElement(node, GUMBO_TAG_A); }, IsList);
    item.text = TextOf(link ? link : li);
    if (link) {
        item.url = std::string(TrimWhitespace(Attribute(link, "href")));
        item.message = CollapseWhitespace(Attribute(link, "title"));
    }
    if (item.message.empty())
        item.message = CollapseWhitespace(Attribute(li, "title"));
    return item;
}

// One list still being read: its children from next on, at depth.
struct ListFrame {
    const GumboNode* list;
    unsigned int next;
    std::int32_t depth;
};

void ReadList(const GumboNode* top, Outline& outline)
{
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
            outline.push_back(ItemOf(child, depth));
            const std::vector<const GumboNode*> lists = ListsIn(child);
            for (auto list = lists.rbegin(); list != lists.rend(); ++list)
                frames.push_back({*list, 0, depth + 1});
        } else if (IsList(child)) {
            // Old pages nest a list straight in a list: it belongs to the item before it.
            const bool after = !outline.empty() && outline.back().depth == depth && frame.next > 1;
            frames.push_back({child, 0, after ? depth + 1 : depth});
        }
    }
}

void AppendEscaped(std::string_view text, bool attribute, std::string& out)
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

std::string Indent(std::int32_t level) { return std::string(2 * static_cast<std::size_t>(std::min(level, 40)), ' '); }

} // namespace

Outline ReadHtmlList(std::string_view bytes, const std::string& selectId)
{
    std::unique_ptr<GumboOutput, OutputDeleter> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, bytes.data(), bytes.size()));
    if (!output)
        FailAt(0, FailureCode::OutlineNotReadable);
    const GumboNode* list = nullptr;
    if (selectId.empty()) {
        list = FindFirst(output->document, IsList, [](const GumboNode*) { return false; });
        if (!list)
            FailAt(0, FailureCode::OutlineHoldsNoList, "no <ul> or <ol> in the page");
    } else {
        const GumboNode* chosen = FindFirst(
            output->document,
            [&](const GumboNode* node) {
                return node->type == GUMBO_NODE_ELEMENT && Attribute(node, "id") == selectId;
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
    ReadList(list, outline);
    return outline;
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
        out += Indent(level) + "<li><a";
        if (!item.url.empty()) {
            out += " href=\"";
            AppendEscaped(item.url, true, out);
            out += '"';
        }
        if (!item.message.empty()) {
            out += " title=\"";
            AppendEscaped(item.message, true, out);
            out += '"';
        }
        out += '>';
        AppendEscaped(item.text, false, out);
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

} // namespace ramure
