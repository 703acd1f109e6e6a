/*
 * Makes the commands behind the outline's edits, from adding and renaming to shaping and dropping.
 * A factory keeps the paths of its nodes, the new strings and a step name; the change waits for
 * Run, which looks the paths up again. Plain changes are functions held by a RunCommand, while
 * ShapeStep and DropInLineStep are classes of their own, as they also leave the resulting nodes in
 * after_ and the current one in current_. A failure that ShapeStep does not catch goes up through
 * LoggedCommand::Redo, with the changes made before it kept.
 */
#include "document/outline_commands.h"

#include "outline/node_key.h"
#include "platform/failures.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>

namespace ramure {

namespace {

// Fails when key would meet the key of a node other than node once saved.
void RequireKeyFitsFile(const TreeControl& tree, const std::string& key, const Node& node = {})
{
    // An update or over write passes its own node, whose present key is then no clash; an added
    // node has none to pass.
    if (const Node twin = tree.Nodes().FileTwin(key, node); !twin.IsEmpty())
        Fail(FailureCode::KeyInUse, Quote(twin.Key()) + " is the same key in a tree file");
}

// A command whose change is a function of the outline it runs on.
class RunCommand final : public LoggedCommand {
public:
    RunCommand(std::string text, std::function<void(OutlineEdit&)> run)
        : LoggedCommand(std::move(text)), run_(std::move(run))
    {
    }

private:
    void Run(OutlineEdit& edit) override { run_(edit); }
    // Run again by a redo, so the function must leave what it captured as it was: the lambdas
    // below are not mutable and copy or read their captures.
    std::function<void(OutlineEdit&)> run_;
};

std::unique_ptr<OutlineCommand> Command(std::string text, std::function<void(OutlineEdit&)> run)
{
    return std::make_unique<RunCommand>(std::move(text), std::move(run));
}

// The sibling before node, or empty for a first child or the first root.
Node PreviousSibling(const NodeCollection& nodes, const Node& node)
{
    // Row 0 has nothing before it. A root has no parent to ask, so its sibling comes from the
    // collection's roots.
    if (node.Row() == 0)
        return {};
    return node.Parent().IsEmpty() ? nodes.RootAt(node.Row() - 1) : node.Parent().ChildAt(node.Row() - 1);
}

// True when node is one of tops or lies below one of them.
bool InAnySubtree(Node node, const std::vector<Node>& tops)
{
    // Climbs from node to its root, looking for each ancestor among tops. An empty node, which
    // stands for the level of the roots, is in no subtree.
    for (; !node.IsEmpty(); node = node.Parent())
        if (std::find(tops.begin(), tops.end(), node) != tops.end())
            return true;
    return false;
}

std::vector<Node> NodesAt(const TreeControl& tree, const std::vector<NodePath>& paths)
{
    // All handles are taken before the caller changes anything: the paths describe the outline as
    // it was when the command was made, and the first move or removal may shift the places after
    // it.
    std::vector<Node> nodes;
    nodes.reserve(paths.size());
    for (const NodePath& path : paths)
        nodes.push_back(NodeAt(tree, path));
    return nodes;
}

// Moves node as OutlineEdit::Move does, keeping its state, and the selection on it.
Node MoveKeepingState(OutlineEdit& edit, const Node& node, const Node& parent, std::int32_t row)
{
    // Asked before the move, because the node goes on under the handle that Move returns, and the
    // selection has to be put on that one.
    const bool wasSelected = edit.Tree().SelectedItem() == node;
    const Node moved = edit.Move(node, parent, row, true);
    if (wasSelected)
        edit.Tree().SetSelectedItem(moved);
    return moved;
}

// The end of parent's children, or of the roots.
std::int32_t EndOf(const TreeControl& tree, const Node& parent)
{
    // The row just past the last child: 3 for a parent with three children, whose rows are 0 to 2.
    return parent.IsEmpty() ? tree.Nodes().RootCount() : parent.Children();
}

// Shapes several nodes in one step. paths_ and after_ run in parallel, and the order of the loop
// in Run relies on the nodes coming from top to bottom.
class ShapeStep final : public SelectingCommand {
public:
    ShapeStep(Shape shape, const std::vector<Node>& nodes, const Node& current)
        : SelectingCommand(StepNameFor(VerbOf(shape), nodes)), shape_(shape), paths_(PathsOf(nodes)),
          currentPath_(PathOf(current))
    {
    }

private:
    static const char* VerbOf(Shape shape)
    {
        switch (shape) {
        case Shape::MoveUp: return "Move Up";
        case Shape::MoveDown: return "Move Down";
        case Shape::Indent: return "Indent";
        case Shape::Outdent: return "Outdent";
        case Shape::Duplicate: return "Duplicate";
        }
        return "";
    }

