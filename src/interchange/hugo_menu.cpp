/*
 * Reads the main menu of a Hugo site from TOML or YAML into an outline, and writes an outline as
 * such a menu. Each reader first bounds the raw bytes, since the library's own parse is what the
 * bound protects, then parses them and flattens the menu into MenuEntry records. NestEntries turns
 * either reader's records into the pre-order outline, so the rules for identifiers, parents and
 * weights are the same for both syntaxes. What the outline can't hold gathers in one LeftOut, told
 * to the report only once the nesting has succeeded. Writing goes the other way: ForEachEntry
 * makes up identifiers, parents and weights from the items' depths, and each syntax only formats
 * them.
 */
#include "interchange/hugo_menu.h"

#include <toml.hpp>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace ramure {

namespace {

// One entry of the menu as the file gives it, before the nesting is built.
struct MenuEntry {
    std::int32_t line = 0;
    // When empty, the name stands in as the key that other entries' parent refers to.
    std::string identifier;
    // Empty for an entry at the top level; otherwise it must match another entry's key, which may
    // stand later in the file.
    std::string parent;
    std::string name;
    std::string url;
    // Becomes the outline item's message.
    std::string title;
    // Zero means no weight, whether the file leaves it out or says 0.
    std::int64_t weight = 0;
};

// The keys and menus the outline has no place for, with the first line of each.
class LeftOut {
public:
    void Add(const std::string& name, std::int32_t line)
    {
        // Only a name not seen before can move first_, and 0 there means nothing has been noted
        // yet.
        if (names_.insert(name).second && (first_ == 0 || line < first_))
            first_ = line;
    }
    void Tell(OutlineReport* report) const
    {
        if (!report || names_.empty())
            return;
        std::string list;
        for (const std::string& name : names_)
            list += (list.empty() ? "" : ", ") + name;
        report->push_back(std::to_string(first_) + ": the outline has no place for " + list + "; left out");
    }

private:
    std::set<std::string> names_;
    std::int32_t first_ = 0;
};

// A key refused here is left out and reported, not a failure. Both readers pick the field with a
// chain of tests that ends in title without testing for it, so a key added here needs its own
// branch in each, or its value lands in title.
bool IsEntryField(const std::string& key)
{
    return key == "identifier" || key == "parent" || key == "name" || key == "url" || key == "title"
        || key == "weight";
}

// toml11 tells a failure over several lines, the first "[error] toml::function: what".
std::string FirstLineOf(const std::string& what)
{
    // "[error] toml::parse_table: bad key" comes out as "bad key". The search is for a colon and a
    // space, which passes over the "::" of the function's name; with no such colon the line stays
    // whole.
    std::string line = what.substr(0, what.find('\n'));
    if (line.starts_with("[error] "))
        line.erase(0, 8);
    if (line.starts_with("toml::"))
        if (const std::size_t colon = line.find(": "); colon != std::string::npos)
            line.erase(0, colon + 2);
    return line;
}

std::int32_t LineOf(const toml::value& value) { return static_cast<std::int32_t>(value.location().line()); }

// toml11 takes a time that grows with the square of the tables of an array ("[[...]]"):
// a second at 5,000, minutes at 100,000. No menu comes near so many entries.
inline constexpr std::size_t kMaxTomlTables = 5000;

// Runs on the raw text, as the parse is the slow part. It counts the lines that start with "[["
// after blanks, over all arrays together, so 5,000 pass and the next one fails at its own line.
void CheckTomlTables(std::string_view bytes)
{
    std::size_t tables = 0;
    for (std::size_t at = 0; at < bytes.size(); at = bytes.find('\n', at) + 1) {
        const std::size_t start = bytes.find_first_not_of(" \t", at);
        if (start != std::string_view::npos && bytes.substr(start).starts_with("[[") && ++tables > kMaxTomlTables)
            FailAt(LineIndex(bytes).LineOf(start), FailureCode::OutlineNotReadable,
                   "more than " + std::to_string(kMaxTomlTables) + " tables of arrays");
        // After the last line find gives npos, and npos + 1 is 0: without this break the loop
        // would start over from the first byte.
        if (bytes.find('\n', at) == std::string_view::npos)
            break;
    }
}

// Gathers the entries of main under "menus" and under "menu" into one list, so an identifier must
// be unique across both.
std::vector<MenuEntry> TomlEntries(std::string_view bytes, LeftOut& leftOut)
{
    CheckTomlTables(bytes);
    toml::value root;
    try {
        std::istringstream stream{std::string(bytes)};
        root = toml::parse(stream, "menu");
    } catch (const toml::exception& failure) {
        FailAt(static_cast<std::int32_t>(failure.location().line()), FailureCode::OutlineNotReadable,
               FirstLineOf(failure.what()));
    }
    std::vector<MenuEntry> entries;
    bool found = false;
    for (const char* menusKey : {"menus", "menu"}) {
        if (!root.contains(menusKey))
            continue;
        const toml::value& menus = root.at(menusKey);
        if (!menus.is_table())
            FailAt(LineOf(menus), FailureCode::OutlineBadField, std::string("expected ") + menusKey + ", a table");
        for (const auto& [menu, value] : menus.as_table()) {
            if (menu != "main") {
                leftOut.Add(std::string(menusKey) + "." + menu, LineOf(value));
                continue;
            }
            // Set before the entries are looked at: an empty main is a menu with no entries and
            // gives an empty outline, while a file without main fails below.
            found = true;
            if (!value.is_array())
                FailAt(LineOf(value), FailureCode::OutlineBadField, "expected main, an array of tables");
            for (const toml::value& table : value.as_array()) {
                if (!table.is_table())
                    FailAt(LineOf(table), FailureCode::OutlineBadField, "expected an entry, a table");
                MenuEntry entry;
                // The sort at the end goes by this line. Entries written inline on one line tie,
                // and the stable sort leaves them in the array's order.
                entry.line = LineOf(table);
                for (const auto& [key, field] : table.as_table()) {
                    if (!IsEntryField(key)) {
                        leftOut.Add(key, LineOf(field));
                    } else if (key == "weight") {
                        if (!field.is_integer())
                            FailAt(LineOf(field), FailureCode::OutlineBadField, "expected weight, a whole number");
                        entry.weight = field.as_integer();
                    } else {
                        if (!field.is_string())
                            FailAt(LineOf(field), FailureCode::OutlineBadField, "expected " + key + ", a string");
                        const std::string& text = field.as_string().str;
                        (key == "identifier" ? entry.identifier
                         : key == "parent"   ? entry.parent
                         : key == "name"     ? entry.name
                         : key == "url"      ? entry.url
                                             : entry.title) = text;
                    }
                }
                entries.push_back(std::move(entry));
            }
        }
    }
    if (!found)
        FailAt(0, FailureCode::OutlineHoldsNoList, "no menus.main in the file");
    // A table's keys come unordered: the entries keep the file's order by their lines.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MenuEntry& a, const MenuEntry& b) { return a.line < b.line; });
    return entries;
}

std::int32_t LineOf(const YAML::Node& node) { return static_cast<std::int32_t>(node.Mark().line + 1); }

// yaml-cpp reads nested flow collections by recursion: a file of brackets nested
// thousands deep would use up the stack, and no menu nests so.
void CheckYamlNesting(std::string_view bytes)
{
    constexpr int kMaxNesting = 64;
    LineIndex lines(bytes);
    int depth = 0;
    char quote = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (quote) {
            // A backslash escapes only within double quotes, where the next byte is skipped so
            // that \" does not end the string. In single quotes a doubled quote closes and opens
            // again, which comes to the same.
            if (c == '\\' && quote == '"')
                ++at;
            else if (c == quote || c == '\n')
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                FailAt(lines.LineOf(at), FailureCode::OutlineTooDeep, "brackets nested too deep");
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closer with nothing open is not counted: a depth below zero would let that many
            // more openers past the limit.
            --depth;
        }
    }
}

