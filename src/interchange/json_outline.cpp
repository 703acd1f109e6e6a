/*
 * Reads an outline from JSON and writes one in two shapes: an object with a version and a nodes
 * array, or a bare array of nodes whose URL and message sit under a_attr. Reading runs the
 * library's event parser over the bytes; a builder takes each event, keeps a stack of the open
 * containers, and adds items to a flat list in which depth alone carries the nesting. The
 * iterators record how far the parse has got, which the builder turns into the line of an item or
 * a failure. Writing walks the flat list once and works out the brackets from the depths of
 * neighbouring items.
 */
#include "interchange/json_outline.h"

#include "interchange/tracking_iterator.h"
#include "platform/utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <limits>

namespace ramure {

namespace {

using Json = nlohmann::json;

// Builds the outline from the parse's events: each node's item is placed when its object
// opens, so the items come in pre-order whatever order an object's members are in.
class OutlineBuilder : public nlohmann::json_sax<Json> {
public:
    // Keeps a view of bytes and the address of the caller's pointer, not its value, so both must
    // outlive the builder: the pointer moves on while the parse runs.
    OutlineBuilder(std::string_view bytes, const char** reached)
        : bytes_(bytes), lines_(bytes), reached_(reached)
    {
    }

    Outline Take() { return std::move(outline_); }

