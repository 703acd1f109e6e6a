#pragma once
// The open document: the outline (the tree control the window shows), the file it came
// from, whether it holds unsaved changes, and its undo history. Every change to the
// outline is a command run through Execute; the window, the CLI and the tests reach the
// document the same way.

#include "document/outline_command.h"
#include "document/undo_history.h"
#include "outline/tree_control.h"
#include "platform/failures.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ramure {

class OutlineDocument {
public:
    OutlineDocument() = default;
    OutlineDocument(const OutlineDocument&) = delete;
    OutlineDocument& operator=(const OutlineDocument&) = delete;

    TreeControl& Tree() { return tree_; }
    const TreeControl& Tree() const { return tree_; }
    UndoHistory& History() { return history_; }
    const UndoHistory& History() const { return history_; }

    // The file last saved or loaded, "" before.
    const std::string& Path() const { return path_; }
    // True while the outline differs from what its file holds (or, untitled, from empty).
    bool IsModified() const { return !history_.IsClean(); }

    // Runs command as one undo step (UndoHistory::Push): true when it ran whole; false when
    // it changed nothing (no step) or failed, which failure tells, keeping as a step what it
    // changed before.
    bool Execute(std::unique_ptr<OutlineCommand> command, FileError* failure = nullptr);
    bool Undo() { return history_.Undo(tree_); }
    bool Redo() { return history_.Redo(tree_); }

    // Empties the outline and the history; untitled.
    void New();
    // Replaces the outline by the tree file at path, only once the whole file is read: on a
    // failure the outline stays as it was. Gives 0 or the failure's number, which error
    // tells with the line.
    std::int32_t Load(const std::string& path, FileError& error);
    // Writes the outline to the tree file at path, which becomes the document's file, saved.
    // On a failure the file keeps what it held. Gives 0 or the failure's number.
    std::int32_t Save(const std::string& path, FileError& error);
    // Takes tree's nodes as the outline of the file at path ("" untitled), with unsaved
    // changes and a new history: an outline set aside earlier and brought back. The file
    // is taken as it is now, for FileChangedOnDisk.
    void Adopt(TreeControl& tree, const std::string& path);

    // True when path names the document's file and that file, still there, has another size
    // or modification time than when the document last loaded or saved it (or is there, when
    // it was not): another program wrote it meanwhile, and a save would throw that away. False
    // for any other file, for a file gone, and for an untitled document.
    bool FileChangedOnDisk(const std::string& path) const;

    // listener runs after every change of the history or of the file (Path, IsModified),
    // until StopTelling is given the number this gives.
    std::int32_t OnChange(std::function<void()> listener) { return history_.OnChange(std::move(listener)); }
    void StopTelling(std::int32_t listener) { history_.StopTelling(listener); }

private:
    TreeControl tree_;
    UndoHistory history_;
    std::string path_;
    // The file at path_ as the document last read or wrote it; nothing when it was not there.
    struct FileStamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> StampOf(const std::string& path);
    std::optional<FileStamp> stamp_;
};

} // namespace ramure