std::vector<MenuEntry> YamlEntries(std::string_view bytes, LeftOut& leftOut)
{
    // Must come before YAML::Load, whose recursion it bounds.
    CheckYamlNesting(bytes);
    YAML::Node root;
    try {
        root = YAML::Load(std::string(bytes));
    } catch (const YAML::Exception& failure) {
        // msg is the bare reason, without the position that what() puts before it; the line goes
        // to FailAt by itself.
        FailAt(failure.mark.line + 1, FailureCode::OutlineNotReadable, failure.msg);
    }
    std::vector<MenuEntry> entries;
    bool found = false;
    try {
        // An empty file, a lone scalar or a list at the top all count as holding no menu, not as a
        // bad field.
        if (!root.IsMap())
            FailAt(LineOf(root), FailureCode::OutlineHoldsNoList, "no menus.main in the file");
        for (const char* menusKey : {"menus", "menu"}) {
            const YAML::Node menus = root[menusKey];
            if (!menus)
                continue;
            if (!menus.IsMap())
                FailAt(LineOf(menus), FailureCode::OutlineBadField, std::string("expected ") + menusKey + ", a map");
            for (const auto& menu : menus) {
                // A key that is itself a list or a map is taken as an empty name, so it is left
                // out like any other unknown menu.
                const std::string name = menu.first.IsScalar() ? menu.first.Scalar() : std::string();
                if (name != "main") {
                    leftOut.Add(std::string(menusKey) + "." + name, LineOf(menu.first));
                    continue;
                }
                found = true;
                if (!menu.second.IsSequence())
                    FailAt(LineOf(menu.second), FailureCode::OutlineBadField, "expected main, a list");
                for (const YAML::Node& map : menu.second) {
                    if (!map.IsMap())
                        FailAt(LineOf(map), FailureCode::OutlineBadField, "expected an entry, a map");
                    MenuEntry entry;
                    entry.line = LineOf(map);
                    for (const auto& field : map) {
                        const std::string key = field.first.IsScalar() ? field.first.Scalar() : std::string();
                        if (!IsEntryField(key)) {
                            leftOut.Add(key, LineOf(field.first));
                            continue;
                        }
                        // yaml-cpp reads a key with nothing after it as null, not as a scalar, so
                        // a bare "url:" is refused while url: "" passes. A scalar is taken as its
                        // text: name: 2024 gives "2024", where the TOML reader insists on a quoted
                        // string.
                        if (!field.second.IsScalar())
                            FailAt(LineOf(field.second), FailureCode::OutlineBadField,
                                   "expected " + key + ", a " + (key == "weight" ? "whole number" : "string"));
                        if (key == "weight") {
                            long long weight = 0;
                            // decode returns false where as<long long>() would throw, so 1.5, a
                            // word or a number too large fails with this message and the line of
                            // the value.
                            if (!YAML::convert<long long>::decode(field.second, weight))
                                FailAt(LineOf(field.second), FailureCode::OutlineBadField,
                                       "expected weight, a whole number");
                            entry.weight = weight;
                            continue;
                        }
                        (key == "identifier" ? entry.identifier
                         : key == "parent"   ? entry.parent
                         : key == "name"     ? entry.name
                         : key == "url"      ? entry.url
                                             : entry.title) = field.second.Scalar();
                    }
                    entries.push_back(std::move(entry));
                }
            }
        }
    } catch (const YAML::Exception& failure) {
        // yaml-cpp can also throw while its nodes are walked, after a good load; that is told as a
        // bad field, not as an unreadable file.
        FailAt(failure.mark.line + 1, FailureCode::OutlineBadField, failure.msg);
    }
    if (!found)
        FailAt(0, FailureCode::OutlineHoldsNoList, "no menus.main in the file");
    // No sort is needed here, since a YAML sequence is walked in its own order.
    return entries;
}

