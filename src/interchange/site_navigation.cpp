/*
 * Turns the YAML navigation files of MkDocs and Jekyll into outlines and outlines back into such
 * files. Both readers parse the text, then walk its nested lists with a stack of open lists
 * instead of recursion, so that each entry joins the flat outline before its children and carries
 * its depth. Unknown keys are gathered during the walk and reported in one note at its end, while
 * a wrong shape fails at once with its line. The writers go the other way: they leave a folder's
 * map and list open and close them when the depth of the next item drops.
 */
#include "interchange/site_navigation.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace ramure {

namespace {

// yaml-cpp counts lines from 0 and messages count from 1; 0 stands for a node without a position.
std::int32_t LineOf(const YAML::Node& node) { return node.Mark().is_null() ? 0 : node.Mark().line + 1; }

// Never returns, so code after a shape check may rely on the shape without an else branch.
[[noreturn]] void BadShape(const YAML::Node& node, const std::string& wanted)
{
    FailAt(LineOf(node), FailureCode::OutlineBadField, "expected " + wanted);
}

// The YAML of bytes; the parser's failures told at their line, one at the end of the
// text at its last line.
YAML::Node Parse(std::string_view bytes)
{
    try {
        return YAML::Load(std::string(bytes));
    } catch (const YAML::Exception& failure) {
        // Counts an unfinished last line too: "a\nb" and "a\nb\n" both hold 2 lines.
        const auto lines = static_cast<std::int32_t>(std::count(bytes.begin(), bytes.end(), '\n')
                                                     + (bytes.empty() || bytes.back() == '\n' ? 0 : 1));
        const std::int32_t line = failure.mark.is_null() ? 0 : std::min(failure.mark.line + 1, std::max(lines, 1));
        FailAt(line, FailureCode::OutlineNotReadable, failure.msg);
    }
}

std::string ScalarOf(const YAML::Node& node, const std::string& what)
{
    // A key with nothing after it, such as "url:", parses as null and counts as an empty text.
    if (node.IsNull())
        return {};
    if (!node.IsScalar())
        BadShape(node, what + ", a text");
    // Gives the scalar as the file spells it, without conversion: a title 007 stays "007".
    return node.Scalar();
}

// The keys the outline has no place for, named once with the line of the first.
class LeftOut {
public:
    void Add(const std::string& key, std::int32_t line)
    {
        // Must run before the key is stored, since an empty list is what marks the first key.
        if (keys_.empty())
            line_ = line;
        if (std::find(keys_.begin(), keys_.end(), key) == keys_.end())
            keys_.push_back(key);
    }
    // Adds nothing when no key was left out; else one line such as "12: keys of navigation entries
    // the outline has no place for, left out: icon, target", keys in the order first met.
    void Tell(OutlineReport& notes, const std::string& what) const
    {
        if (keys_.empty())
            return;
        std::string names;
        for (const std::string& key : keys_)
            names += (names.empty() ? "" : ", ") + key;
        notes.push_back(std::to_string(line_) + ": " + what + " the outline has no place for, left out: " + names);
    }

private:
    std::vector<std::string> keys_;
    std::int32_t line_ = 0;
};

// Aliases ("*name") repeat what their anchor holds, so a small file may name a great many
// entries, each alias a list of aliases: no file without them holds more entries than bytes.
void CheckEntryCount(const Outline& outline, std::string_view bytes, const YAML::Node& entry)
{
    // Checked before each entry is handled, so the growth stops early: a file of 200 bytes fails
    // once the outline holds 201 entries.
    if (outline.size() > bytes.size())
        FailAt(LineOf(entry), FailureCode::OutlineNotReadable,
               "its aliases repeat more entries than the file has bytes");
}

// A list being read, and the depth of its entries.
struct OpenList {
    YAML::Node list;
    // The entry to read when this list is on top again; it is already past the section whose
    // children are being read.
    YAML::const_iterator next;
    std::int32_t depth;
};

// YAML 1.1, which MkDocs and Jekyll read, takes yes, no, on, off, ~ and numbers for other
// than texts: a text is written plain only when it is surely read as itself.
bool IsPlainText(const std::string& text)
{
    // The letter in front rules out numbers, "~" and "-", so "3.10" is quoted. A plain scalar
    // would lose its trailing space.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front())) || text.back() == ' ')
        return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Colon and "#" are not in the set, as they can start a value or a comment:
        // "guide/index.md" stays plain, "Notes: part 1" is quoted.
        if (!std::isalnum(byte) && c != ' ' && c != '.' && c != '_' && c != '/' && c != '-')
            return false;
    }
    // Only the whole text counts, in any case: "No" is quoted, "North" is not.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* const kWords[] = {"y", "n", "yes", "no", "on", "off", "true", "false", "null"};
    return std::none_of(std::begin(kWords), std::end(kWords), [&](const char* word) { return lower == word; });
}

