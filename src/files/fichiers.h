#pragma once
// Fichiers: the only way the editor creates, opens and closes text files and asks
// the user for one. No operation lets a failure out: each gives an error number,
// 0 for success, otherwise the number of the failure it caught (platform/failures.h),
// which its FileError tells in full.

#include "platform/common_dialog.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "platform/toolkit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ramure {

namespace Fichiers {

// Opens an existing file into stream: for reading when read is set (read wins over
// append), otherwise for appending or for writing it anew. Fails as OpenTextFile does
// (on an empty path, a missing file or folder, a folder, a file that cannot be opened);
// stream is then left as it was and no file is created.
std::int32_t OpenTextStream(const std::string& path, std::unique_ptr<TextStream>& stream, bool read,
                            bool append);
// Creates the file into stream, or replaces an existing one once the stream is closed.
// Fails as CreateTextFile does, leaving stream as it was.
std::int32_t CreateTextStream(const std::string& path, std::unique_ptr<TextStream>& stream);
// Closes stream, which makes what it wrote final. Fails with StreamClosed on a closed
// stream; a writer with CannotWrite after a failed write or when its file cannot be
// made final, the file then keeping what it held; a reader with CannotClose.
std::int32_t CloseTextStream(TextStream& stream);

// The same, telling also what went wrong: error holds the failure, or is cleared
// (number 0) on success.
std::int32_t OpenTextStream(const std::string& path, std::unique_ptr<TextStream>& stream, bool read,
                            bool append, FileError& error);
std::int32_t CreateTextStream(const std::string& path, std::unique_ptr<TextStream>& stream,
                              FileError& error);
std::int32_t CloseTextStream(TextStream& stream, FileError& error);

// The dialog filter for a list of extensions separated by spaces: one pair
// "Fichiers X|*.X" per item in upper case, or all files for an empty list. Every space
// ends an item, so a leading, doubled or trailing one gives an empty item its pair too.
std::string BuildFilter(const std::string& extensionList);

// Shows the open dialog in the program's folder, with the filter of extensionList
// and title when one is given (else the dialog keeps the title it had). Gives 0 with path
// set to the full path and bareFileName to the name without its folder; both are empty
// when the user cancels, which is no failure. On a failure gives its number, which error
// tells: path is then empty and bareFileName keeps its value.
std::int32_t AskOpenFile(CommonDialog& dialog, const Toolkit& toolkit, const std::string& extensionList,
                         std::string& path, std::string& bareFileName, const std::string& title, FileError& error);
// The same in folder, where one is given; the program's folder otherwise.
std::int32_t AskOpenFileIn(CommonDialog& dialog, const Toolkit& toolkit, const std::string& folder,
                           const std::string& extensionList, std::string& path, std::string& bareFileName,
                           const std::string& title, FileError& error);
// The same with the save dialog, in the folder the dialog last held; moreFilters, pairs
// as in CommonDialog::Filter, follow the extensions' own, and the dialog's FilterIndex
// tells afterwards which one the user chose.
std::int32_t AskSaveFile(CommonDialog& dialog, const std::string& extensionList, std::string& path,
                         std::string& bareFileName, const std::string& title, FileError& error,
                         const std::string& moreFilters = {});

} // namespace Fichiers

} // namespace ramure
