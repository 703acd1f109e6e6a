#pragma once
// The window's one file dialog. Its settings stay on the object from one showing
// to the next; a showing reads them and leaves the chosen file (or folder) in FileName
// and FileTitle (both empty when the user cancels).

#include <cstdint>
#include <string>

namespace ramure {

// Hides the read-only check box; the only flag the editor sets.
inline constexpr std::int32_t DialogFlagHideReadOnly = 4;

class CommonDialog {
public:
    virtual ~CommonDialog() = default;

    std::int32_t Flags = 0;
    // Pairs of display text and pattern, every element separated by "|".
    std::string Filter;
    std::string InitDir;
    std::string DialogTitle;
    // 1-based pair of Filter selected when the dialog opens, and after a showing the one
    // the user chose.
    std::int32_t FilterIndex = 0;
    // The chosen file's full path and its name without the folder. Before a showing,
    // FileName is the file the dialog proposes, in InitDir when it names no folder.
    std::string FileName;
    std::string FileTitle;
    // Added after a "." to a chosen name that has no extension; empty adds nothing.
    std::string DefaultExt;

    // Shows the open dialog, modal, and returns once the user has chosen a file or
    // cancelled; FileName and FileTitle then hold the choice, or are both empty.
    virtual void ShowOpen() = 0;
    // The same with the save dialog.
    virtual void ShowSave() = 0;
    // The same with a dialog that chooses a folder, opening in InitDir: FileName then holds
    // the folder's full path and FileTitle its name. Filter and DefaultExt are not read.
    virtual void ShowFolder() = 0;
};

} // namespace ramure