void EmitText(YAML::Emitter& out, const std::string& text)
{
    // The quoting holds for the next scalar alone, so it has to be set for each text.
    if (!IsPlainText(text))
        out << YAML::DoubleQuoted;
    out << text;
}

std::string Emitted(const YAML::Emitter& out)
{
    std::string text = out.c_str();
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

} // namespace

Outline ReadMkDocsNav(std::string_view bytes, OutlineReport& notes)
{
    // Const matters here: the const operator[] used below only looks a key up and adds nothing to
    // the document.
    const YAML::Node document = Parse(bytes);
    // An empty file holds no entry, as an empty list does.
    if (document.IsNull())
        return {};
    // Tests only that the key is there; a "nav:" with nothing after it passes and fails below as
    // no list.
    if (document.IsMap() && !document["nav"])
        FailAt(1, FailureCode::OutlineBadField, "the file has no nav: key, the list of its pages");
    // Nodes are references: assigning one to another would change the document.
    const YAML::Node nav = document.IsMap() ? document["nav"] : document;
    if (!nav.IsSequence())
        BadShape(nav, "nav:, a list of pages and sections");
    Outline outline;
    LeftOut leftOut;
    std::vector<OpenList> open{{nav, nav.begin(), 0}};
    while (!open.empty()) {
        OpenList& at = open.back();
        if (at.next == at.list.end()) {
            open.pop_back();
            continue;
        }
        // Moves on before the entry is handled, so that the list resumes at the next sibling once
        // a section's children are done.
        const YAML::Node entry = *at.next++;
        CheckEntryCount(outline, bytes, entry);
        // Copied because pushing a section onto the stack may move its elements and leave the
        // reference dangling.
        const std::int32_t depth = at.depth;
        OutlineItem item;
        item.depth = depth;
        item.line = LineOf(entry);
        if (entry.IsScalar()) {
            // A page without a title takes the title of the page: its URL is all we know.
            item.text = item.url = entry.Scalar();
            outline.push_back(std::move(item));
            continue;
        }
        // The size check also guards the use of the first pair below, which an empty map does not
        // have.
        if (!entry.IsMap() || entry.size() == 0)
            BadShape(entry, "a page \"- Title: url\" or a section \"- Title: [...]\"");
        auto pair = entry.begin();
        item.text = ScalarOf(pair->first, "a title");
        const YAML::Node value = pair->second;
        // The first pair is the title and its target; the keys after it are only noted. A key that
        // is itself a list or map has no name to show and becomes "?".
        for (auto extra = std::next(pair); extra != entry.end(); ++extra)
            leftOut.Add(extra->first.IsScalar() ? extra->first.Scalar() : "?", LineOf(entry));
        if (value.IsSequence()) {
            // A first entry under the section's own text, with a URL, is the folder's URL.
            auto children = value.begin();
            if (children != value.end()) {
                const YAML::Node first = *children;
                // "- Guide: [{Guide: guide/}, {Setup: guide/setup/}]" gives Guide the URL guide/
                // and the one child Setup. An entry with more keys, or without a URL, stays a
                // child, so nothing it holds is dropped by the folding.
                if (first.IsMap() && first.size() == 1 && first.begin()->first.IsScalar()
                    && first.begin()->first.Scalar() == item.text && first.begin()->second.IsScalar()
                    && !first.begin()->second.Scalar().empty()) {
                    item.url = first.begin()->second.Scalar();
                    ++children;
                }
            }
            outline.push_back(std::move(item));
            // Starts past a folded entry. If that was the only one, the list is finished at once
            // and the section becomes an entry with a URL and no children.
            open.push_back({value, children, depth + 1});
        } else {
            item.url = ScalarOf(value, "a URL or a list");
            outline.push_back(std::move(item));
        }
    }
    leftOut.Tell(notes, "keys of nav entries besides their title");
    return outline;
}