    bool null() override { return Value(Kind::Null); }
    bool boolean(bool) override { return Value(Kind::Boolean); }
    bool number_integer(number_integer_t value) override { return Integer(value); }
    bool number_unsigned(number_unsigned_t value) override
    {
        // A value past the signed range is held at its maximum rather than wrapped to a negative
        // one, so it still fails as too new a version or too large an image.
        return Integer(value > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())
                           ? std::numeric_limits<std::int64_t>::max()
                           : static_cast<std::int64_t>(value));
    }
    // A number with a fraction or exponent comes here, 3.0 included, so it does not count as whole
    // where a version or image is wanted.
    bool number_float(number_float_t, const string_t&) override { return Value(Kind::Number); }
    bool binary(binary_t&) override { return Value(Kind::Other); }
    bool string(string_t& value) override
    {
        // The string belongs to the parser and is good for this event only; Value uses it at once,
        // and only when kind is String.
        text_ = &value;
        return Value(Kind::String);
    }
    bool key(string_t& name) override
    {
        key_ = name;
        return true;
    }
    bool start_object(std::size_t) override
    {
        // What an object means depends on the container it opens in: an item inside a nodes array,
        // the document at the top, the attributes under a node's a_attr, and otherwise something
        // to pass over.
        const Frame::Kind within = Within();
        if (within == Frame::Nodes) {
            const std::int32_t depth = frames_.back().depth;
            OutlineItem item;
            item.depth = depth;
            item.line = Line();
            outline_.push_back(std::move(item));
            // own_ grows in step with outline_, so one slot serves both.
            own_.push_back({});
            frames_.push_back({Frame::Node, depth, outline_.size() - 1});
        } else if (within == Frame::Top) {
            frames_.push_back({Frame::Document, 0, 0});
        } else if (within == Frame::Node && key_ == "a_attr") {
            frames_.push_back({Frame::Attributes, 0, frames_.back().slot});
        } else {
            // An object is wrong where an array or a plain value is read, but under an unknown
            // name it is skipped with all it holds.
            Expect(within != Frame::Document || key_ != "nodes", "nodes, an array");
            Expect(within != Frame::Node || key_ != "children", "children, an array");
            Expect(within != Frame::Node || !IsField(key_), key_ + ", a value");
            frames_.push_back({Frame::Skipped, 0, 0});
        }
        return true;
    }
    bool end_object() override
    {
        // An empty nodes array passes, since the flag is set when the array opens; the line
        // reported is that of the closing brace.
        if (frames_.back().kind == Frame::Document && !sawNodes_)
            Fail("the object has no nodes array");
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override
    {
        const Frame::Kind within = Within();
        if (within == Frame::Top) {
            frames_.push_back({Frame::Nodes, 0, 0});
        } else if (within == Frame::Document && key_ == "nodes") {
            sawNodes_ = true;
            frames_.push_back({Frame::Nodes, 0, 0});
        } else if (within == Frame::Node && key_ == "children") {
            // The frame on top is the parent node's, so its children get its depth plus one: 1
            // under a root, 2 under those.
            frames_.push_back({Frame::Nodes, frames_.back().depth + 1, 0});
        } else {
            Expect(within != Frame::Nodes, "a node, an object");
            Expect(within != Frame::Node || !IsField(key_), key_ + ", a value");
            frames_.push_back({Frame::Skipped, 0, 0});
        }
        return true;
    }
    bool end_array() override
    {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& failure) override
    {
        // The parser's message starts with its own name and place; the place is ours to give.
        std::string what = failure.what();
        // A message without these words is kept whole.
        if (const auto colon = what.find("syntax error"); colon != std::string::npos)
            what = what.substr(colon);
        // The parser counts the bytes read, so a failure at the third byte has position 3 and
        // offset 2; 0 stays 0, as subtracting would wrap round.
        FailAt(lines_.LineOf(position == 0 ? 0 : position - 1), FailureCode::OutlineNotReadable, what);
    }

private:
    enum class Kind { Null, Boolean, Number, String, Other };
    // One open container. Every start event pushes exactly one frame and the matching end event
    // pops it, so skipped containers need frames too.
    struct Frame {
        enum Kind { Top, Document, Nodes, Node, Attributes, Skipped } kind;
        std::int32_t depth;
        // An index and not a pointer, because outline_ may move its items in memory as children
        // are added while the node is still open.
        std::size_t slot; // the node's item, for Node and Attributes
    };
    // Which fields a node gave under their own names. These win over a_attr's href and title
    // whichever comes first in the object.
    struct Own {
        bool url = false;
        bool message = false;
    };

    static bool IsField(const std::string& name)
    {
        return name == "text" || name == "url" || name == "message" || name == "key" || name == "image"
            || name == "selectedImage";
    }
    Frame::Kind Within() const { return frames_.empty() ? Frame::Top : frames_.back().kind; }
    std::int32_t Line() const
    {
        // The pointer is null until the iterators have recorded a place, which counts as the start
        // of the bytes.
        return lines_.LineOf(*reached_ ? static_cast<std::size_t>(*reached_ - bytes_.data()) : 0);
    }
    [[noreturn]] void Fail(const std::string& detail) const { FailAt(Line(), FailureCode::OutlineBadField, detail); }
    void Expect(bool holds, const std::string& wanted) const
    {
        if (!holds)
            Fail("expected " + wanted);
    }

    bool Integer(std::int64_t value)
    {
        // Set before Value runs, which reads integer_ only when told that the number is whole.
        integer_ = value;
        return Value(Kind::Number, true);
    }

    bool Value(Kind kind, bool integer = false)
    {
        // Every plain value ends up here. One at the top or directly in a nodes array fails;
        // inside a skipped container, or under a name that is not read, it is ignored.
        const Frame::Kind within = Within();
        Expect(within != Frame::Top, "an array or an object");
        Expect(within != Frame::Nodes, "a node, an object");
        if (within == Frame::Document && key_ == "version") {
            Expect(integer, "version, a number");
            // The version may be left out, and one lower than ours is accepted.
            if (integer_ > kOutlineSchemaVersion)
                Fail("version " + std::to_string(integer_) + " is newer than this program reads");
        } else if (within == Frame::Node) {
            NodeValue(kind, integer);
        } else if (within == Frame::Attributes && kind == Kind::String) {
            OutlineItem& item = outline_[frames_.back().slot];
            // A url already read blocks href here; a url that comes after href simply overwrites
            // it in NodeValue. Title and message work the same way.
            if (key_ == "href" && !own_[frames_.back().slot].url)
                item.url = *text_;
            else if (key_ == "title" && !own_[frames_.back().slot].message)
                item.message = *text_;
        }
        return true;
    }

    void NodeValue(Kind kind, bool integer)
    {
        const std::size_t slot = frames_.back().slot;
        OutlineItem& item = outline_[slot];
        if (key_ == "text" || key_ == "url" || key_ == "message" || key_ == "key") {
            Expect(kind == Kind::String, key_ + ", a string");
            if (key_ == "text") {
                // Moving is fine, as the parser hands the string over for this event. A field
                // given twice keeps its last value.
                item.text = std::move(*text_);
            } else if (key_ == "url") {
                item.url = std::move(*text_);
                own_[slot].url = true;
            } else if (key_ == "message") {
                item.message = std::move(*text_);
                own_[slot].message = true;
            } else {
                item.key = std::move(*text_);
            }
        } else if (key_ == "image" || key_ == "selectedImage") {
            // integer comes first: after a fraction or a string, integer_ still holds an earlier
            // number.
            const bool fits = integer && integer_ >= std::numeric_limits<std::int32_t>::min()
                && integer_ <= std::numeric_limits<std::int32_t>::max();
            // Null means no selected image and is what the writer puts for one; for image itself
            // null fails.
            if (key_ == "selectedImage" && kind == Kind::Null) {
                item.selectedImage.reset();
                return;
            }
            Expect(fits, key_ + ", a whole number");
            if (key_ == "image") {
                item.hasImages = true;
                item.image = static_cast<std::int32_t>(integer_);
            } else {
                item.selectedImage = static_cast<std::int32_t>(integer_);
            }
        } else if (key_ == "children") {
            // A tree widget's "children": true asks it to load them later: none are here.
            Expect(kind == Kind::Boolean || kind == Kind::Null, "children, an array");
        }
    }

    std::string_view bytes_;
    // The parse asks for the lines of its objects in the order of the file.
    mutable LineCounter lines_;
    const char** reached_;
    Outline outline_;
    std::vector<Own> own_;
    std::vector<Frame> frames_;
    std::string key_;
    string_t* text_ = nullptr;
    std::int64_t integer_ = 0;
    bool sawNodes_ = false;
};

// Appends text as a JSON string, as nlohmann's dump writes it (which our files were
// written by before and keep the bytes of): quote, backslash and the control characters
// escaped, the short forms where JSON has them, every other character as it is. Text that
// is no UTF-8 goes to the library, which replaces what is not.
void AppendQuoted(std::string_view text, std::string& out)
{
    // Checked first, so that the loop below can copy bytes of 0x80 and up without looking at them.
    if (!IsUtf8(text)) {
        out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Start of the run not yet copied. Runs go over whole: for a, TAB, b the loop appends "a",
    // then the escape, sets plain to 2, and the append after the loop adds "b".
    std::size_t plain = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Unsigned, since bytes of 0x80 and up could be negative as char and be taken for control
        // characters.
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(text.data() + plain, at - plain);
        plain = at + 1;
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

// Nodes one a line, indented by depth up to a point: a deep outline stays a small file.
void AppendIndent(std::size_t base, std::int32_t depth, std::string& out)
{
    // The indent stops growing at depth 40, which is 80 spaces past base.
    out.append(base + 2 * static_cast<std::size_t>(std::min(depth, 40)), ' ');
}

// Writes the nodes of a pre-order outline, with fields adding the members of each. An item with
// children leaves its object and children array open; a later item that is no deeper closes them,
// or the end does. Depths must start at 0 and rise by at most one an item, or the brackets would
// not match.
template <typename Fields>
void WriteNodes(const Outline& outline, std::size_t base, Fields fields, OutlineText& text)
{
    std::string& out = text.Out();
    for (std::size_t at = 0; at < outline.size(); ++at) {
        const OutlineItem& item = outline[at];
        if (at > 0 && item.depth <= outline[at - 1].depth) {
            // Closes the parents that the last item ends: going from depth 2 to depth 0 closes
            // levels 1 and 0, while a sibling at the same depth closes none and only gets the
            // comma.
            for (std::int32_t level = outline[at - 1].depth - 1; level >= item.depth; --level) {
                out += '\n';
                AppendIndent(base, level, out);
                out += "]}";
            }
            out += ",\n";
        }
        AppendIndent(base, item.depth, out);
        out += '{';
        fields(item, out);
        // No comma is due after the opened array, as the next item is its first child.
        out += HasChildren(outline, at) ? ", \"children\": [\n" : "}";
        text.Pass();
    }
    // Closes the parents still open after the last item. An empty outline writes nothing, which
    // leaves the caller's array empty.
    if (!outline.empty()) {
        for (std::int32_t level = outline.back().depth - 1; level >= 0; --level) {
            out += '\n';
            AppendIndent(base, level, out);
            out += "]}";
        }
        out += '\n';
    }
}

} // namespace

Outline ReadJsonOutline(std::string_view bytes)
{
    // Shared by the iterators, which set it, and the builder, which reads it for line numbers.
    const char* reached = nullptr;
    OutlineBuilder builder(bytes, &reached);
    // The result is not looked at: the builder's events either return true or leave through a
    // failure, so the parse never stops quietly halfway.
    Json::sax_parse(TrackingIterator(bytes.data(), &reached), TrackingIterator(bytes.data() + bytes.size(), &reached),
                    &builder);
    return builder.Take();
}

std::string WriteJsonOutline(const Outline& outline)
{
    OutlineText text;
    WriteJsonOutline(outline, text);
    return text.Take();
}

void WriteJsonOutline(const Outline& outline, OutlineText& text)
{
    text += "{\n  \"$schema\": ";
    AppendQuoted(kOutlineSchemaId, text.Out());
    text += ",\n  \"version\": " + std::to_string(kOutlineSchemaVersion) + ",\n  \"nodes\": [\n";
    WriteNodes(
        outline, 4,
        [](const OutlineItem& item, std::string& line) {
            line += "\"text\": ";
            AppendQuoted(item.text, line);
            line += ", \"url\": ";
            AppendQuoted(item.url, line);
            line += ", \"message\": ";
            AppendQuoted(item.message, line);
            // Key and images are written only when the item has them, so an item without them
            // reads back the same.
            if (item.key) {
                line += ", \"key\": ";
                AppendQuoted(*item.key, line);
            }
            if (item.hasImages) {
                line += ", \"image\": ";
                line += std::to_string(item.image);
                line += ", \"selectedImage\": ";
                line += item.selectedImage ? std::to_string(*item.selectedImage) : std::string("null");
            }
        },
        text);
    text += "  ]\n}\n";
    text.Finish();
}

std::string WriteJsonTree(const Outline& outline)
{
    OutlineText text;
    WriteJsonTree(outline, text);
    return text.Take();
}

// Writes the bare array form. ReadJsonOutline takes it back, href as the URL and title as the
// message, but keys and images are not written and so are lost.
void WriteJsonTree(const Outline& outline, OutlineText& text)
{
    text += "[\n";
    WriteNodes(
        outline, 2,
        [](const OutlineItem& item, std::string& line) {
            line += "\"text\": ";
            AppendQuoted(item.text, line);
            line += ", \"a_attr\": {\"href\": ";
            AppendQuoted(item.url, line);
            line += ", \"title\": ";
            AppendQuoted(item.message, line);
            line += '}';
        },
        text);
    text += "]\n";
    text.Finish();
}

} // namespace ramure
