#pragma once
// The commands that change the outline, each one undo step. A command is made from the
// outline as it is (the handles it is given become places) and does its change when the
// history runs it; it fails, changing nothing, where a node it is given has left the tree.
//
// Keys are the caller's (the fields make them, EncodeKey); a key in use, or one that would
// meet another key once saved in a tree file, refuses the command with KeyInUse.

#include "document/outline_command.h"
#include "document/outline_paths.h"
#include "interchange/outline_items.h"
#include "outline/tree_control.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ramure {

// Add: with no node selected, a new last root (images 1 and 2); else a new last child of
// selected (image 3), selected then drawn as a folder (1 and 2) and left as it was open
// or closed. The selection stays.
std::unique_ptr<OutlineCommand> AddCommand(const Node& selected, std::string key, std::string text);
// A node at row among parent's children (an empty parent: the roots), a root drawn as a
// folder, a child as a page, its parent then as a folder; the new node is selected.
std::unique_ptr<OutlineCommand> AddAtCommand(const Node& parent, std::int32_t row, std::string key, std::string text);
// Update: node gets text, then key and the images of its shape (folder 1, 2 with
// children, else page 3 with its selected image left). A refused key keeps the new text.
std::unique_ptr<OutlineCommand> UpdateCommand(const Node& node, std::string text, std::string key);
// Removes each of nodes with its subtree, in their order.
std::unique_ptr<OutlineCommand> DeleteCommand(const std::vector<Node>& nodes);
// paste as child: a new last child of selected (image 3) with copied's text and key and
// one more trailing space.
std::unique_ptr<OutlineCommand> PasteAsChildCommand(const Node& selected, const Node& copied);
// Over write: selected gets copied's key with two more trailing spaces, then its text; a
// refused key changes nothing.
std::unique_ptr<OutlineCommand> OverWriteCommand(const Node& selected, const Node& copied);
// Gives node text; the key stays.
std::unique_ptr<OutlineCommand> RenameCommand(const Node& node, std::string text);
// Adds outline as the last children of parent (the last roots for an empty one), as
// BuildOutline does; parent then is a folder and opens. Named verb ("Import", "Paste").
std::unique_ptr<OutlineCommand> AddOutlineCommand(const std::string& verb, const Node& parent, Outline outline);
// Adds copies of subtrees as the last children of parent (the last roots for an empty
// one), each key made free (NodeCollection::FreeKey); parent then is a folder and opens.
std::unique_ptr<OutlineCommand> PasteCopiesCommand(const Node& parent, std::vector<SubtreeCopy> subtrees);

// A command that leaves nodes to be selected: the view selects Nodes() with Current()
// as its current row. Both are the nodes as the last Redo left them.
class SelectingCommand : public LoggedCommand {
public:
    using LoggedCommand::LoggedCommand;
    const std::vector<Node>& Nodes() const { return after_; }
    const Node& Current() const { return current_; }

protected:
    std::vector<Node> after_;
    Node current_;
};

// The shaping commands, over nodes (the selection's tops, in the outline's order) with
// current the selected node. Each node keeps its subtree, expanded state and selected
// images; a node that gains its first child is drawn as a folder, one that loses its
// last as a page; a node stays where the one it would go past stays too, so a block moves
// as one. Refused (no step) when no node moves.
enum class Shape {
    MoveUp,    // each swaps with its previous sibling
    MoveDown,  // each swaps with its next sibling
    Indent,    // each becomes the last child of its previous sibling, which opens
    Outdent,   // each becomes the next sibling of its parent
    Duplicate, // a copy of each with its subtree right below it, keys made free, selected
};
std::unique_ptr<SelectingCommand> ShapeCommand(Shape shape, const std::vector<Node>& nodes, const Node& current);

// A drop of nodes onto target: each in turn, in their order, moves with its subtree to the
// end of target's children as MoveNode does, collapsed; the move of the first node that
// cannot go stops the rest. Refused when target lies in one of them (nothing moves).
std::unique_ptr<OutlineCommand> DropOntoCommand(const std::vector<Node>& nodes, const Node& target);
// A drop of nodes in a line: right before or after beside among its siblings (with an
// empty beside, after the last root), in their order, each keeping its expanded state.
// Refused when the place lies in one of them, or is the one a single node has already.
std::unique_ptr<SelectingCommand> DropInLineCommand(const std::vector<Node>& nodes, const Node& beside, bool after);

} // namespace ramure
