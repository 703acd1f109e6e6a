/*
 * Turns a JSON sidebar into a flat outline, where nesting is a depth on each entry, and writes
 * such an outline back as JSON. The parsed JSON carries no positions, so the parse callback
 * collects the line of each object as it starts, and a later walk of the finished document ties
 * those lines to the objects by address. Reading therefore runs in a fixed order: parse, number,
 * then convert, on a document that stays in place. What the outline cannot express is gathered
 * into one report message, while malformed items fail with their line. The writer encodes folder
 * addresses and entries without a URL in forms that the reader recognises.
 */
#include "interchange/docusaurus_sidebar.h"

#include "interchange/tracking_iterator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace ramure {

namespace {

using Json = nlohmann::ordered_json;

// Serves one document: Noted runs during the parse, then Read once, since Read gives its outline
// away.
class SidebarReader {
public:
    SidebarReader(std::string_view bytes, const char** reached) : bytes_(bytes), lines_(bytes), reached_(reached) {}

    // Called at each event of the parse: notes where every object starts, in the order
    // the objects come in the file, which is the order of a walk of the parsed document.
    bool Noted(Json::parse_event_t event)
    {
        if (event == Json::parse_event_t::object_start)
            starts_.push_back(*reached_ ? lines_.LineOf(static_cast<std::size_t>(*reached_ - bytes_.data())) : 1);
        // True keeps the parsed value. A value dropped here would be missing from the later walk,
        // and the lines after it would go to the wrong objects.
        return true;
    }

    Outline Read(const Json& document, OutlineReport* report)
    {
        // Has to come before any LineOf call, which finds nothing until the objects are numbered.
        NumberObjects(document);
        const Json* items = &document;
        // An empty object, or a lone item with a "type", stays the root and fails the array check
        // below.
        if (document.is_object() && !document.empty() && !document.contains("type")) {
            // An object of sidebars, each an array of items.
            bool first = true;
            // Only the first sidebar is converted. With {"docs": [...], "api": [...]} the outline
            // holds docs, and the report names "the sidebar api".
            for (const auto& [name, sidebar] : document.items()) {
                if (first)
                    items = &sidebar;
                else
                    Leave("the sidebar " + name, LineOf(document));
                first = false;
            }
        }
        if (!items->is_array())
            Fail(LineOf(document), "expected an array of sidebar items");
        // Only objects have lines, so when the root is an array this passes 0, which ids written
        // straight in it then carry.
        ReadItems(*items, 0, LineOf(document));
        // All omissions share one message, each name once and in sorted order, such as "12: the
        // outline has no place for doc ids, html items; left out".
        if (report && !leftOut_.empty()) {
            std::string list;
            for (const std::string& name : leftOut_)
                list += (list.empty() ? "" : ", ") + name;
            report->push_back(std::to_string(firstLeftOut_) + ": the outline has no place for " + list + "; left out");
        }
        return std::move(outline_);
    }

private:
    // Gives each object of document the line its parse noted, walking as the parse went.
    void NumberObjects(const Json& document)
    {
        // An explicit stack gives a parent-first walk: children are pushed last to first, so the
        // first is popped next. This matches the order of the start events only because
        // ordered_json keeps keys in file order; a key-sorted type would pair lines with the wrong
        // objects.
        std::vector<const Json*> stack{&document};
        std::size_t next = 0;
        while (!stack.empty()) {
            const Json* value = stack.back();
            stack.pop_back();
            if (value->is_object() && next < starts_.size())
                lineOf_[value] = starts_[next++];
            if (value->is_structured())
                for (auto child = value->crbegin(); child != value->crend(); ++child)
                    stack.push_back(&*child);
        }
    }