Outline ReadJekyllNav(std::string_view bytes, OutlineReport& notes)
{
    const YAML::Node document = Parse(bytes);
    if (document.IsNull())
        return {};
    if (!document.IsSequence())
        BadShape(document, "a list of entries with title, url and children");
    Outline outline;
    LeftOut leftOut;
    std::vector<OpenList> open{{document, document.begin(), 0}};
    while (!open.empty()) {
        OpenList& at = open.back();
        if (at.next == at.list.end()) {
            open.pop_back();
            continue;
        }
        const YAML::Node entry = *at.next++;
        CheckEntryCount(outline, bytes, entry);
        if (!entry.IsMap())
            BadShape(entry, "an entry with title, url and children");
        OutlineItem item;
        item.depth = at.depth;
        item.line = LineOf(entry);
        // Keys may come in any order, so the list is only kept here and opened once the item is in
        // the outline, which puts the parent before its children.
        YAML::Node children;
        for (const auto& field : entry) {
            const std::string key = field.first.IsScalar() ? field.first.Scalar() : "?";
            if (key == "title")
                item.text = ScalarOf(field.second, "title");
            else if (key == "url")
                item.url = ScalarOf(field.second, "url");
            else if (key == "message")
                item.message = ScalarOf(field.second, "message");
            else if (key == "children" && !field.second.IsNull() && !field.second.IsSequence())
                BadShape(field.second, "children, a list of entries");
            else if (key == "children")
                children = field.second;
            else
                leftOut.Add(key, LineOf(field.first));
        }
        const std::int32_t depth = at.depth;
        outline.push_back(std::move(item));
        // The reference above may not outlive the push.
        if (children && children.IsSequence())
            open.push_back({children, children.begin(), depth + 1});
    }
    leftOut.Tell(notes, "keys of navigation entries");
    return outline;
}

std::string WriteMkDocsNav(const Outline& outline)
{
    YAML::Emitter out;
    out << YAML::BeginMap << YAML::Key << "nav" << YAML::Value << YAML::BeginSeq;
    for (std::size_t at = 0; at < outline.size(); ++at) {
        const OutlineItem& item = outline[at];
        out << YAML::BeginMap << YAML::Key;
        EmitText(out, item.text);
        out << YAML::Value;
        // The map and list opened here stay open across the continue; the last item below them
        // closes both.
        if (HasChildren(outline, at)) {
            out << YAML::BeginSeq;
            if (!item.url.empty()) {
                out << YAML::BeginMap << YAML::Key;
                EmitText(out, item.text);
                out << YAML::Value;
                EmitText(out, item.url);
                out << YAML::EndMap;
            }
            continue;
        }
        // The empty list marks a section, so reading it back gives the same entry without a URL or
        // children.
        if (item.url.empty())
            out << YAML::Flow << YAML::BeginSeq << YAML::EndSeq;
        else
            EmitText(out, item.url);
        out << YAML::EndMap;
        // Each level climbed closes one folder: after an item at depth 2, a next item at depth 0
        // closes two. The end of the outline counts as depth 0, which closes all folders. This
        // balances only when the outline starts at depth 0 and goes down one level at a time.
        const std::int32_t next = at + 1 < outline.size() ? outline[at + 1].depth : 0;
        for (std::int32_t depth = item.depth; depth > next; --depth)
            out << YAML::EndSeq << YAML::EndMap;
    }
    out << YAML::EndSeq << YAML::EndMap;
    return Emitted(out);
}

std::string WriteJekyllNav(const Outline& outline)
{
    // Read back, this gives an empty outline again.
    if (outline.empty())
        return "[]\n";
    YAML::Emitter out;
    out << YAML::BeginSeq;
    for (std::size_t at = 0; at < outline.size(); ++at) {
        const OutlineItem& item = outline[at];
        out << YAML::BeginMap << YAML::Key << "title" << YAML::Value;
        EmitText(out, item.text);
        if (!item.url.empty()) {
            out << YAML::Key << "url" << YAML::Value;
            EmitText(out, item.url);
        }
        if (!item.message.empty()) {
            out << YAML::Key << "message" << YAML::Value;
            EmitText(out, item.message);
        }
        // Children come last, because the folder's map stays open while they are written and its
        // other fields must already be in it.
        if (HasChildren(outline, at)) {
            out << YAML::Key << "children" << YAML::Value << YAML::BeginSeq;
            continue;
        }
        out << YAML::EndMap;
        // Same closing rule as in WriteMkDocsNav, with the same demand on the depths.
        const std::int32_t next = at + 1 < outline.size() ? outline[at + 1].depth : 0;
        for (std::int32_t depth = item.depth; depth > next; --depth)
            out << YAML::EndSeq << YAML::EndMap;
    }
    out << YAML::EndSeq;
    return Emitted(out);
}

// Counts the items with a message without writing anything, so a caller can ask before or after
// WriteMkDocsNav.
std::string MkDocsNavLoss(const Outline& outline)
{
    const auto withMessage = std::count_if(outline.begin(), outline.end(),
                                           [](const OutlineItem& item) { return !item.message.empty(); });
    if (withMessage == 0)
        return {};
    return "MkDocs's nav has no place for messages: the " + std::to_string(withMessage)
        + (withMessage == 1 ? " message of the outline is" : " messages of the outline are") + " left out";
}

} // namespace ramure