// Nests entries by their parents, as Hugo does, into the outline's pre-order.
Outline NestEntries(std::vector<MenuEntry>& entries)
{
    // All keys are in the map before any parent is looked up, so a child may come before its
    // parent in the file.
    std::unordered_map<std::string, std::size_t> byKey;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const std::string& key = entries[at].identifier.empty() ? entries[at].name : entries[at].identifier;
        // emplace leaves the first holder of a key in place, so place->second is the earlier
        // entry, named by its line in the message. Two entries with neither identifier nor name
        // clash too, on the empty key.
        if (const auto [place, added] = byKey.emplace(key, at); !added)
            FailAt(entries[at].line, FailureCode::OutlineBadField,
                   "the identifier \"" + key + "\" is the entry's of line " + std::to_string(entries[place->second].line)
                       + " too");
    }
    std::vector<std::vector<std::size_t>> children(entries.size());
    std::vector<std::size_t> roots;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        if (entries[at].parent.empty()) {
            roots.push_back(at);
            continue;
        }
        const auto parent = byKey.find(entries[at].parent);
        // The next line uses the iterator, so it counts on FailAt not returning.
        if (parent == byKey.end())
            FailAt(entries[at].line, FailureCode::OutlineBadField,
                   "the parent \"" + entries[at].parent + "\" is no entry's identifier");
        children[parent->second].push_back(at);
    }
    // By weight, an entry without one after those with one, then in the file's order.
    const auto byWeight = [&](std::size_t a, std::size_t b) {
        const std::int64_t wa = entries[a].weight, wb = entries[b].weight;
        // Weights 20, 0, -5, 10 come out as -5, 10, 20, 0: a negative weight still goes before an
        // entry without one.
        if ((wa == 0) != (wb == 0))
            return wb == 0;
        // Equal weights fall back to the index, so no two entries compare equal and std::sort
        // gives one order without being stable.
        return wa != wb ? wa < wb : a < b;
    };
    std::sort(roots.begin(), roots.end(), byWeight);
    for (auto& list : children)
        std::sort(list.begin(), list.end(), byWeight);

    Outline outline;
    // Each entry is in exactly one list, roots or one parent's children, so it is placed at most
    // once. A circle of parents has no root, so the walk below never enters it and still ends.
    std::vector<bool> placed(entries.size(), false);
    // Pairs of entry index and depth. The explicit stack keeps a long chain of parents from using
    // up the call stack. Lists are pushed in reverse so the first sibling is popped first: with
    // roots A, B and C under A, the stack holds B, A, then B, C, and the outline is A, C, B at
    // depths 0, 1, 0.
    std::vector<std::pair<std::size_t, std::int32_t>> stack;
    for (auto root = roots.rbegin(); root != roots.rend(); ++root)
        stack.emplace_back(*root, 0);
    while (!stack.empty()) {
        // Copied, not bound by reference, because pop_back destroys the pair.
        const auto [at, depth] = stack.back();
        stack.pop_back();
        placed[at] = true;
        OutlineItem item;
        item.depth = depth;
        item.line = entries[at].line;
        // Moving empties the entry's strings, which is fine once byKey holds its own copies of the
        // keys. The check for circles below reads only the names of entries not placed, which are
        // still whole.
        item.text = std::move(entries[at].name);
        item.url = std::move(entries[at].url);
        item.message = std::move(entries[at].title);
        outline.push_back(std::move(item));
        for (auto child = children[at].rbegin(); child != children[at].rend(); ++child)
            stack.emplace_back(*child, depth + 1);
    }
    // An entry left out is on a circle of parents, or below one.
    for (std::size_t at = 0; at < entries.size(); ++at)
        if (!placed[at])
            FailAt(entries[at].line, FailureCode::OutlineBadField,
                   "the parents of \"" + entries[at].name + "\" run in a circle");
    return outline;
}

