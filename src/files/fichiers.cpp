/*
 * Opens, creates and closes text streams and runs the file dialogs, turning whatever these calls
 * throw into an error number. The stream functions and the dialog helper share one shape: the work
 * runs in a try block, success resets the error, and a catch-all fills it from the failure. The
 * three dialog functions differ only in what they pass to that helper, which builds the filter,
 * shows the dialog and hands back the chosen path. Results reach the caller's variables late, so a
 * failure does not leave them half set.
 */
#include "files/fichiers.h"

#include "platform/failures.h"

#include <string_view>

namespace ramure {

namespace Fichiers {

namespace {

// Upper case of the letters the file code page holds, as UTF-8: ASCII, the
// Latin-1 letters and the few others (š, œ, ž, ÿ). Anything else stays.
std::string UpperCase(std::string_view text)
{
    // Each replacement keeps the byte count, so the copy is changed in place and the index stays
    // valid.
    std::string upper(text);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        // Read as unsigned: where char is signed, a byte such as 0xC3 would be negative and match
        // none of the tests below.
        auto& c = reinterpret_cast<unsigned char&>(upper[i]);
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - 0x20);
        } else if (i + 1 < upper.size()) {
            auto& next = reinterpret_cast<unsigned char&>(upper[i + 1]);
            // "é" is C3 A9 and becomes C3 89, "É". The loop then visits the second byte, which as
            // a continuation byte fits no case and stays.
            if (c == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
                next = static_cast<unsigned char>(next - 0x20); // à..þ but ÷
            } else if (c == 0xC3 && next == 0xBF) {
                c = 0xC5; // ÿ -> Ÿ
                next = 0xB8;
            } else if (c == 0xC5 && (next == 0xA1 || next == 0x93 || next == 0xBE)) {
                next = static_cast<unsigned char>(next - 1); // š œ ž
            }
        }
    }
    return upper;
}

// The steps both dialogs share; only the open dialog is given an initial folder.
std::int32_t Ask(CommonDialog& dialog, const Toolkit* openIn, const std::string& folder,
                 const std::string& extensionList, std::string& path, std::string& bareFileName,
                 const std::string& title, FileError& error, const std::string& moreFilters = {})
{
    path.clear();
    try {
        dialog.Flags = DialogFlagHideReadOnly;
        dialog.Filter.clear();
        // A null openIn selects the save dialog and leaves InitDir alone.
        if (openIn)
            dialog.InitDir = folder.empty() ? openIn->ProgramFolder() : folder;
        if (!title.empty())
            dialog.DialogTitle = title;
        // With "htm" and the extra pair "Texte|*.txt" the filter becomes "Fichiers
        // HTM|*.HTM|Texte|*.txt".
        dialog.Filter = BuildFilter(extensionList);
        if (!moreFilters.empty())
            dialog.Filter += "|" + moreFilters;
        // The same dialog may be shown again, so the choice made last time must not carry over.
        dialog.FilterIndex = 1;
        if (openIn)
            dialog.ShowOpen();
        else
            dialog.ShowSave();
        // Both copies are made before path changes: if either throws, path is still empty, and the
        // final move cannot fail.
        std::string chosen = dialog.FileName;
        bareFileName = dialog.FileTitle;
        path = std::move(chosen);
        error = {};
    } catch (...) {
        error = CaughtFailure();
    }
    return error.number;
}

} // namespace

std::int32_t OpenTextStream(const std::string& path, std::unique_ptr<TextStream>& stream, bool read,
                            bool append, FileError& error)
{
    try {
        const StreamMode mode = read ? StreamMode::Read : append ? StreamMode::Append : StreamMode::Write;
        auto opened = OpenTextFile(path, mode);
        // Reached only once the file is open, so a failure keeps the caller's stream. A stream
        // held before is destroyed here, after the new one has opened.
        stream = std::move(opened);
        error = {};
    } catch (...) {
        error = CaughtFailure();
    }
    return error.number;
}

std::int32_t CreateTextStream(const std::string& path, std::unique_ptr<TextStream>& stream,
                              FileError& error)
{
    try {
        auto created = CreateTextFile(path);
        stream = std::move(created);
        error = {};
    } catch (...) {
        error = CaughtFailure();
    }
    return error.number;
}

std::int32_t CloseTextStream(TextStream& stream, FileError& error)
{
    try {
        // The caller keeps the stream object, closed or not.
        stream.Close();
        error = {};
    } catch (...) {
        error = CaughtFailure();
    }
    return error.number;
}

std::int32_t OpenTextStream(const std::string& path, std::unique_ptr<TextStream>& stream, bool read,
                            bool append)
{
    FileError error;
    return OpenTextStream(path, stream, read, append, error);
}

std::int32_t CreateTextStream(const std::string& path, std::unique_ptr<TextStream>& stream)
{
    FileError error;
    return CreateTextStream(path, stream, error);
}

std::int32_t CloseTextStream(TextStream& stream)
{
    FileError error;
    return CloseTextStream(stream, error);
}

std::string BuildFilter(const std::string& extensionList)
{
    // Without this case the loop would give the single pair "Fichiers |*.".
    if (extensionList.empty())
        return "Tous les fichiers (*.*)|*.*";
    // Every space ends an item, so leading, doubled and trailing spaces give empty items.
    const std::string list = UpperCase(extensionList);
    std::string filter;
    std::size_t start = 0;
    for (;;) {
        // For "TXT " the second search starts at 4, the end of the list, and finds nothing; the
        // item is then empty and the loop ends.
        const std::size_t space = list.find(' ', start);
        const std::string_view item =
            std::string_view(list).substr(start, space == std::string::npos ? std::string::npos : space - start);
        if (!filter.empty())
            filter += '|';
        filter.append("Fichiers ").append(item).append("|*.").append(item);
        if (space == std::string::npos)
            return filter;
        start = space + 1;
    }
}

std::int32_t AskOpenFile(CommonDialog& dialog, const Toolkit& toolkit, const std::string& extensionList,
                         std::string& path, std::string& bareFileName, const std::string& title, FileError& error)
{
    // The empty folder makes the helper fall back to the program's folder.
    return Ask(dialog, &toolkit, {}, extensionList, path, bareFileName, title, error);
}

std::int32_t AskOpenFileIn(CommonDialog& dialog, const Toolkit& toolkit, const std::string& folder,
                           const std::string& extensionList, std::string& path, std::string& bareFileName,
                           const std::string& title, FileError& error)
{
    return Ask(dialog, &toolkit, folder, extensionList, path, bareFileName, title, error);
}

std::int32_t AskSaveFile(CommonDialog& dialog, const std::string& extensionList, std::string& path,
                         std::string& bareFileName, const std::string& title, FileError& error,
                         const std::string& moreFilters)
{
    return Ask(dialog, nullptr, {}, extensionList, path, bareFileName, title, error, moreFilters);
}

} // namespace Fichiers

} // namespace ramure
