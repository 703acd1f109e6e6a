#pragma once
// Fichiers: the only way the editor creates, opens and closes text files and asks
// the user for one. No operation lets a failure out: each gives an error number,
// 0 for success, otherwise the number of the failure it caught (platform/failures.h).

#include "platform/common_dialog.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "platform/toolkit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ramure {

namespace Fichiers {

// Opens an existing file: for reading when read is set (read wins over append),
// otherwise for appending or for writing it anew. On failure stream is left as it
// was and no file is created.
std::int32_t OpenTextStream(const std::string& path, std::unique_ptr<TextStream>& stream, bool read,
                            bool append);
// Creates the file, or replaces an existing one once the stream is closed.
std::int32_t CreateTextStream(const std::string& path, std::unique_ptr<TextStream>& stream);
std::int32_t CloseTextStream(TextStream& stream);

// The same, telling also what went wrong.
std::int32_t OpenTextStream(const std::string& path, std::unique_ptr<TextStream>& stream, bool read,
                            bool append, FileError& error);
std::int32_t CreateTextStream(const std::string& path, std::unique_ptr<TextStream>& stream,
                              FileError& error);
std::int32_t CloseTextStream(TextStream& stream, FileError& error);

// The dialog filter for a list of extensions separated by spaces: one pair
// "Fichiers X|*.X" per item in upper case, or all files for an empty list.
std::string BuildFilter(const std::string& extensionList);

// Shows the open dialog in the program's folder, with the filter of extensionList
// and title when one is given. Gives the full path and sets bareFileName to the
// name without its folder; both are empty when the user cancels, which is no
// failure. On a failure the result is empty and bareFileName keeps its value.
std::string AskOpenFile(CommonDialog& dialog, const Toolkit& toolkit, const std::string& extensionList,
                        std::string& bareFileName, const std::string& title, std::int32_t& errorNumber);
// The same with the save dialog, in the folder the dialog last held.
std::string AskSaveFile(CommonDialog& dialog, const std::string& extensionList, std::string& bareFileName,
                        const std::string& title, std::int32_t& errorNumber);

} // namespace Fichiers

} // namespace ramure