    std::int32_t LineOf(const Json& value) const
    {
        const auto found = lineOf_.find(&value);
        return found == lineOf_.end() ? 0 : found->second;
    }
    [[noreturn]] static void Fail(std::int32_t line, const std::string& detail)
    {
        FailAt(line, FailureCode::OutlineBadField, detail);
    }
    void Leave(const std::string& name, std::int32_t line)
    {
        // A name counts once, at its first sighting, and the smallest line among those first
        // sightings heads the report.
        if (leftOut_.insert(name).second && (firstLeftOut_ == 0 || line < firstLeftOut_))
            firstLeftOut_ = line;
    }
    // Gives a reference into item, or to a shared empty string when an optional field is absent,
    // so the result must not outlive the document. A field that is present but no string fails
    // even when it is optional.
    static const std::string& StringField(const Json& item, const char* name, std::int32_t line, bool required)
    {
        static const std::string kNone;
        const auto found = item.find(name);
        if (found == item.end()) {
            if (required)
                Fail(line, std::string("the item has no ") + name);
            return kNone;
        }
        if (!found->is_string())
            Fail(line, std::string("expected ") + name + ", a string");
        return found->get_ref<const std::string&>();
    }
    static bool IsFolderLink(const Json& item)
    {
        // The null default makes a missing type compare unequal instead of throwing.
        if (!item.is_object() || item.value("type", Json()) != "link")
            return false;
        const auto props = item.find("customProps");
        return props != item.end() && props->is_object() && props->value("folderLink", Json()) == true;
    }

    // The text and message of an html item as the writer makes one for an entry without
    // a URL: the escaped text, alone or in a span whose title is the message. False for
    // any other markup.
    static bool EntryOfHtml(std::string_view value, std::string& text, std::string& message)
    {
        constexpr std::string_view kOpen = "<span title=\"", kClose = "</span>";
        if (value.starts_with(kOpen) && value.ends_with(kClose)) {
            // For <span title="Soon">API</span> the search starts at 13 and finds the quote at 17.
            // The title is the 4 bytes between, and the text starts at 19 with length 29 - 19 - 7
            // = 3. The length cannot wrap: the closing tag holds no quote, so the match ends
            // before it.
            const std::size_t end = value.find("\">", kOpen.size());
            if (end == std::string_view::npos)
                return false;
            const std::string_view title = value.substr(kOpen.size(), end - kOpen.size());
            if (title.find_first_of("<>") != std::string_view::npos)
                return false;
            message = Unescaped(title);
            value = value.substr(end + 2, value.size() - end - 2 - kClose.size());
        }
        // The writer escapes these characters, so a raw one means markup of another origin. The
        // message may already be set by then; callers use the outputs only on true.
        if (value.find_first_of("<>\"") != std::string_view::npos)
            return false;
        text = Unescaped(value);
        return true;
    }
    static std::string Unescaped(std::string_view html)
    {
        static const std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
        std::string out;
        for (std::size_t at = 0; at < html.size(); ++at) {
            // One pass, never rescanning its own output: "&amp;lt;" becomes "&lt;", not "<". An
            // entity outside the table, such as "&nbsp;", stays as written.
            const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                             [&](const auto& e) { return html.substr(at).starts_with(e.first); });
            if (entity == std::end(kEntities)) {
                out += html[at];
            } else {
                out += entity->second;
                // The loop's own step covers the last byte: "&amp;" advances 4 here and 1 there.
                at += entity->first.size() - 1;
            }
        }
        return out;
    }

    void Add(std::int32_t depth, std::int32_t line, std::string text, std::string url, std::string message)
    {
        OutlineItem entry;
        entry.depth = depth;
        entry.line = line;
        entry.text = std::move(text);
        entry.url = std::move(url);
        entry.message = std::move(message);
        outline_.push_back(std::move(entry));
    }

    void ReadItems(const Json& items, std::int32_t depth, std::int32_t line)
    {
        // Depths count from 0, so the deepest one accepted is kMaxOutlineLevels - 1. An empty
        // array beyond it fails too.
        if (depth >= kMaxOutlineLevels)
            FailAt(line, FailureCode::OutlineTooDeep, "categories nested deeper than " + std::to_string(kMaxOutlineLevels));
        for (std::size_t at = 0; at < items.size(); ++at) {
            const Json& item = items[at];
            if (item.is_string()) {
                // The entry is kept, with the id as its text and no URL; its kind is still noted
                // for the report.
                Leave("doc ids", line);
                Add(depth, line, item.get<std::string>(), {}, {});
                continue;
            }
            if (!item.is_object())
                Fail(line, "expected a sidebar item, an object or a document's id");
            ReadItem(item, depth);
        }
    }