    // The node's handle after its shaping, or empty where it stays.
    Node ShapeOne(OutlineEdit& edit, const Node& node, const std::unordered_set<std::uint64_t>& staying)
    {
        switch (shape_) {
        case Shape::MoveUp: {
            const Node previous = PreviousSibling(edit.Nodes(), node);
            // A chosen node that could not move blocks the one behind it. With rows 0 and 1
            // chosen, row 0 stays, so row 1 stays too; without the check the two would swap
            // places.
            if (previous.IsEmpty() || staying.count(previous.Id()))
                return {};
            return MoveKeepingState(edit, node, node.Parent(), node.Row() - 1);
        }
        case Shape::MoveDown: {
            const Node next = node.Next();
            if (next.IsEmpty() || staying.count(next.Id()))
                return {};
            // The row is counted without the node itself: when the node at row 2 is taken out, its
            // next sibling falls from 3 to 2, and row 3 is the place after it.
            return MoveKeepingState(edit, node, node.Parent(), node.Row() + 1);
        }
        case Shape::Indent: {
            // Chosen neighbours end up side by side: with rows 1 and 2 chosen, row 1 becomes the
            // last child of row 0, then the other finds row 0 before it as well and follows.
            const Node previous = PreviousSibling(edit.Nodes(), node);
            if (previous.IsEmpty())
                return {};
            // MoveKeepingState would select the node at once, so its steps are written out here,
            // with the opening of the parent between them.
            const bool wasSelected = edit.Tree().SelectedItem() == node;
            const Node moved = edit.Move(node, previous, previous.Children(), true);
            // previous may have just got its first child, and the moved node may have been a root
            // until now.
            edit.FitImagesToShape(previous);
            edit.FitImagesToShape(moved);
            // The node stays in sight: its new parent opens. Before the node is selected
            // there: a view opens the parent of a selected node on its own, and that open
            // would escape the log, so the undo would leave the parent open.
            edit.SetExpanded(previous, true);
            if (wasSelected)
                edit.Tree().SetSelectedItem(moved);
            return moved;
        }
        case Shape::Outdent: {
            const Node parent = node.Parent();
            if (parent.IsEmpty())
                return {};
            // The node lands right after its old parent. Of two chosen children the second goes
            // first, then the first is put before it, so their order is kept.
            const Node moved = MoveKeepingState(edit, node, parent.Parent(), parent.Row() + 1);
            // The parent may have lost its last child, so its images are chosen anew.
            edit.FitImagesToShape(parent);
            edit.FitImagesToShape(moved);
            return moved;
        }
        case Shape::Duplicate: {
            const NodeCollection& nodes = edit.Nodes();
            // Row() is read at this moment, so copies made earlier in the step are counted: with
            // roots 0 and 1 chosen, the first copy goes to row 1, the second root is then at 2 and
            // its copy goes to 3.
            const Node copy = edit.InsertCopy(node.Parent(), node.Row() + 1, CopySubtree(node),
                                              [&nodes](const std::string& key) { return nodes.FreeKey(key); });
            // The copy is selected where its node was.
            if (node == edit.Tree().SelectedItem())
                edit.Tree().SetSelectedItem(copy);
            return copy;
        }
        }
        return {};
    }

