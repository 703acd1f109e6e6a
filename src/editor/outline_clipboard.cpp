/*
 * Carries nodes to and from the clipboard, with Outline as the form in between. Copying gathers
 * the subtrees as captured records, which OutlineOfCaptured turns into an outline and
 * OutlineMimeData writes out. Pasting runs the other way: Read picks a form through
 * ReadOutlineMimeData, and BuildOutline adds the result to the tree. The reading functions return
 * 0 or a failure number, and fill error only when the caller passes one.
 */
#include "editor/outline_clipboard.h"

#include "dragdrop/mod_dragdroptv.h"
#include "interchange/html_list.h"
#include "interchange/outline_formats.h"
#include "outline/node_key.h"
#include "platform/failure_box.h"
#include "qt/failure_text.h"
#include "qt/utf8_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <unordered_map>

namespace ramure {

Outline OutlineOfCaptured(const CLS_Nodes& nodes)
{
    Outline outline;
    std::unordered_map<std::string, std::int32_t> depths; // of the keys met so far
    for (const std::shared_ptr<CLS_Node>& record : nodes) {
        OutlineItem item;
        const auto parent = depths.find(record->Parent);
        // Relies on a parent's record coming before its children's. A parent key not met so far
        // gives depth 0, so every copied top starts at the root level: A, B under A and C under B
        // get 0, 1 and 2.
        item.depth = outline.empty() || parent == depths.end() ? 0 : parent->second + 1;
        item.text = record->Text;
        item.key = record->Key;
        item.hasImages = true;
        item.image = record->Image;
        if (record->Selectedimage != 0)
            item.selectedImage = record->Selectedimage;
        // The URL and message for the other forms, as CollectOutline gives them.
        const KeyParts parts = SplitKey(record->Key);
        item.url = DecodeKeyUrl(parts.url);
        item.message = parts.message;
        // Only the readable message loses its trailing spaces; item.key still holds the record's
        // key with them.
        while (!item.message.empty() && item.message.back() == ' ')
            item.message.pop_back();
        // Stored after the record's own depth is worked out, so its children find it. If a key
        // comes twice, later children follow the second record.
        depths[record->Key] = item.depth;
        outline.push_back(std::move(item));
    }
    return outline;
}

std::unique_ptr<QMimeData> OutlineMimeData(const Outline& outline)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setData(kOutlineMimeType, QByteArray::fromStdString(WriteOutline(OutlineFormat::Json, outline)));
    mime->setText(QString::fromStdString(WriteOutline(OutlineFormat::Text, outline)));
    mime->setHtml(QString::fromStdString(WriteHtmlList(outline, false)));
    return mime;
}

std::int32_t ReadOutlineMimeData(const QMimeData& mime, Outline& outline, FileError* error, bool lossy,
                                 OutlineReport* report)
{
    ReadOptions options;
    options.lossy = lossy;
    // The form is chosen by its presence alone. If our type is there but cannot be read, that
    // failure is returned and the HTML and text are not tried.
    if (mime.hasFormat(kOutlineMimeType))
        return ReadOutline(OutlineFormat::Json, mime.data(kOutlineMimeType).toStdString(), options, outline, error,
                           report);
    if (mime.hasHtml())
        return ReadOutline(OutlineFormat::Html, mime.html().toStdString(), options, outline, error, report);
    if (mime.hasText())
        return ReadOutline(OutlineFormat::Text, mime.text().toStdString(), options, outline, error, report);
    // Emptied so that a caller reusing an outline does not take its old items for the clipboard's.
    outline.clear();
    const FileError none{static_cast<std::int32_t>(FailureCode::OutlineHoldsNoList),
                         DescribeFailure(FailureCode::OutlineHoldsNoList), 0};
    if (error)
        *error = none;
    return none.number;
}

// The application object must exist before this runs, since the clipboard is taken from it and
// kept by reference.
OutlineClipboard::OutlineClipboard() : clipboard_(*QGuiApplication::clipboard()) {}

bool OutlineClipboard::CopySubtrees(const std::vector<Node>& tops, Toolkit& toolkit) const
{
    // All tops are captured into one list before the clipboard is touched, so a failure at the
    // third of three copies nothing, not the first two.
    CLS_Nodes captured;
    for (const Node& top : tops)
        if (FileError error; !ramure::CaptureSubtree(top, {}, captured, error)) {
            ShowFailureBox(toolkit, error.number, ToUtf8(FailureText(error.number, error.description)));
            return false;
        }
    // The clipboard takes ownership of the data, hence the release.
    clipboard_.setMimeData(OutlineMimeData(OutlineOfCaptured(captured)).release());
    return true;
}

bool OutlineClipboard::CanPaste() const
{
    // Looks only at which forms are offered, not at what they hold, so Paste can still fail after
    // a true, for instance on text that cannot be read as an outline.
    const QMimeData* mime = clipboard_.mimeData();
    return mime && (mime->hasFormat(kOutlineMimeType) || mime->hasHtml() || mime->hasText());
}

std::int32_t OutlineClipboard::Read(Outline& outline, FileError* error, bool lossy, OutlineReport* report) const
{
    if (const QMimeData* mime = clipboard_.mimeData())
        return ReadOutlineMimeData(*mime, outline, error, lossy, report);
    outline.clear();
    const FileError none{static_cast<std::int32_t>(FailureCode::OutlineHoldsNoList),
                         DescribeFailure(FailureCode::OutlineHoldsNoList), 0};
    if (error)
        *error = none;
    return none.number;
}

std::vector<Node> OutlineClipboard::Paste(TreeControl& tree, const Node& parent, FileError* error, bool lossy,
                                          OutlineReport* report) const
{
    Outline outline;
    FileError failure;
    // The tree is not touched until the whole outline has been read, so unreadable content costs
    // nothing.
    if (Read(outline, &failure, lossy, report) == 0) {
        try {
            std::vector<Node> added = BuildOutline(tree, parent, outline);
            // Reset on success, so that a failure left in error by an earlier call is not taken
            // for this one's.
            if (error)
                *error = {};
            return added;
        } catch (const OutlineFailure& built) {
            // Caught ahead of the general case because this failure also knows the line of the
            // outline it arose at.
            failure = {built.Number(), built.Description(), built.Line()};
        } catch (...) {
            failure = CaughtFailure();
        }
    }
    if (error)
        *error = failure;
    // The list itself gives no reason, so a caller that wants to tell the user why must pass
    // error.
    return {};
}

} // namespace ramure