    void ReadItem(const Json& item, std::int32_t depth)
    {
        const std::int32_t line = LineOf(item);
        const auto type = item.find("type");
        if (type == item.end()) {
            // The short form of a category: {"label": [items]}.
            if (item.size() != 1 || !item.begin().value().is_array())
                Fail(line, "the item has no type");
            // The category goes in before its children, because the flat outline expresses
            // parentage by order and depth alone. {"Guides": ["intro"]} gives "Guides" at depth
            // and "intro" at depth + 1.
            Add(depth, line, item.begin().key(), {}, {});
            ReadItems(item.begin().value(), depth + 1, line);
            return;
        }
        if (!type->is_string())
            Fail(line, "expected type, a string");
        const std::string& kind = type->get_ref<const std::string&>();
        // Fields that the branches below account for; the loop at the end reports whatever else
        // the item has.
        std::set<std::string> known = {"type", "label", "description"};
        if (kind == "link") {
            known.insert("href");
            Add(depth, line, StringField(item, "label", line, true), StringField(item, "href", line, true),
                StringField(item, "description", line, false));
        } else if (kind == "category") {
            known.insert("items");
            const auto items = item.find("items");
            if (items == item.end() || !items->is_array())
                Fail(line, "expected items, an array");
            std::string url;
            std::size_t first = 0;
            // A category's own address travels as a marked first child. It becomes the category's
            // URL and is skipped as a child, so a marked link to "/guide" followed by one page
            // yields a folder with that URL and one entry.
            if (!items->empty() && IsFolderLink((*items)[0])) {
                const Json& link = (*items)[0];
                url = StringField(link, "href", LineOf(link), true);
                // Label and description pass without a report, since the writer merely repeats the
                // category's own there.
                for (const auto& [name, value] : link.items())
                    if (name != "type" && name != "label" && name != "href" && name != "description"
                        && name != "customProps")
                        Leave(name, LineOf(link));
                first = 1;
            }
            Add(depth, line, StringField(item, "label", line, true), std::move(url),
                StringField(item, "description", line, false));
            // The same limit as in ReadItems, which this branch bypasses to start at first. It
            // also bounds the recursion through ReadItem.
            if (depth + 1 >= kMaxOutlineLevels)
                FailAt(line, FailureCode::OutlineTooDeep,
                       "categories nested deeper than " + std::to_string(kMaxOutlineLevels));
            for (std::size_t at = first; at < items->size(); ++at) {
                const Json& child = (*items)[at];
                if (child.is_string()) {
                    Leave("doc ids", line);
                    Add(depth + 1, line, child.get<std::string>(), {}, {});
                } else if (child.is_object()) {
                    ReadItem(child, depth + 1);
                } else {
                    Fail(line, "expected a sidebar item, an object or a document's id");
                }
            }
        } else if (kind == "doc" || kind == "ref") {
            known.insert("id");
            Leave(kind + " items", line);
            const std::string& label = StringField(item, "label", line, false);
            // An empty label counts as absent, and only then is the id required.
            Add(depth, line, label.empty() ? StringField(item, "id", line, true) : label, {},
                StringField(item, "description", line, false));
        } else if (kind == "html") {
            known.insert({"value", "defaultStyle"});
            std::string text, message;
            // Markup that is not in the writer's form is dropped whole; returning here also keeps
            // its fields out of the report.
            if (!EntryOfHtml(StringField(item, "value", line, true), text, message)) {
                Leave("html items", line);
                return;
            }
            Add(depth, line, std::move(text), {}, std::move(message));
        } else if (kind == "autogenerated") {
            Leave("autogenerated items", line);
            return;
        } else {
            Fail(line, "unknown item type \"" + kind + "\"");
        }
        for (const auto& [name, value] : item.items())
            if (!known.contains(name))
                Leave(name == "link" ? "a category's link" : name, line);
    }