std::string TomlQuoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // As a plain char, a byte of 0x80 or more may be negative and would pass for a control
        // character. Unsigned, the bytes of UTF-8 text go through as they are.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                static const char kHex[] = "0123456789ABCDEF";
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Each item's identifier from its place, "m" and its position among its siblings at each
// level, and its parent's; and its weight among its siblings.
template <typename Visit>
void ForEachEntry(const Outline& outline, Visit visit)
{
    // Both vectors hold one slot per level down to the current item. This needs pre-order items
    // whose depth grows by at most one at a time, starting from 0, so that the slot above is
    // always the parent's. Depths 0, 1, 1, 0, 1 give m1, m1-1, m1-2, m2, m2-1.
    std::vector<std::int64_t> positions;
    std::vector<std::string> identifiers;
    for (const OutlineItem& item : outline) {
        const auto depth = static_cast<std::size_t>(item.depth);
        positions.resize(depth + 1, 0); // a deeper level's count starts again
        identifiers.resize(depth + 1);
        ++positions[depth];
        // The dash keeps identifiers apart: without it the eleventh child of m1 and the first
        // child of m11 would both be m111, and NestEntries refuses a key used twice.
        identifiers[depth] = (depth == 0 ? std::string("m") : identifiers[depth - 1] + "-")
            + std::to_string(positions[depth]);
        // Weights run 10, 20, 30 among siblings. They start above 0, which would be read back as
        // no weight and sort last.
        visit(item, identifiers[depth], depth == 0 ? std::string() : identifiers[depth - 1], 10 * positions[depth]);
    }
}

} // namespace