    void Run(OutlineEdit& edit) override
    {
        const std::vector<Node> nodes = NodesAt(edit.Tree(), paths_);
        const Node current = NodeAt(edit.Tree(), currentPath_);
        // Moving down or out, the last goes first, so each has the room it moves into.
        const bool fromTheLast = shape_ == Shape::MoveDown || shape_ == Shape::Outdent;
        // Started afresh for a redo. Slots are filled by the node's own index, whichever way the
        // loop runs, and those a failure keeps it from reaching stay empty.
        after_.assign(nodes.size(), Node());
        std::size_t currentAt = 0;
        std::unordered_set<std::uint64_t> staying;
        // Caught here, a failure does not reach LoggedCommand::Redo: the moves made so far form an
        // ordinary step, and the caller is not told of the node that stopped it.
        try {
            for (std::size_t n = 0; n < nodes.size(); ++n) {
                // Three nodes taken from the last give i = 2, 1, 0.
                const std::size_t i = fromTheLast ? nodes.size() - 1 - n : n;
                // Compared before the shaping, while the handles still name the unmoved nodes.
                // When current is not among the nodes, index 0 stands in for it.
                if (nodes[i] == current)
                    currentAt = i;
                Node shaped = ShapeOne(edit, nodes[i], staying);
                if (shaped.IsEmpty()) {
                    staying.insert(nodes[i].Id());
                    after_[i] = nodes[i];
                } else {
                    after_[i] = std::move(shaped);
                }
            }
        } catch (const Failure&) {
            // A node that cannot go stops the rest; what moved stays moved.
        }
        current_ = after_.empty() ? Node() : after_[currentAt];
    }