    std::string_view bytes_;
    LineIndex lines_;
    const char** reached_;
    std::vector<std::int32_t> starts_;
    // Keyed by address, so the document must not be copied, moved or changed while it is read.
    std::unordered_map<const Json*, std::int32_t> lineOf_;
    std::set<std::string> leftOut_;
    // 0 until something is left out.
    std::int32_t firstLeftOut_ = 0;
    Outline outline_;
};

// Must produce exactly the entities that Unescaped knows, or text would not survive writing and
// reading back.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// A link item needs an address: an entry without one is an html item of its text, with
// its message as the title, which the reader takes back.
Json LinkItem(const OutlineItem& item)
{
    if (item.url.empty()) {
        const std::string text = Escaped(item.text);
        return {{"type", "html"},
                {"value", item.message.empty() ? text : "<span title=\"" + Escaped(item.message) + "\">" + text + "</span>"},
                {"defaultStyle", true}};
    }
    Json link = {{"type", "link"}, {"label", item.text}, {"href", item.url}};
    if (!item.message.empty())
        link["description"] = item.message;
    return link;
}

} // namespace

Outline ReadDocusaurusSidebar(std::string_view bytes, OutlineReport* report)
{
    // Shared by both iterators and the reader, so it has to outlive the parse.
    const char* reached = nullptr;
    SidebarReader reader(bytes, &reached);
    Json document;
    try {
        document = Json::parse(
            TrackingIterator(bytes.data(), &reached), TrackingIterator(bytes.data() + bytes.size(), &reached),
            [&reader](int, Json::parse_event_t event, Json&) { return reader.Noted(event); });
    } catch (const Json::parse_error& failure) {
        // Drops the library's prefix with its exception id and position, since the failure carries
        // its own line.
        std::string what = failure.what();
        if (const auto at = what.find("syntax error"); at != std::string::npos)
            what = what.substr(at);
        const LineIndex lines(bytes);
        // The parser counts bytes from 1, so byte 12 is offset 11; 0 is kept from wrapping below
        // zero.
        FailAt(lines.LineOf(failure.byte == 0 ? 0 : failure.byte - 1), FailureCode::OutlineNotReadable, what);
    }
    return reader.Read(document, report);
}

std::string WriteDocusaurusSidebar(const Outline& outline)
{
    Json sidebar = Json::array();
    // The items array of each open category, the roots' first: a category is open while
    // the items that follow lie deeper than it.
    std::vector<Json*> open{&sidebar};
    for (std::size_t at = 0; at < outline.size(); ++at) {
        const OutlineItem& item = outline[at];
        // Closes the categories that ended: at depth 1 after depth 3, two arrays remain, the
        // root's and that of the last root category. A depth may exceed the previous entry's by at
        // most one, as a larger jump would leave a null pointer at the back.
        open.resize(static_cast<std::size_t>(item.depth) + 1);
        Json& items = *open.back();
        if (!HasChildren(outline, at)) {
            items.push_back(LinkItem(item));
            continue;
        }
        Json category = {{"type", "category"}, {"label", item.text}};
        if (!item.message.empty())
            category["description"] = item.message;
        category["items"] = Json::array();
        if (!item.url.empty()) {
            Json link = LinkItem(item);
            link["customProps"] = {{"folderLink", true}};
            category["items"].push_back(std::move(link));
        }
        // Growing this array may move its elements, but the resize above has already dropped every
        // pointer into them. The new pointer is taken after the push, from the category's final
        // place.
        items.push_back(std::move(category));
        open.push_back(&items.back()["items"]);
    }
    // Invalid UTF-8 is written as the replacement character instead of throwing, and non-ASCII
    // text stays unescaped.
    return sidebar.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace ramure