Outline ReadHugoMenu(std::string_view bytes, HugoSyntax syntax, OutlineReport* report)
{
    LeftOut leftOut;
    std::vector<MenuEntry> entries = syntax == HugoSyntax::Toml ? TomlEntries(bytes, leftOut) : YamlEntries(bytes, leftOut);
    Outline outline = NestEntries(entries);
    // A read that fails never gets here, so it leaves the report as it was.
    leftOut.Tell(report);
    return outline;
}

std::string WriteHugoMenu(const Outline& outline, HugoSyntax syntax)
{
    if (syntax == HugoSyntax::Toml) {
        // With no items there would be no [[menus.main]] header, and the reader would fail for
        // want of a menu; the empty array reads back as an empty outline.
        if (outline.empty())
            return "[menus]\nmain = []\n";
        std::string out;
        ForEachEntry(outline, [&](const OutlineItem& item, const std::string& identifier, const std::string& parent,
                                  std::int64_t weight) {
            out += out.empty() ? "[[menus.main]]\n" : "\n[[menus.main]]\n";
            out += "identifier = " + TomlQuoted(identifier) + "\n";
            if (!parent.empty())
                out += "parent = " + TomlQuoted(parent) + "\n";
            out += "name = " + TomlQuoted(item.text) + "\n";
            // An empty url or title is left out, which reads back as the same empty field; name is
            // written even when empty.
            if (!item.url.empty())
                out += "url = " + TomlQuoted(item.url) + "\n";
            if (!item.message.empty())
                out += "title = " + TomlQuoted(item.message) + "\n";
            out += "weight = " + std::to_string(weight) + "\n";
        });
        return out;
    }
    YAML::Emitter out;
    out << YAML::BeginMap << YAML::Key << "menus" << YAML::Value << YAML::BeginMap << YAML::Key << "main"
        << YAML::Value << YAML::BeginSeq;
    ForEachEntry(outline, [&](const OutlineItem& item, const std::string& identifier, const std::string& parent,
                              std::int64_t weight) {
        // Strings are quoted each time, as DoubleQuoted holds only for the next value. Left plain,
        // a text such as null or ~ would be read back as null and refused.
        out << YAML::BeginMap << YAML::Key << "identifier" << YAML::Value << YAML::DoubleQuoted << identifier;
        if (!parent.empty())
            out << YAML::Key << "parent" << YAML::Value << YAML::DoubleQuoted << parent;
        out << YAML::Key << "name" << YAML::Value << YAML::DoubleQuoted << item.text;
        if (!item.url.empty())
            out << YAML::Key << "url" << YAML::Value << YAML::DoubleQuoted << item.url;
        if (!item.message.empty())
            out << YAML::Key << "title" << YAML::Value << YAML::DoubleQuoted << item.message;
        out << YAML::Key << "weight" << YAML::Value << weight << YAML::EndMap;
    });
    out << YAML::EndSeq << YAML::EndMap << YAML::EndMap;
    return std::string(out.c_str()) + "\n";
}

} // namespace ramure