    Shape shape_;
    std::vector<NodePath> paths_;
    NodePath currentPath_;
};

} // namespace

std::unique_ptr<OutlineCommand> AddCommand(const Node& selected, std::string key, std::string text)
{
    // Made in a statement of its own, as in the commands below: within one call, the move of text
    // into the lambda could come before StepName reads it.
    std::string name = StepName("Add", text);
    return Command(std::move(name), [at = PathOf(selected), key = std::move(key), text = std::move(text)](OutlineEdit& edit) {
        const Node selected = NodeAt(edit.Tree(), at);
        // Checked before the first change, so a key in use leaves the outline untouched.
        RequireKeyFitsFile(edit.Tree(), key);
        if (selected.IsEmpty()) {
            edit.Add({}, key, text, FolderImage, FolderSelectedImage);
            return;
        }
        edit.Add(selected, key, text, PageImage);
        // The parent may have been a page without children until now; having a child, it takes the
        // folder images.
        edit.Change(selected, [](const Node& parent) {
            parent.SetImage(FolderImage);
            parent.SetSelectedImage(FolderSelectedImage);
        });
    });
}

std::unique_ptr<OutlineCommand> AddAtCommand(const Node& parent, std::int32_t row, std::string key, std::string text)
{
    std::string name = StepName("Add", text);
    return Command(std::move(name), [at = PathOf(parent), row, key = std::move(key), text = std::move(text)](OutlineEdit& edit) {
        const Node parent = NodeAt(edit.Tree(), at);
        RequireKeyFitsFile(edit.Tree(), key);
        const bool root = parent.IsEmpty();
        // A new root looks like a folder from the start; a child gets the page image and no image
        // of its own for when it is selected.
        const Node added = edit.Insert(parent, row, key, text, root ? FolderImage : PageImage,
                                       root ? std::optional<std::int32_t>(FolderSelectedImage) : std::nullopt);
        edit.FitImagesToShape(parent);
        edit.Tree().SetSelectedItem(added);
    });
}

std::unique_ptr<OutlineCommand> UpdateCommand(const Node& node, std::string text, std::string key)
{
    std::string name = StepName("Update", text);
    return Command(std::move(name), [at = PathOf(node), text = std::move(text), key = std::move(key)](OutlineEdit& edit) {
        const Node node = NodeAt(edit.Tree(), at);
        // The text is written before the key is checked, so a key in use fails with the new text
        // kept. LoggedCommand then logs that much as the change, and a redo stops at the same
        // point without throwing.
        edit.Change(node, [&](const Node& updated) { updated.SetText(text); });
        RequireKeyFitsFile(edit.Tree(), key, node);
        edit.Change(node, [&](const Node& updated) {
            updated.SetKey(key);
            // The images follow from the children alone, for a root as well. A node without
            // children keeps the selected image it had.
            if (updated.Children() > 0) {
                updated.SetImage(FolderImage);
                updated.SetSelectedImage(FolderSelectedImage);
            } else {
                updated.SetImage(PageImage);
            }
        });
    });
}

std::unique_ptr<OutlineCommand> DeleteCommand(const std::vector<Node>& nodes)
{
    return Command(StepNameFor("Delete", nodes), [paths = PathsOf(nodes)](OutlineEdit& edit) {
        // NodesAt has found all the nodes before the first is removed. Looked up one by one, the
        // paths of roots 0 and 1 would go wrong: with root 0 gone, path 1 names what was root 2.
        for (const Node& node : NodesAt(edit.Tree(), paths))
            edit.Remove(node);
    });
}

std::unique_ptr<OutlineCommand> PasteAsChildCommand(const Node& selected, const Node& copied)
{
    // Key and text are read from the copied node now, so later changes to it do not matter. The
    // spaces set the new key apart from the copied one; the node's children are not pasted.
    std::string key = copied.Key() + std::string(PasteKeySpaces, ' ');
    std::string text = copied.Text();
    std::string name = StepName("Paste", text);
    return Command(std::move(name), [at = PathOf(selected), key = std::move(key), text = std::move(text)](OutlineEdit& edit) {
        RequireKeyFitsFile(edit.Tree(), key);
        edit.Add(NodeAt(edit.Tree(), at), key, text, PageImage);
    });
}

std::unique_ptr<OutlineCommand> OverWriteCommand(const Node& selected, const Node& copied)
{
    std::string key = copied.Key() + std::string(OverWriteKeySpaces, ' ');
    std::string text = copied.Text();
    std::string name = StepName("Over write", text);
    return Command(std::move(name), [at = PathOf(selected), key = std::move(key), text = std::move(text)](OutlineEdit& edit) {
        const Node node = NodeAt(edit.Tree(), at);
        // The node written over is left out of the check, since its present key is about to be
        // replaced. Its children and images stay.
        RequireKeyFitsFile(edit.Tree(), key, node);
        // The key first: a refused key leaves the node's text as it was.
        edit.Change(node, [&](const Node& written) {
            written.SetKey(key);
            written.SetText(text);
        });
    });
}

std::unique_ptr<OutlineCommand> RenameCommand(const Node& node, std::string text)
{
    std::string name = StepName("Rename", text);
    return Command(std::move(name), [at = PathOf(node), text = std::move(text)](OutlineEdit& edit) {
        // The key is not touched, so there is nothing to check against the other nodes.
        edit.Change(NodeAt(edit.Tree(), at), [&](const Node& renamed) { renamed.SetText(text); });
    });
}

namespace {

// parent, given children, is a folder and open.
void OpenAsFolder(OutlineEdit& edit, const Node& parent)
{
    // An empty parent means that the new nodes are roots, with nothing above them to open.
    if (parent.IsEmpty())
        return;
    edit.FitImagesToShape(parent);
    edit.SetExpanded(parent, true);
}

} // namespace

std::unique_ptr<OutlineCommand> AddOutlineCommand(const std::string& verb, const Node& parent, Outline outline)
{
    return Command(verb, [at = PathOf(parent), outline = std::move(outline)](OutlineEdit& edit) {
        const Node parent = NodeAt(edit.Tree(), at);
        // When nothing was added, the parent keeps its images and stays open or closed as it was.
        if (!edit.AddOutline(parent, outline).empty())
            OpenAsFolder(edit, parent);
    });
}

std::unique_ptr<OutlineCommand> PasteCopiesCommand(const Node& parent, std::vector<SubtreeCopy> subtrees)
{
    // The step is named after the first node of the first subtree; with none to read, it is plain
    // "Paste".
    std::string name = subtrees.empty() || subtrees.front().empty() ? std::string("Paste")
                                                                   : StepName("Paste", subtrees.front().front().second.text);
    return Command(std::move(name), [at = PathOf(parent), subtrees = std::move(subtrees)](OutlineEdit& edit) {
        const Node parent = NodeAt(edit.Tree(), at);
        const NodeCollection& nodes = edit.Nodes();
        const auto freeKey = [&nodes](const std::string& key) { return nodes.FreeKey(key); };
        // The end is asked again for each subtree, so they keep their order: under a parent with
        // two children the first goes to row 2, the next to row 3.
        for (const SubtreeCopy& subtree : subtrees)
            edit.InsertCopy(parent, EndOf(edit.Tree(), parent), subtree, freeKey);
        if (!subtrees.empty())
            OpenAsFolder(edit, parent);
    });
}

std::unique_ptr<SelectingCommand> ShapeCommand(Shape shape, const std::vector<Node>& nodes, const Node& current)
{
    return std::make_unique<ShapeStep>(shape, nodes, current);
}

std::unique_ptr<OutlineCommand> DropOntoCommand(const std::vector<Node>& nodes, const Node& target)
{
    return Command(StepNameFor("Move", nodes), [paths = PathsOf(nodes), to = PathOf(target)](OutlineEdit& edit) {
        const std::vector<Node> nodes = NodesAt(edit.Tree(), paths);
        const Node target = NodeAt(edit.Tree(), to);
        // Several nodes cannot go below one of themselves. Returning before any edit leaves the
        // log empty, so Changed is false; a single node is left to MoveOnto to judge.
        if (nodes.size() > 1 && InAnySubtree(target, nodes))
            return;
        // An empty handle from MoveOnto ends the step, and the nodes moved before it stay where
        // they went.
        for (const Node& node : nodes)
            if (edit.MoveOnto(node, target).IsEmpty())
                return;
    });
}

namespace {

// Drops nodes between siblings, as a block in the order given. parent_ and row_ are fixed when the
// command is made; Run corrects its own copy of the row as nodes leave their places.
class DropInLineStep final : public SelectingCommand {
public:
    DropInLineStep(const std::vector<Node>& nodes, const Node& beside, bool after)
        : SelectingCommand(StepNameFor("Move", nodes)), paths_(PathsOf(nodes))
    {
        if (!beside.IsEmpty()) {
            parent_ = PathOf(beside.Parent());
            // Beside row 2 this gives 2 for before and 3 for after, counted with the dragged nodes
            // still in place. Either one leaves a single node at row 2 where it is, which Run
            // takes as nothing to do.
            row_ = beside.Row() + (after ? 1 : 0);
        }
    }

private:
    void Run(OutlineEdit& edit) override
    {
        const std::vector<Node> nodes = NodesAt(edit.Tree(), paths_);
        const Node parent = NodeAt(edit.Tree(), parent_);
        std::int32_t row = row_ < 0 ? edit.Nodes().RootCount() : row_;
        // A redo runs on the same object, so what the last run left is dropped first.
        after_.clear();
        current_ = Node();
        if (InAnySubtree(parent, nodes))
            return;
        // The place it has already: nothing to do.
        if (nodes.size() == 1 && nodes.front().Parent() == parent
            && (nodes.front().Row() == row || nodes.front().Row() + 1 == row))
            return;
        for (const Node& node : nodes) {
            // The row counts the new siblings without the dragged node.
            const Node oldParent = node.Parent();
            // With A, B, C and D as siblings and A and B dropped after C, row starts at 3. A
            // leaves from above it, so it goes in at 2, giving B, C, A, D; row becomes 3, B lowers
            // it to 2 again, and the result is C, A, B, D.
            if (oldParent == parent && node.Row() < row)
                --row;
            // Asked before the move, after which the selection is on the new handle.
            const bool wasCurrent = node == edit.Tree().SelectedItem();
            after_.push_back(MoveKeepingState(edit, node, parent, row));
            edit.FitImagesToShape(oldParent);
            edit.FitImagesToShape(after_.back());
            if (wasCurrent)
                current_ = after_.back();
            // Taken from where the node now stands, so that the next one follows it directly.
            row = after_.back().Row() + 1;
        }
        // The selected node was not among those dragged, so it stays the current one.
        if (current_.IsEmpty())
            current_ = edit.Tree().SelectedItem();
    }

    std::vector<NodePath> paths_;
    NodePath parent_;
    std::int32_t row_ = -1; // -1: after the last root
};

} // namespace

std::unique_ptr<SelectingCommand> DropInLineCommand(const std::vector<Node>& nodes, const Node& beside, bool after)
{
    return std::make_unique<DropInLineStep>(nodes, beside, after);
}

} // namespace ramure
