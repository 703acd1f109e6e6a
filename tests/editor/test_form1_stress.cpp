// Thousands of random user actions on a real Form1, each followed by every check the
// tree must pass: the outline is what the action allows and nothing else, indexes run
// 1 to Count in order of adding, links and keys hold, a save loads back the same tree,
// the export is the same twice, and the view shows the document. Undo and Redo, from
// the Edit menu or on the document itself, give back the outline and selection on either
// side of the step; the document's undo history holds one step for each action that
// changed the outline, and it is clean exactly where the outline is as last saved or
// loaded. At checkpoints of a session without backslashes, the export equals that of the
// tree saved and loaded again, in the test and by ramure-cli.
//
// A run is replayed from its seed: RAMURE_STRESS_SEED=S (or S1,S2,...) and
// RAMURE_STRESS_ACTIONS=N, which a failure prints.

#include "dragdrop/mod_dragdroptv.h"
#include "editor/form1_fixture.h"
#include "export/menu_script.h"
#include "files/fichiers.h"
#include "outline/node_key.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "support/files.h"
#include "support/tree_invariants.h"
#include "treefile/mod_tv.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <random>
#include <set>

using namespace ramure;
using namespace ramure::testing;

namespace {

// The outline as the action should leave it: a copy of the tree that the prediction
// edits, then compared whole with the tree the window holds.
struct Entry {
    std::uint64_t id = 0; // Id of the node, 0 for a node the action adds or re-creates
    std::string text;
    std::string key;
    std::int32_t image = 0;
    std::optional<std::int32_t> selectedImage;
    std::vector<Entry> children;
    // Open or closed: compared only after the actions that say how they leave it.
    bool expanded = false;
};
using Outline = std::vector<Entry>;

Outline OutlineFrom(Node node)
{
    Outline outline;
    for (; !node.IsEmpty(); node = node.Next())
        outline.push_back({node.Id(), node.Text(), node.Key(), node.Image(), node.SelectedImage(),
                           OutlineFrom(node.Child()), node.Expanded()});
    return outline;
}

Outline OutlineOf(const TreeControl& tree)
{
    return tree.Nodes().RootCount() > 0 ? OutlineFrom(tree.Nodes().RootAt(0)) : Outline();
}

// The entry of a node and the list that holds it.
struct Place {
    Outline* siblings = nullptr;
    std::size_t at = 0;
    Entry& Get() const { return (*siblings)[at]; }
};

bool Find(Outline& outline, std::uint64_t id, Place& place)
{
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (outline[i].id == id) {
            place = {&outline, i};
            return true;
        }
        if (Find(outline[i].children, id, place))
            return true;
    }
    return false;
}

void AppendRecords(const Outline& outline, std::int32_t depth, std::vector<NodeRecord>& records)
{
    for (const Entry& entry : outline) {
        records.push_back({depth, entry.text, entry.key, entry.image, entry.selectedImage});
        AppendRecords(entry.children, depth + 1, records);
    }
}

std::vector<NodeRecord> RecordsOf(const Outline& outline)
{
    std::vector<NodeRecord> records;
    AppendRecords(outline, 0, records);
    return records;
}

// Records in pre-order back into an outline.
Outline OutlineOfRecords(const std::vector<NodeRecord>& records)
{
    Outline outline;
    std::vector<Outline*> levels{&outline};
    for (const NodeRecord& record : records) {
        levels.resize(static_cast<std::size_t>(record.depth) + 1);
        Outline& siblings = *levels.back();
        siblings.push_back({0, record.text, record.key, record.image, record.selectedImage, {}, false});
        levels.push_back(&siblings.back().children);
    }
    return outline;
}

// A move makes every node of its subtree a new node, collapsed, where no selected image
// becomes 0.
void Recreate(Outline& outline)
{
    for (Entry& entry : outline) {
        entry.id = 0;
        entry.expanded = false;
        entry.selectedImage = entry.selectedImage.value_or(0);
        Recreate(entry.children);
    }
}

// A node's place as rows from the roots down, empty for no node: what an undo or a redo
// finds a node by, since the nodes it brings back are new ones.
using Path = std::vector<std::int32_t>;

Path PathTo(const Node& node)
{
    Path path;
    for (Node at = node; !at.IsEmpty(); at = at.Parent())
        path.insert(path.begin(), at.Row());
    return path;
}

// The node at path, or an empty handle where the tree has no such place.
Node NodeAtPath(const TreeControl& tree, const Path& path)
{
    Node node;
    for (std::size_t level = 0; level < path.size(); ++level) {
        const std::int32_t rows = level == 0 ? tree.Nodes().RootCount() : node.Children();
        if (path[level] < 0 || path[level] >= rows)
            return {};
        node = level == 0 ? tree.Nodes().RootAt(path[level]) : node.ChildAt(path[level]);
    }
    return node;
}

std::string PathText(const Path& path)
{
    if (path.empty())
        return "no node";
    std::string text = "row";
    for (std::int32_t row : path)
        text += " " + std::to_string(row);
    return text;
}

// Which nodes of the subtree of top are open, in pre-order.
std::vector<bool> OpenedIn(const Node& top)
{
    std::vector<bool> opened{top.Expanded()};
    for (Node child = top.Child(); !child.IsEmpty(); child = child.Next()) {
        const std::vector<bool> below = OpenedIn(child);
        opened.insert(opened.end(), below.begin(), below.end());
    }
    return opened;
}

// Which nodes of the whole tree, or of the outline due, are open, in pre-order.
void AppendOpened(const Outline& outline, std::vector<bool>& opened)
{
    for (const Entry& entry : outline) {
        opened.push_back(entry.expanded);
        AppendOpened(entry.children, opened);
    }
}

std::vector<bool> OpenedOf(const Outline& outline)
{
    std::vector<bool> opened;
    AppendOpened(outline, opened);
    return opened;
}

std::vector<bool> OpenedOf(const TreeControl& tree)
{
    std::vector<bool> opened;
    for (std::int32_t row = 0; row < tree.Nodes().RootCount(); ++row) {
        const std::vector<bool> below = OpenedIn(tree.Nodes().RootAt(row));
        opened.insert(opened.end(), below.begin(), below.end());
    }
    return opened;
}

std::string OpenedText(const std::vector<bool>& opened)
{
    std::string text;
    for (bool open : opened)
        text += open ? '+' : '-';
    return text;
}

// The outline at one end of an undo step, as an undo or a redo must give it back: what a
// save writes and the selection; for a delete or a move also the subtree it took or made
// and which of its nodes were open.
struct Moment {
    std::vector<NodeRecord> records;
    Path selected;
    Path top;
    std::vector<bool> opened;
};

// One step of the document's undo history: the action that pushed it and the outline on
// either side of it.
struct StepDone {
    std::string action;
    Moment before;
    Moment after;
    // How the subtree the step makes is open: as the one it moved was (Kept), all closed
    // after a drop onto a node (Collapsed), or as the node it copied is (CopyOf source).
    enum class Opens { Kept, Collapsed, CopyOf } opens = Opens::Kept;
    Path source;
};

// Every run of a step, the first and each redo, does its change on the outline as it is
// then: what it takes away or along is open as it is then, which an undo gives back, and
// what it makes is open as the step's kind has it, from the outline as it is then.
std::vector<bool> OpenedDue(const StepDone& step, const TreeControl& tree)
{
    switch (step.opens) {
    case StepDone::Opens::Kept: return step.before.opened;
    case StepDone::Opens::Collapsed: return std::vector<bool>(step.after.opened.size(), false);
    case StepDone::Opens::CopyOf: return OpenedIn(NodeAtPath(tree, step.source));
    }
    return {};
}

// The view shows the selected node: the nodes above it open, which the document hears
// of. So the nodes of the subtree at top are open as opened says, and those above the
// node at selected too, where it lies below top.
std::vector<bool> Revealing(std::vector<bool> opened, const TreeControl& tree, const Path& top, const Path& selected)
{
    if (selected.size() <= top.size() || !std::equal(top.begin(), top.end(), selected.begin()))
        return opened;
    Node node = NodeAtPath(tree, top);
    std::size_t at = 0; // the node's place in the subtree's pre-order
    for (std::size_t level = top.size(); level < selected.size(); ++level) {
        if (node.IsEmpty() || at >= opened.size() || selected[level] >= node.Children())
            return opened;
        opened[at++] = true;
        for (std::int32_t row = 0; row < selected[level]; ++row)
            at += OpenedIn(node.ChildAt(row)).size();
        node = node.ChildAt(selected[level]);
    }
    return opened;
}

std::string MemoryExport(const TreeControl& tree)
{
    std::string script;
    auto writer = MemoryWriter(script);
    WriteMenuScript(tree, *writer);
    writer->Close();
    return script;
}

// Where the view and the document disagree below parent, or an empty text.
std::string ViewProblem(const TreeModel& model, const QModelIndex& parent, Node node, std::int32_t count)
{
    if (model.rowCount(parent) != count)
        return "the view shows " + std::to_string(model.rowCount(parent)) + " rows where the tree has "
            + std::to_string(count);
    for (int row = 0; row < count; ++row, node = node.Next()) {
        const QModelIndex index = model.index(row, 0, parent);
        if (!(model.NodeAt(index) == node) || model.data(index).toString().toStdString() != node.Text())
            return "the view shows row " + std::to_string(row) + " as \"" + model.data(index).toString().toStdString()
                + "\" where the tree has \"" + node.Text() + "\"";
        if (auto problem = ViewProblem(model, index, node.Child(), node.Children()); !problem.empty())
            return problem;
    }
    return {};
}

// Field values a user types: often the same few, so keys collide, with the characters
// a file changes ("\") or splits on ("_"), spaces and letters beyond ASCII. Without
// backslashes each "\" drawn is a "/", as a save and a load give it back.
std::string RandomField(std::mt19937& random, bool backslashes)
{
    static const char* const kCommon[] = {"", " ", "Home", "news.html", "Message", "file1.html", "a_b", "x\\y",
                                          "x/y", "Caf\xC3\xA9", "\xE2\x82\xAC 5", "\"q\"", " lead", "trail "};
    static const char* const kPieces[] = {"a", "b", "_", " ", "\\", "/", ".", "\xC3\xA9", "\xE2\x82\xAC", "\"", "0"};
    std::string field;
    if (random() % 3 != 0)
        field = kCommon[random() % std::size(kCommon)];
    else
        for (auto length = random() % 7; length > 0; --length)
            field += kPieces[random() % std::size(kPieces)];
    if (!backslashes)
        std::replace(field.begin(), field.end(), '\\', '/');
    return field;
}

class Stress {
public:
    Stress(std::uint32_t seed, bool backslashes, const QString& folder)
        : random_(seed),
          backslashes_(backslashes),
          folder_(folder.toStdString()),
          tester_(&f_.form->TV->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        // Whatever moves the selection onto a node fills the fields from it, so an action
        // that leaves the fields as they were expects them from the node it selected last.
        QObject::connect(f_.form->TV, &TreeView::SelectedItemChanged, [this] {
            const Node selected = Tree().SelectedItem();
            if (fields_ && !selected.IsEmpty())
                ExpectFieldsOf(selected);
        });
    }

    // Runs one random action and checks what it left; the first problem, or an empty text.
    std::string Step()
    {
        BeginAction();
        Act();
        return Check();
    }

    // The export of the editor's tree is the export of its save loaded again, in the test
    // and by ramure-cli, though the load gives the nodes their indexes in pre-order and
    // edits seldom leave them so. The save writes "\" as "/", which changes the texts:
    // so only in a session without backslashes.
    std::string CheckpointProblem()
    {
        if (backslashes_ || Tree().Nodes().Count() == 0)
            return {}; // an empty tree saves as an empty file, which is no tree file
        ++checkpoints_;
        if (!InPreOrder())
            ++unordered_;
        const std::string script = MemoryExport(Tree());
        const std::string path = folder_ + "/checkpoint.tv";
        FileError error;
        if (MOD_tv::SaveTree(Tree(), path, &error) != 0)
            return "the checkpoint's save failed: " + error.description;
        TreeControl loaded;
        if (MOD_tv::LoadTree(loaded, path, &error) != 0)
            return "the checkpoint's save does not load: " + error.description;
        if (MemoryExport(loaded) != script)
            return "the export differs from the export of the tree saved and loaded again";
        const std::string menu = folder_ + "/checkpoint.txt";
        QProcess cli;
        cli.start(RAMURE_CLI_PATH, {"export", QString::fromStdString(path), QString::fromStdString(menu)});
        if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
            return "ramure-cli export failed: " + cli.readAllStandardError().toStdString();
        if (ReadBytes(menu).toStdString() != script)
            return "ramure-cli exports the saved tree otherwise than the editor exports it";
        return {};
    }

    const std::deque<std::string>& Log() const { return log_; }
    // What the run went through, for its closing line.
    std::string Summary() const
    {
        return std::to_string(moves_) + " moves and " + std::to_string(refusedMoves_) + " refused, "
            + std::to_string(loads_) + " loads, largest tree " + std::to_string(largest_) + " nodes, "
            + std::to_string(undos_) + " undos and " + std::to_string(redos_) + " redos ("
            + std::to_string(undoneMoves_) + " and " + std::to_string(redoneMoves_) + " of moves, "
            + std::to_string(idleUndos_) + " and " + std::to_string(idleRedos_) + " with nothing to do, "
            + std::to_string(onDocument_) + " of all on the document), "
            + std::to_string(dropped_)
            + " steps dropped by a new step, undo history up to " + std::to_string(deepest_) + " steps, "
            + std::to_string(f_.toolkit.beeps) + " beeps, " + std::to_string(f_.toolkit.boxes.size()) + " failure boxes"
            + (backslashes_ ? "" : ", indexes out of pre-order at " + std::to_string(unordered_) + " of "
                      + std::to_string(checkpoints_) + " checkpoints");
    }

private:
    TreeControl& Tree() { return f_.Tree(); }
    Form1& Form() { return *f_.form; }
    // The history is the document's: the window's Edit menu only mirrors it.
    UndoHistory& History() { return Form().Document().History(); }
    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    // Whether the outline differs from what its file holds, by the test's own count.
    bool Modified() const { return !(cleanAt_ && *cleanAt_ == done_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    // True when the indexes run in the order of the walk, as after a load.
    bool InPreOrder()
    {
        std::int32_t index = 0;
        for (Node node = Tree().Nodes().Count() > 0 ? Tree().Nodes().Item(1) : Node(); !node.IsEmpty();) {
            if (node.Index() != ++index)
                return false;
            std::int32_t depth = 0;
            node = MOD_tv::NextNode(node, depth);
        }
        return true;
    }
    Node AnyNode()
    {
        const std::int32_t count = Tree().Nodes().Count();
        return count == 0 ? Node() : Tree().Nodes().Item(Pick(count) + 1);
    }
    // The nodes of the subtree of top, top included.
    static std::vector<Node> SubtreeOf(const Node& top)
    {
        std::vector<Node> nodes{top};
        for (std::size_t i = 0; i < nodes.size(); ++i)
            for (Node child = nodes[i].Child(); !child.IsEmpty(); child = child.Next())
                nodes.push_back(child);
        return nodes;
    }
    Node InSubtree(const Node& top)
    {
        const std::vector<Node> nodes = SubtreeOf(top);
        return nodes[static_cast<std::size_t>(Pick(static_cast<int>(nodes.size())))];
    }
    void Forget(const std::vector<Node>& nodes)
    {
        gone_.insert(gone_.end(), nodes.begin(), nodes.end());
        if (gone_.size() > 200)
            gone_.erase(gone_.begin(), gone_.end() - 200);
    }
    bool Below(const Node& node, const Node& top)
    {
        for (Node up = node; !up.IsEmpty(); up = up.Parent())
            if (up == top)
                return true;
        return false;
    }
    // A node for MoveNode: live, one that has left the tree, or none.
    Node AnyHandle()
    {
        const int kind = Pick(10);
        if (kind < 7 || gone_.empty())
            return AnyNode();
        if (kind < 9)
            return gone_[static_cast<std::size_t>(Pick(static_cast<int>(gone_.size())))];
        return Node();
    }
    // Whether another node than except holds key, or a key that the tree file would
    // write the same, with each "\\" as "/".
    bool KeyTaken(const std::string& key, const Node& except = {})
    {
        auto asSaved = [](std::string text) {
            std::replace(text.begin(), text.end(), '\\', '/');
            return text;
        };
        const std::string saved = asSaved(key);
        for (std::int32_t i = 1; i <= Tree().Nodes().Count(); ++i) {
            const Node node = Tree().Nodes().Item(i);
            if (!(node == except) && asSaved(node.Key()) == saved)
                return true;
        }
        return false;
    }
    Entry& EntryOf(const Node& node)
    {
        Place place;
        if (Find(expected_, node.Id(), place))
            return place.Get();
        problem_ = "the test lost track of " + Name(node);
        return scratch_;
    }
    void Say(std::string what) { action_ = std::move(what); }
    static std::string Quote(const std::string& text) { return "\"" + text + "\""; }
    std::string Name(const Node& node)
    {
        if (node.IsEmpty())
            return "no node";
        if (!node.IsInTree())
            return "a node no longer in the tree";
        return Quote(node.Text()) + " (" + std::to_string(node.Index()) + ")";
    }

    void SetFields(const std::string& text, const std::string& url, const std::string& message)
    {
        f_.Fields(QString::fromStdString(text), QString::fromStdString(url), QString::fromStdString(message));
    }
    // Three new values, drawn in order so a seed replays the same on any compiler.
    void RandomFields()
    {
        const std::string text = RandomField(random_, backslashes_);
        const std::string url = RandomField(random_, backslashes_);
        const std::string message = RandomField(random_, backslashes_);
        SetFields(text, url, message);
    }
    QString FieldsOf(const std::string& text, const std::string& url, const std::string& message)
    {
        return QString::fromStdString(text + "|" + url + "|" + message);
    }
    // Fields a user typed, or the ones used before (collisions), or left as proposed.
    void ChooseFields()
    {
        const int kind = Pick(10);
        if (kind < 5) {
            RandomFields();
            used_.push_back(f_.FieldsShown());
            if (used_.size() > 20)
                used_.erase(used_.begin());
        } else if (kind < 7 && !used_.empty()) {
            const QStringList parts = used_[static_cast<std::size_t>(Pick(static_cast<int>(used_.size())))].split('|');
            f_.Fields(parts[0], parts[1], parts[2]);
        }
    }

    void BeginAction()
    {
        expected_ = OutlineOf(Tree());
        problem_.clear();
        beeps_ = f_.toolkit.beeps;
        boxes_ = f_.toolkit.boxes.size();
        popups_ = f_.toolkit.popups.size();
        nodeCount_ = Form().NodeCount();
        fields_.reset();
        selection_.reset();
        copied_.reset();
        before_.clear();
        for (std::int32_t i = 1; i <= Tree().Nodes().Count(); ++i)
            before_.push_back(Tree().Nodes().Item(i));
        moment_ = {Records(Tree()), PathTo(Tree().SelectedItem()), {}, {}};
        pushes_ = false;
        clears_ = false;
        countBefore_ = static_cast<std::size_t>(History().Count());
        indexBefore_ = static_cast<std::size_t>(History().Index());
        checkOpened_ = false;
        questions_ = f_.toolkit.unsavedQuestions.size();
        path_ = Form().Document().Path();
        dropTarget_.reset();
        lineDrop_.reset();
        copyOf_.reset();
        restores_.reset();
    }

    void Act()
    {
        // An undo or a redo now and then goes on for a few more actions, so the session
        // walks deep into the history and back, and past its ends.
        if (streak_ > 0) {
            --streak_;
            return (this->*streakAction_)();
        }
        const std::int32_t count = Tree().Nodes().Count();
        // Adds outweigh deletes while the tree is small, and the other way when it is large.
        const int addWeight = count < 40 ? 24 : count < 80 ? 10 : 2;
        const int deleteWeight = count < 40 ? 6 : count < 80 ? 12 : 30;
        // Undo and Redo mostly where there is something to undo or redo, now and then where
        // the entry is disabled.
        const int undoWeight = done_ > 0 ? 8 : 1;
        const int redoWeight = done_ < steps_.size() ? 30 : 1;
        const std::vector<std::pair<int, void (Stress::*)()>> actions = {
            {addWeight, &Stress::Add},        {8, &Stress::Update},       {deleteWeight, &Stress::Delete},
            {1, &Stress::New},                {16, &Stress::Click},       {3, &Stress::ClickBlank},
            {4, &Stress::Keys},               {5, &Stress::Copy},         {6, &Stress::Paste},
            {4, &Stress::OverWrite},          {10, &Stress::DragAndDrop}, {3, &Stress::Move},
            {2, &Stress::SaveAndLoad},        {1, &Stress::LoadNothing},  {2, &Stress::Export},
            {1, &Stress::Hover},              {12, &Stress::Shape},       {addWeight / 2, &Stress::AddBeside},
            {3, &Stress::Rename},             {undoWeight, &Stress::Undo},
            {redoWeight, &Stress::Redo},
        };
        int total = 0;
        for (const auto& action : actions)
            total += action.first;
        int pick = Pick(total);
        for (const auto& [weight, run] : actions) {
            if (pick < weight) {
                (this->*run)();
                return;
            }
            pick -= weight;
        }
    }

    // ---- Actions: each says what it does, predicts, then does it ------------------

    void Add()
    {
        fieldsWritten_ = true;
        ChooseFields();
        const std::string text = f_.form->TXTtext->text().toStdString();
        const std::string url = f_.form->TXTurl->text().toStdString();
        const std::string message = f_.form->TXTmessage->text().toStdString();
        const Node selected = Tree().SelectedItem();
        const std::string key = EncodeKey(url, message, AddKeySpaces);
        Say("Add " + FieldsOf(text, url, message).toStdString() + " under " + Name(selected));
        if (KeyTaken(key)) {
            ++beeps_;
            fields_ = f_.FieldsShown();
        } else {
            Entry added{0, text, key, selected.IsEmpty() ? 1 : 3, std::nullopt, {}, false};
            if (selected.IsEmpty()) {
                added.selectedImage = 2;
                expected_.push_back(added);
            } else {
                // The parent is drawn as a folder and stays open or closed as it was.
                Entry& parent = EntryOf(selected);
                parent.children.push_back(added);
                parent.image = 1;
                parent.selectedImage = 2;
            }
            ++nodeCount_;
            pushes_ = true;
            const std::string n = std::to_string(nodeCount_);
            fields_ = FieldsOf("New Node" + n, "file" + n + ".html", "Message");
        }
        selection_ = selected;
        checkOpened_ = true;
        if (Chance(50))
            f_.ClickAdd();
        else
            f_.Action("MNnodeAdd")->trigger();
    }

    void Update()
    {
        fieldsWritten_ = true;
        if (Chance(60))
            RandomFields();
        const std::string text = f_.form->TXTtext->text().toStdString();
        const std::string key = EncodeKey(f_.form->TXTurl->text().toStdString(),
                                          f_.form->TXTmessage->text().toStdString(), UpdateKeySpaces);
        const Node selected = Tree().SelectedItem();
        Say("Update " + Name(selected) + " to " + f_.FieldsShown().toStdString());
        fields_ = f_.FieldsShown();
        if (selected.IsEmpty()) {
            ++beeps_;
        } else {
            // The text is set before the key, so a refused key leaves the new text.
            Entry& entry = EntryOf(selected);
            const Entry was{0, entry.text, entry.key, entry.image, entry.selectedImage, {}, entry.expanded};
            entry.text = text;
            if (KeyTaken(key, selected)) {
                ++beeps_;
            } else {
                entry.key = key;
                entry.image = entry.children.empty() ? 3 : 1;
                if (!entry.children.empty())
                    entry.selectedImage = 2;
            }
            pushes_ = Changed(was, entry);
        }
        checkOpened_ = true;
        if (Chance(50))
            f_.ClickUpdate();
        else
            f_.Action("MNnodeUpdate")->trigger();
    }

    // Shift with an arrow key selects several rows, which Delete, a drag and the shaping
    // commands would all act on: the tables of those commands cover that. Here the rows
    // are one again, as a plain click on the current one would leave them.
    void OneRowSelected()
    {
        if (Form().TV->SelectedNodes().size() > 1)
            Form().TV->selectionModel()->select(Form().TV->currentIndex(),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    void Delete()
    {
        OneRowSelected();
        const Node selected = Tree().SelectedItem();
        const int how = Pick(5);
        const bool deletes = how != 4;
        Say(std::string(deletes ? "Delete " : "Another key on ") + Name(selected));
        fields_ = f_.FieldsShown();
        if (deletes && !selected.IsEmpty()) {
            pushes_ = true;
            moment_.top = PathTo(selected);
            moment_.opened = OpenedIn(selected);
            Place place;
            Find(expected_, selected.Id(), place);
            place.siblings->erase(place.siblings->begin() + static_cast<std::ptrdiff_t>(place.at));
            Forget(SubtreeOf(selected));
            selection_ = Node();
        }
        checkOpened_ = true;
        switch (how) {
        case 0: f_.ClickDelete(); break;
        case 1: f_.Action("MNnodeDelete")->trigger(); break;
        case 2: Form().TV_KeyUp(KeyCodeDelete, Pick(8)); break;
        case 3: QTest::keyClick(Form().TV, Qt::Key_Delete); break;
        default: Form().TV_KeyUp(Pick(2) ? KeyCodeInsert : KeyCodeBackspace, 0); break;
        }
    }

    void New()
    {
        Say("New");
        expected_.clear();
        clears_ = true;
        path_.clear();
        // Unsaved changes are asked about first; the fake answers Discard.
        questions_ += Modified() ? 1 : 0;
        fields_ = f_.FieldsShown();
        f_.Action("MNfileNew")->trigger();
    }

    // The release fills the fields from the node selected then: its text, the URL of
    // its key (kept when the key has no "_") and the message.
    void ExpectSyncOn(const Node& node)
    {
        ExpectFieldsOf(node);
        selection_ = node;
    }

    // The fields as node fills them: its text, the URL of its key with each "%5F" shown as
    // "_" (the URL field kept when the key has no "_") and the message.
    void ExpectFieldsOf(const Node& node)
    {
        const std::string key = node.Key();
        shown_ = {node.Text(), key};
        const KeyParts parts = SplitKey(key);
        const QString url = parts.hasUrl ? QString::fromStdString(DecodeKeyUrl(parts.url)) : f_.form->TXTurl->text();
        fields_ = QString::fromStdString(node.Text()) + "|" + url + "|" + QString::fromStdString(std::string(parts.message));
    }

    // The press is Qt's: the left button selects the node under it, unless it lands on
    // the node's expand sign. The release is ours: with a node selected then, the node
    // under the pointer becomes the selected one and fills the fields.
    void ClickOn(const Node& node, const QPoint& at)
    {
        const int kind = Pick(10);
        const Qt::MouseButton button = kind < 7 ? Qt::LeftButton : kind < 9 ? Qt::RightButton : Qt::MiddleButton;
        const char* name = button == Qt::LeftButton ? "left" : button == Qt::RightButton ? "right" : "middle";
        Say(std::string(name) + " click on " + (node.IsEmpty() ? "blank space" : Name(node)));
        const Node selected = Tree().SelectedItem();
        QWidget* viewport = Form().TV->viewport();
        QTest::mousePress(viewport, button, {}, at);
        const Node afterPress = Tree().SelectedItem();
        if (!(afterPress == selected) && !(button == Qt::LeftButton && afterPress == node))
            problem_ = "the press selected " + Name(afterPress);
        const Node under = Form().TV->HitTest(at.x(), at.y());
        if (!afterPress.IsEmpty()) {
            ExpectSyncOn(under.IsEmpty() ? afterPress : under);
        } else {
            fields_ = f_.FieldsShown();
            selection_ = Node();
        }
        if (button == Qt::RightButton)
            ++popups_;
        QTest::mouseRelease(viewport, button, {}, at);
    }

    void Click()
    {
        const Node node = AnyNode();
        if (node.IsEmpty())
            return ClickBlank();
        ClickOn(node, f_.PointOf(node));
    }

    void ClickBlank()
    {
        const QPoint at = f_.BlankSpace();
        // A long tree fills the view: then the point is on a node.
        ClickOn(Form().TV->HitTest(at.x(), at.y()), at);
    }

    void Keys()
    {
        static const Qt::Key kKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
        const Qt::Key key = kKeys[Pick(static_cast<int>(std::size(kKeys)))];
        Say("key " + std::to_string(key) + " on the tree");
        fields_ = f_.FieldsShown();
        QTest::keyClick(Form().TV, key);
    }

    void Copy()
    {
        Say("Copy " + Name(Tree().SelectedItem()));
        copied_ = Tree().SelectedItem();
        f_.Action("MNnodeCopy")->trigger();
    }

    void Paste()
    {
        const Node selected = Tree().SelectedItem();
        const Node copied = Form().CopiedNode();
        Say("paste " + Name(copied) + " as child of " + Name(selected));
        if (!selected.IsEmpty()) {
            const std::string key = copied.IsInTree() ? copied.Key() + std::string(PasteKeySpaces, ' ') : std::string();
            if (!copied.IsInTree() || KeyTaken(key)) {
                ++beeps_;
            } else {
                EntryOf(selected).children.push_back({0, copied.Text(), key, 3, std::nullopt, {}, false});
                pushes_ = true;
            }
        }
        checkOpened_ = true;
        f_.Action("MNnodePaste")->trigger();
    }

    void OverWrite()
    {
        const Node selected = Tree().SelectedItem();
        const Node copied = Form().CopiedNode();
        Say("Over write " + Name(selected) + " with " + Name(copied));
        if (!selected.IsEmpty()) {
            const std::string key = copied.IsInTree() ? copied.Key() + std::string(OverWriteKeySpaces, ' ') : std::string();
            if (!copied.IsInTree() || KeyTaken(key, selected)) {
                ++beeps_;
            } else {
                Entry& entry = EntryOf(selected);
                const Entry was{0, entry.text, entry.key, entry.image, entry.selectedImage, {}, entry.expanded};
                entry.text = copied.Text();
                entry.key = key;
                pushes_ = Changed(was, entry);
            }
        }
        checkOpened_ = true;
        f_.Action("MNnodeOver")->trigger();
    }

    // What a move of dragged onto target does to the expected outline; false when refused.
    bool ExpectMove(const Node& dragged, const Node& target)
    {
        if (dragged.IsEmpty() || target.IsEmpty() || Below(target, dragged)) {
            ++refusedMoves_;
            return false;
        }
        ++moves_;
        Place from;
        Find(expected_, dragged.Id(), from);
        Entry moved = std::move(from.Get());
        from.siblings->erase(from.siblings->begin() + static_cast<std::ptrdiff_t>(from.at));
        Outline wrapper{std::move(moved)};
        Recreate(wrapper);
        EntryOf(target).children.push_back(std::move(wrapper.front()));
        Forget(SubtreeOf(dragged));
        return true;
    }

    // A node of image 1 or 3 is drawn by its shape once a move has changed it: a root or a
    // node with children as a folder (1, 2), any other as a page (3, none).
    static void FitImages(Entry& entry, bool root)
    {
        const bool folder = root || !entry.children.empty();
        if (folder && entry.image == 3) {
            entry.image = 1;
            entry.selectedImage = 2;
        } else if (!folder && entry.image == 1) {
            entry.image = 3;
            entry.selectedImage.reset();
        }
    }

    static void Renew(Outline& outline)
    {
        for (Entry& entry : outline) {
            entry.id = 0;
            Renew(entry.children);
        }
    }

    // Move Up or Down, Indent, Outdent or Duplicate on the selected node, from its menu
    // entry or its keys. The moved nodes are new ones with their state kept; a node that
    // gains or loses its children is drawn by its shape; a copy's keys are made free. The
    // entry is enabled exactly where the node has the room to move: a disabled one and its
    // keys do nothing, and the command, reached all the same, beeps.
    void Shape()
    {
        static const char* const kNames[] = {"Move Up", "Move Down", "Indent", "Outdent", "Duplicate"};
        const int which = Pick(5);
        // The keys need the focus in the tree, which makes its first row current when
        // none is: that happens first.
        const bool byKeys = Chance(50);
        if (byKeys) {
            Form().TV->setFocus();
            moment_.selected = PathTo(Tree().SelectedItem());
        }
        OneRowSelected();
        const Node node = Tree().SelectedItem();
        Say(std::string(kNames[which]) + " " + Name(node));
        static const char* const kEntries[] = {"MNnodeMoveUp", "MNnodeMoveDown", "MNnodeIndent", "MNnodeOutdent",
                                               "MNnodeDuplicate"};
        static void (Form1::*const kCommands[])() = {&Form1::MoveUp, &Form1::MoveDown, &Form1::Indent, &Form1::Outdent,
                                                      &Form1::Duplicate};
        QAction* entry = f_.Action(kEntries[which]);
        const auto run = [&] {
            if (byKeys)
                QTest::keySequence(f_.form.get(), entry->shortcut());
            else
                entry->trigger();
        };
        fields_ = f_.FieldsShown();
        const Node parent = node.IsEmpty() ? Node() : node.Parent();
        const Node previous = node.IsEmpty() || node.Row() == 0 ? Node()
                            : parent.IsEmpty()                  ? Tree().Nodes().RootAt(node.Row() - 1)
                                                                : parent.ChildAt(node.Row() - 1);
        const bool can = !node.IsEmpty()
            && std::array{node.Row() > 0, !node.Next().IsEmpty(), node.Row() > 0, !parent.IsEmpty(), true}[which];
        if (entry->isEnabled() != can)
            problem_ = std::string(kNames[which]) + " is " + (can ? "disabled" : "enabled") + " on " + Name(node);
        if (!can) {
            if (Chance(50))
                return run();
            ++beeps_;
            action_ += ", by the command itself";
            return (Form().*kCommands[which])();
        }
        Place from;
        Find(expected_, node.Id(), from);
        pushes_ = true;
        ExpectFieldsOf(node);
        if (which == 4) {
            Outline copy{from.Get()};
            Renew(copy);
            std::set<std::string> taken;
            FreeKeys(copy, taken);
            from.siblings->insert(from.siblings->begin() + static_cast<std::ptrdiff_t>(from.at) + 1,
                                  std::move(copy.front()));
            lineDrop_ = {parent, node.Row() + 1};
            copyOf_ = PathTo(node);
            return run();
        }
        moment_.top = PathTo(node);
        moment_.opened = OpenedIn(node);
        Outline moved{std::move(from.Get())};
        from.siblings->erase(from.siblings->begin() + static_cast<std::ptrdiff_t>(from.at));
        Renew(moved);
        Forget(SubtreeOf(node));
        const std::size_t at = from.at;
        if (which == 0 || which == 1) {
            const std::size_t to = which == 0 ? at - 1 : at + 1;
            from.siblings->insert(from.siblings->begin() + static_cast<std::ptrdiff_t>(to), std::move(moved.front()));
            lineDrop_ = {parent, static_cast<std::int32_t>(to)};
        } else if (which == 2) {
            Entry& into = (*from.siblings)[at - 1];
            FitImages(moved.front(), false);
            into.children.push_back(std::move(moved.front()));
            FitImages(into, parent.IsEmpty());
            lineDrop_ = {previous, previous.Children()};
        } else {
            Place up;
            Find(expected_, parent.Id(), up);
            FitImages(up.Get(), parent.Parent().IsEmpty());
            FitImages(moved.front(), parent.Parent().IsEmpty());
            up.siblings->insert(up.siblings->begin() + static_cast<std::ptrdiff_t>(up.at) + 1, std::move(moved.front()));
            lineDrop_ = {parent.Parent(), parent.Row() + 1};
        }
        run();
    }

    // Add Sibling (right below the selected node among its siblings, or the last root with
    // none selected) or Add Root, from the fields as Add takes them: the new node is
    // selected, the fields offer the next one, and the parent is drawn by its shape.
    void AddBeside()
    {
        fieldsWritten_ = true;
        ChooseFields();
        const std::string text = f_.form->TXTtext->text().toStdString();
        const std::string url = f_.form->TXTurl->text().toStdString();
        const std::string message = f_.form->TXTmessage->text().toStdString();
        const Node selected = Tree().SelectedItem();
        const bool asRoot = Chance(30);
        const std::string key = EncodeKey(url, message, AddKeySpaces);
        Say(std::string(asRoot ? "Add Root " : "Add Sibling ") + FieldsOf(text, url, message).toStdString() + " by "
            + Name(selected));
        if (KeyTaken(key)) {
            ++beeps_;
            fields_ = f_.FieldsShown();
        } else {
            const Node parent = asRoot || selected.IsEmpty() ? Node() : selected.Parent();
            Entry added{0, text, key, parent.IsEmpty() ? 1 : 3, std::nullopt, {}, false};
            if (parent.IsEmpty())
                added.selectedImage = 2;
            if (asRoot || selected.IsEmpty()) {
                expected_.push_back(added);
            } else {
                Place place;
                Find(expected_, selected.Id(), place);
                place.siblings->insert(place.siblings->begin() + static_cast<std::ptrdiff_t>(place.at) + 1, added);
                if (!parent.IsEmpty())
                    FitImages(EntryOf(parent), parent.Parent().IsEmpty());
            }
            ++nodeCount_;
            pushes_ = true;
        }
        (asRoot ? f_.Action("MNnodeAddRoot") : f_.Action("MNnodeAddSibling"))->trigger();
        // The new node, once selected, filled the fields; then they offered the next one.
        if (pushes_) {
            const std::string n = std::to_string(nodeCount_);
            fields_ = FieldsOf("New Node" + n, "file" + n + ".html", "Message");
        }
    }

    // A new text typed into the selected node's row: the key stays, the fields show it.
    void Rename()
    {
        const Node node = Tree().SelectedItem();
        const std::string text = RandomField(random_, backslashes_);
        Say("Rename " + Name(node) + " to " + text);
        fields_ = f_.FieldsShown();
        // With nothing selected the entry is disabled and does nothing.
        if (node.IsEmpty()) {
            QAction* rename = f_.Action("MNnodeRename");
            if (rename->isEnabled())
                problem_ = "Rename is enabled with no node selected";
            return rename->trigger();
        }
        Entry& entry = EntryOf(node);
        pushes_ = entry.text != text;
        entry.text = text;
        ExpectFieldsOf(node);
        fields_ = QString::fromStdString(text) + fields_->mid(fields_->indexOf('|'));
        selection_ = node;
        checkOpened_ = true;
        Form().RenameNode(node, QString::fromStdString(text));
    }

    // Each key of a copy, in pre-order, with one more space, and more while a node of the
    // tree or an earlier copy has it or would meet it in a tree file.
    void FreeKeys(Outline& outline, std::set<std::string>& taken)
    {
        const auto asSaved = [](std::string text) {
            std::replace(text.begin(), text.end(), '\\', '/');
            return text;
        };
        for (Entry& entry : outline) {
            do
                entry.key += ' ';
            while (KeyTaken(entry.key) || taken.count(asSaved(entry.key)));
            taken.insert(asSaved(entry.key));
            FreeKeys(entry.children, taken);
        }
    }

    // What a drop before or after a row, or after the last root, does to the expected
    // outline; false when it moves nothing. The moved nodes are new ones that keep their
    // state; the old parent and the moved top are drawn by their shape.
    bool ExpectLineMove(const Node& dragged, const DropSpot& spot)
    {
        if (dragged.IsEmpty())
            return false;
        Node parent;
        std::int32_t row = Tree().Nodes().RootCount();
        if (!spot.node.IsEmpty()) {
            parent = spot.node.Parent();
            row = spot.node.Row() + (spot.place == DropPlace::After ? 1 : 0);
        }
        if (!parent.IsEmpty() && Below(parent, dragged))
            return false;
        const Node oldParent = dragged.Parent();
        if (oldParent == parent && dragged.Row() < row)
            --row;
        if (oldParent == parent && dragged.Row() == row)
            return false;
        ++moves_;
        Place from;
        Find(expected_, dragged.Id(), from);
        Outline wrapper{std::move(from.Get())};
        from.siblings->erase(from.siblings->begin() + static_cast<std::ptrdiff_t>(from.at));
        Renew(wrapper);
        FitImages(wrapper.front(), parent.IsEmpty());
        if (!oldParent.IsEmpty())
            FitImages(EntryOf(oldParent), oldParent.Parent().IsEmpty());
        Outline& siblings = parent.IsEmpty() ? expected_ : EntryOf(parent).children;
        siblings.insert(siblings.begin() + row, std::move(wrapper.front()));
        Forget(SubtreeOf(dragged));
        moment_.top = PathTo(dragged);
        moment_.opened = OpenedIn(dragged);
        lineDrop_ = {parent, row};
        return true;
    }

    void DragAndDrop()
    {
        OneRowSelected();
        const Node dragged = AnyNode();
        if (Tree().Nodes().Count() < 2)
            return Click();
        const int kind = Pick(10);
        Node aim = kind < 2 ? dragged : kind < 4 ? InSubtree(dragged) : kind < 5 ? Node() : AnyNode();
        const QPoint press = f_.PointOf(dragged);
        Form().TV_MouseDown(ButtonLeft, 0, press.x(), press.y());
        // The node pressed on: in a deep tree the one aimed at may lie beyond the view's edge.
        const Node pressed = Form().DragNode();
        const QPoint drop = aim.IsEmpty() ? f_.BlankSpace() : f_.PointOf(aim);
        const DropSpot spot = Form().TV->DropSpotAt(drop.x(), drop.y());
        if (spot.place != DropPlace::Onto && spot.place != DropPlace::Nowhere) {
            Say("drag " + Name(pressed) + (spot.place == DropPlace::Before ? " before " : " after ")
                + (spot.node.IsEmpty() ? "the last root" : Name(spot.node)));
            fields_ = f_.FieldsShown();
            pushes_ = ExpectLineMove(pressed, spot);
            Form().TV_DragOver(Form().TV, drop.x(), drop.y(), 2);
            Form().TV_DragDrop(Form().TV, drop.x(), drop.y());
            return;
        }
        const Node target = Form().TV->HitTest(drop.x(), drop.y());
        Say("drag " + Name(pressed) + " onto " + (target.IsEmpty() ? "blank space" : Name(target)));
        fields_ = f_.FieldsShown();
        pushes_ = ExpectMove(pressed, target);
        if (pushes_) {
            // The subtree an undo brings back with its nodes open as now; the drop target
            // stays, and the redo's subtree is its last child.
            moment_.top = PathTo(pressed);
            moment_.opened = OpenedIn(pressed);
            dropTarget_ = target;
        }
        Form().TV_DragOver(Form().TV, drop.x(), drop.y(), 2);
        Form().TV_DragDrop(Form().TV, drop.x(), drop.y());
    }

    void Move()
    {
        const Node dragged = AnyHandle();
        const Node target = AnyHandle();
        Say("MoveNode " + Name(dragged) + " onto " + Name(target));
        const bool live = dragged.IsInTree() && target.IsInTree();
        const bool moves = live && ExpectMove(dragged, target);
        // An empty or removed node fails, which the error tells, with no box; a refused
        // move leaves the error as it was.
        FileError error;
        if (MoveNode(Tree(), dragged, target, error) != moves)
            problem_ = std::string("MoveNode gave ") + (moves ? "false" : "true");
        else if ((error.number != 0) == live)
            problem_ = live ? "MoveNode of live nodes gave the error " + std::to_string(error.number) + ": "
                                  + error.description
                            : std::string("MoveNode of a node not in the tree gave no error");
        // A move behind the window's back, as no user can make one, pushes no step, and
        // the steps before it would find their nodes by rows that no longer hold them.
        if (moves) {
            History().Clear();
            clears_ = true;
        }
    }

    void SaveAndLoad()
    {
        const std::string path = folder_ + "/stress.tv";
        Say("Save and Load " + path);
        // The file holds "\" as "/"; Add, Update and paste keep keys apart that way too.
        const std::vector<NodeRecord> saved = AsSaved(RecordsOf(expected_));
        if (saved.empty())
            ++boxes_; // an empty tree saves as an empty file, which is no tree file
        std::set<std::string> keys;
        for (const NodeRecord& record : saved)
            if (!record.key.empty() && !keys.insert(record.key).second)
                problem_ = "two keys meet in the tree file: " + record.key;
        expected_ = OutlineOfRecords(saved);
        clears_ = !saved.empty(); // only a load that succeeds begins a history of its own
        ++loads_;
        Forget(before_);
        fields_ = f_.FieldsShown();
        f_.dialog.answers = {path};
        f_.Action("MNfileSave")->trigger();
        // Saved: the document names the file and is clean where it stands, so the load
        // asks nothing; a load that fails leaves it so.
        const OutlineDocument& document = Form().Document();
        if (!document.History().IsClean() || document.Path() != path)
            problem_ = "after the save the document is " + std::string(document.IsModified() ? "modified" : "clean")
                + " at " + Quote(document.Path());
        cleanAt_ = done_;
        path_ = path;
        f_.dialog.answers = {path};
        f_.Action("MNfileLoad")->trigger();
    }

    void LoadNothing()
    {
        const std::string path = Chance(50) ? folder_ + "/missing.tv" : folder_;
        Say("Load " + path + ", which is no tree file");
        ++boxes_;
        questions_ += Modified() ? 1 : 0;
        fields_ = f_.FieldsShown();
        f_.dialog.answers = {path};
        Form().LoadDocument();
    }

    void Export()
    {
        const std::string path = folder_ + "/menu.txt";
        Say("Save for Ovrel use " + path);
        fields_ = f_.FieldsShown();
        f_.dialog.answers = {path};
        f_.Action("MNfileOvrel")->trigger();
        if (ReadBytes(path).toStdString() != MemoryExport(Tree()))
            problem_ = "the exported file is not the menu script of the tree";
    }

    void Hover()
    {
        const Node node = AnyNode();
        Say("hover over " + Name(node) + " until the timer ticks");
        fields_ = f_.FieldsShown();
        if (node.IsEmpty())
            return;
        const QPoint at = f_.PointOf(node);
        Form().TV_DragOver(Form().TV, at.x(), at.y(), 2);
        Form().TimerOpenNode_Timer();
    }

    // Edit, Undo: back to the outline and selection the last step found; with nothing
    // to undo, the disabled entry changes nothing.
    void Undo()
    {
        StartStreak(&Stress::Undo);
        const bool possible = done_ > 0;
        if (possible) {
            --done_;
            ++undos_;
            undoneMoves_ += steps_[done_].before.top.empty() || steps_[done_].after.top.empty() ? 0 : 1;
            Say("Undo of " + steps_[done_].action);
            Restore(steps_[done_].before);
        } else {
            ++idleUndos_;
            Say("Undo, with nothing to undo");
            selection_ = Tree().SelectedItem();
        }
        fields_ = f_.FieldsShown();
        TakeStep(true, possible, done_ + (possible ? 1 : 0));
        ForgetThoseGone();
    }

    // Edit, Redo: on to the outline and selection the next step made.
    void Redo()
    {
        StartStreak(&Stress::Redo);
        const bool possible = done_ < steps_.size();
        if (possible) {
            ++redos_;
            StepDone& step = steps_[done_];
            redoneMoves_ += step.after.top.empty() ? 0 : 1;
            Say("Redo of " + step.action);
            // The redo runs the step on the outline as it is now, open where the author
            // left it since.
            if (!step.before.top.empty())
                step.before.opened = OpenedIn(NodeAtPath(Tree(), step.before.top));
            if (!step.after.top.empty())
                step.after.opened = OpenedDue(step, Tree());
            Restore(step.after);
            ++done_;
        } else {
            ++idleRedos_;
            Say("Redo, with nothing to redo");
            selection_ = Tree().SelectedItem();
        }
        fields_ = f_.FieldsShown();
        TakeStep(false, possible, steps_.size() - done_ + (possible ? 1 : 0));
        ForgetThoseGone();
    }

    // An undo (back) or a redo, with steps steps to take that way before it: from the
    // Edit menu, whose entry is enabled exactly while the document has a step to take and
    // is named after it, or on the document itself, which gives back the outline and the
    // selection as the menu does. Only the menu then fills the fields from the selected
    // node; on the document they change only where the selection moves.
    void TakeStep(bool back, bool possible, std::size_t steps)
    {
        const UndoHistory& history = History();
        const std::string verb = back ? "Undo" : "Redo";
        const std::string way = back ? "undo" : "redo";
        QAction* entry = f_.Action(back ? "MNeditUndo" : "MNeditRedo");
        const bool can = back ? history.CanUndo() : history.CanRedo();
        const QString named = QString::fromStdString(
            verb + (possible ? " " + (back ? history.UndoText() : history.RedoText()) : std::string()));
        if (entry->isEnabled() != possible)
            problem_ = verb + " is " + (possible ? "disabled" : "enabled") + " with " + std::to_string(steps)
                + " steps to " + way;
        else if (can != possible)
            problem_ = "the document can" + std::string(can ? "" : "not") + " " + way + " with " + std::to_string(steps)
                + " steps to " + way;
        else if (AsRead(entry->text()) != named)
            problem_ = "the " + verb + " entry reads " + Quote(AsRead(entry->text()).toStdString()) + ", not "
                + Quote(named.toStdString());
        if (Chance(50)) {
            entry->trigger();
            if (possible && !Tree().SelectedItem().IsEmpty())
                ExpectFieldsOf(Tree().SelectedItem());
            return;
        }
        action_ += ", on the document";
        ++onDocument_;
        // With nothing to take, the document does nothing and says so by true, too.
        if (!(back ? Form().Document().Undo() : Form().Document().Redo()) && problem_.empty())
            problem_ = "the document's " + verb + " failed and dropped its step";
    }

    // The nodes an undo or a redo took out, for MoveNode's stale handles: the nodes it
    // brings back are new ones.
    void ForgetThoseGone()
    {
        std::vector<Node> gone;
        std::copy_if(before_.begin(), before_.end(), std::back_inserter(gone),
                     [](const Node& node) { return !node.IsInTree(); });
        Forget(gone);
    }

    void StartStreak(void (Stress::*action)())
    {
        if (streak_ == 0 && Chance(25)) {
            streak_ = 1 + Pick(8);
            streakAction_ = action;
        }
    }

    void Restore(const Moment& moment)
    {
        restores_ = moment;
        expected_ = OutlineOfRecords(moment.records);
    }

    static bool Changed(const Entry& was, const Entry& now)
    {
        return was.text != now.text || was.key != now.key || was.image != now.image
            || was.selectedImage != now.selectedImage;
    }

    // ---- Checks -------------------------------------------------------------------

    // The fields show the selected node again once its text or key changed, unless the
    // action wrote them from the fields.
    void FollowSelectedNode()
    {
        const Node selected = Tree().SelectedItem();
        const bool written = std::exchange(fieldsWritten_, false);
        if (selected.IsEmpty() || !selected.IsInTree())
            return;
        if (written)
            shown_ = {selected.Text(), selected.Key()};
        else if (shown_ != std::pair(selected.Text(), selected.Key()))
            ExpectFieldsOf(selected);
    }

    std::string Check()
    {
        FollowSelectedNode();
        log_.push_back(action_);
        largest_ = std::max(largest_, Tree().Nodes().Count());
        if (log_.size() > 12)
            log_.pop_front();
        if (!problem_.empty())
            return problem_;
        if (QTest::currentTestFailed())
            return "the item model tester found the view's model broken";
        if (auto problem = TreeProblem(Tree()); !problem.empty())
            return problem;
        if (auto problem = IndexProblem(); !problem.empty())
            return problem;

        const std::vector<NodeRecord> records = Records(Tree());
        const std::vector<NodeRecord> wanted = RecordsOf(expected_);
        if (records.size() != wanted.size())
            return "the node count went from " + std::to_string(before_.size()) + " to " + std::to_string(records.size())
                + " where " + std::to_string(wanted.size()) + " was due";
        if (records != wanted)
            return "the tree is\n  " + RecordsText(records) + "\nwhere this was due:\n  " + RecordsText(wanted);
        if (f_.toolkit.beeps != beeps_)
            return std::to_string(f_.toolkit.beeps - beeps_) + " more beeps than due";
        if (f_.toolkit.boxes.size() != boxes_)
            return "the failure box was shown " + std::to_string(f_.toolkit.boxes.size()) + " times, not "
                + std::to_string(boxes_) + (f_.toolkit.boxes.empty() ? "" : ": " + f_.toolkit.boxes.back().text);
        if (f_.toolkit.popups.size() != popups_)
            return "the Node menu popped up where it should not, or not where it should";
        if (Form().NodeCount() != nodeCount_)
            return "NodeCount is " + std::to_string(Form().NodeCount()) + ", not " + std::to_string(nodeCount_);
        if (fields_ && f_.FieldsShown() != *fields_)
            return "the fields show " + f_.FieldsShown().toStdString() + ", not " + fields_->toStdString();
        if (selection_ && !(Tree().SelectedItem() == *selection_))
            return "the selection is " + Name(Tree().SelectedItem()) + ", not " + Name(*selection_);
        if (copied_ && !(Form().CopiedNode() == *copied_))
            return "the copied node is " + Name(Form().CopiedNode()) + ", not " + Name(*copied_);
        if (!Tree().DropHighlight().IsEmpty() && !Tree().DropHighlight().IsInTree())
            return "the drop highlight names a node that left the tree";
        if (checkOpened_) {
            if (const std::vector<bool> opened = OpenedOf(Tree()), due = OpenedOf(expected_); opened != due)
                return "the nodes open are " + OpenedText(opened) + ", not " + OpenedText(due);
        }
        if (const std::size_t asked = f_.toolkit.unsavedQuestions.size(); asked != questions_)
            return "the window has asked about unsaved changes " + std::to_string(asked) + " times, not "
                + std::to_string(questions_);
        if (auto problem = StackProblem(records); !problem.empty())
            return problem;
        if (auto problem = CleanProblem(); !problem.empty())
            return problem;

        if (auto problem = RoundTripProblem(records); !problem.empty())
            return problem;
        const std::string script = MemoryExport(Tree());
        if (MemoryExport(Tree()) != script)
            return "two exports of the same tree differ";
        if (std::count(script.begin(), script.end(), '\n') != static_cast<std::ptrdiff_t>(records.size()) + 2)
            return "the export does not hold two header lines and one line per node";
        if (Records(Tree()) != records)
            return "the save or the export changed the tree";

        const TreeModel& model = Form().TV->Model();
        const Node first = Tree().Nodes().RootCount() > 0 ? Tree().Nodes().RootAt(0) : Node();
        if (auto problem = ViewProblem(model, {}, first, Tree().Nodes().RootCount()); !problem.empty())
            return problem;
        if (!(model.NodeAt(Form().TV->currentIndex()) == Tree().SelectedItem()))
            return "the view's current node is not the tree's selected node";
        return {};
    }

    // The document's undo history holds the steps the test counted, at the place it
    // counted: one more for each action that changed the outline, none for any other. An
    // undo or a redo gave back the selection of its step and, for a delete or a move, the
    // nodes of the subtree open as they were.
    std::string StackProblem(const std::vector<NodeRecord>& records)
    {
        const UndoHistory& history = History();
        if (!pushes_ && !clears_ && !restores_
            && (static_cast<std::size_t>(history.Count()) != countBefore_
                || static_cast<std::size_t>(history.Index()) != indexBefore_))
            return records == moment_.records ? "the action changed nothing but pushed a step"
                                              : "the action changed the undo history where no step was due";
        if (clears_) {
            steps_.clear();
            done_ = 0;
            cleanAt_ = 0;
        }
        if (pushes_) {
            StepDone step{action_, std::move(moment_), {records, PathTo(Tree().SelectedItem()), {}, {}},
                          StepDone::Opens::Kept, {}};
            Moment& after = step.after;
            if (dropTarget_) {
                after.top = PathTo(*dropTarget_);
                after.top.push_back(dropTarget_->Children() - 1);
                after.opened = OpenedIn(NodeAtPath(Tree(), after.top));
                step.opens = StepDone::Opens::Collapsed;
            }
            if (lineDrop_) {
                after.top = PathTo(lineDrop_->first);
                after.top.push_back(lineDrop_->second);
                after.opened = OpenedIn(NodeAtPath(Tree(), after.top));
                if (copyOf_) {
                    step.opens = StepDone::Opens::CopyOf;
                    step.source = *copyOf_;
                }
            }
            if (!after.top.empty()) {
                if (const std::vector<bool> due = Revealing(OpenedDue(step, Tree()), Tree(), after.top, after.selected);
                    after.opened != due)
                    return "the nodes open from " + PathText(after.top) + " are " + OpenedText(after.opened) + ", not "
                        + OpenedText(due);
            }
            dropped_ += static_cast<int>(steps_.size() - done_);
            // The clean place among the steps dropped is no place any more.
            if (cleanAt_ && *cleanAt_ > done_)
                cleanAt_.reset();
            steps_.resize(done_);
            steps_.push_back(std::move(step));
            ++done_;
            deepest_ = std::max(deepest_, steps_.size());
        }
        const auto count = static_cast<std::size_t>(history.Count());
        const auto index = static_cast<std::size_t>(history.Index());
        if (count != steps_.size() || index != done_)
            return "the undo history holds " + std::to_string(count) + " steps with " + std::to_string(index)
                + " done, not " + std::to_string(steps_.size()) + " with " + std::to_string(done_);
        if (!restores_)
            return {};
        const std::string what = action_.substr(0, 4);
        if (const Path selected = PathTo(Tree().SelectedItem()); selected != restores_->selected)
            return "after the " + what + " the selection is " + PathText(selected) + ", not "
                + PathText(restores_->selected);
        if (!restores_->top.empty()) {
            const Node top = NodeAtPath(Tree(), restores_->top);
            if (top.IsEmpty())
                return "after the " + what + " no node stands at " + PathText(restores_->top);
            const std::vector<bool> due = Revealing(restores_->opened, Tree(), restores_->top, restores_->selected);
            if (const std::vector<bool> opened = OpenedIn(top); opened != due)
                return "after the " + what + " the nodes open from " + PathText(restores_->top) + " are "
                    + OpenedText(opened) + ", not " + OpenedText(due);
        }
        return {};
    }

    // The document is clean exactly at the step where the test last saw the outline saved
    // or loaded (or emptied), the window's title marks it modified everywhere else, and
    // the document names the file last saved or loaded.
    std::string CleanProblem()
    {
        const bool modified = Modified();
        if (History().IsClean() == modified || Form().Document().IsModified() != modified)
            return std::string("the document is ") + (modified ? "clean" : "modified") + " at step "
                + std::to_string(done_) + ", where it is due clean "
                + (cleanAt_ ? "at step " + std::to_string(*cleanAt_) + " only" : std::string("nowhere"));
        if (Form().isWindowModified() != modified)
            return std::string("the window's title ") + (modified ? "has no" : "has the") + " modified marker";
        if (Form().Document().Path() != path_)
            return "the document names " + Quote(Form().Document().Path()) + ", not " + Quote(path_);
        return {};
    }

    // Nodes that stay keep their order at the front; the nodes added come after them. An
    // undo or a redo keeps to this too: what it puts back are new nodes at the last
    // indexes, and what it takes out leaves the others in their order.
    std::string IndexProblem()
    {
        std::set<std::uint64_t> earlier;
        std::size_t survivors = 0;
        for (const Node& node : before_) {
            // A load makes a tree of its own, whose ids may repeat those of the nodes gone.
            if (!node.IsInTree())
                continue;
            earlier.insert(node.Id());
            ++survivors;
            if (node.Index() != static_cast<std::int32_t>(survivors))
                return Name(node) + " should be at index " + std::to_string(survivors);
        }
        for (std::int32_t i = static_cast<std::int32_t>(survivors) + 1; i <= Tree().Nodes().Count(); ++i)
            if (earlier.count(Tree().Nodes().Item(i).Id()) > 0)
                return "a node that was there before stands after the new ones, at " + std::to_string(i);
        return {};
    }

    // A save of the tree loads back as the same tree, bar "\" and missing selected images.
    std::string RoundTripProblem(const std::vector<NodeRecord>& records)
    {
        std::string bytes;
        auto writer = MemoryWriter(bytes);
        FileError error;
        if (MOD_tv::SaveTreeTo(Tree(), *writer, &error) != 0)
            return "the save failed: " + error.description;
        TreeControl loaded;
        auto reader = MemoryReader(bytes);
        const std::int32_t result = MOD_tv::LoadTreeFrom(loaded, *reader, &error);
        const std::vector<NodeRecord> saved = AsSaved(records);
        if (records.empty())
            return result == static_cast<std::int32_t>(FailureCode::EmptyTreeFile) ? "" : "an empty save loaded";
        if (!KeysUnique(saved))
            return result == static_cast<std::int32_t>(FailureCode::DuplicateKey)
                ? ""
                : "keys that meet in the file did not stop the load";
        if (result != 0)
            return "the saved tree does not load: " + error.description;
        if (Records(loaded) != saved)
            return "the saved tree loads as\n  " + RecordsText(Records(loaded)) + "\nnot as\n  " + RecordsText(saved);
        return {};
    }

    Form1Fixture f_;
    std::mt19937 random_;
    bool backslashes_;
    std::string folder_;
    QAbstractItemModelTester tester_;

    std::deque<std::string> log_;
    std::vector<QString> used_;
    std::vector<Node> gone_;
    int moves_ = 0;
    int refusedMoves_ = 0;
    int loads_ = 0;
    int checkpoints_ = 0;
    int unordered_ = 0;
    std::int32_t largest_ = 0;

    // What the action under way is due to leave.
    std::string action_;
    std::string problem_;
    Outline expected_;
    Entry scratch_;
    int beeps_ = 0;
    std::size_t boxes_ = 0;
    std::size_t popups_ = 0;
    std::int32_t nodeCount_ = 0;
    std::optional<QString> fields_;
    // The selected node's text and key as the fields last showed them, and whether the
    // action wrote the fields' values into the node (Add, Update), which keeps the fields.
    std::pair<std::string, std::string> shown_;
    bool fieldsWritten_ = false;
    std::optional<Node> selection_;
    std::optional<Node> copied_;
    std::vector<Node> before_;

    // The undo history as the test counts it: every step pushed since the last clear, the
    // first done_ of them done, the rest to redo.
    std::vector<StepDone> steps_;
    std::size_t done_ = 0;
    // The action under way: the outline it found, whether it pushes a step or clears the
    // history, and for an undo or a redo the outline it must give back.
    Moment moment_;
    bool pushes_ = false;
    bool clears_ = false;
    std::size_t countBefore_ = 0;
    std::size_t indexBefore_ = 0;
    std::optional<Node> dropTarget_;
    // The parent and row of a drop in a line, for the redo's place; for a Duplicate, the
    // place of the node copied.
    std::optional<std::pair<Node, std::int32_t>> lineDrop_;
    std::optional<Path> copyOf_;
    std::optional<Moment> restores_;
    // The step where the outline is as last saved or loaded, none when the step is gone;
    // the file the document is due to name; the questions about unsaved changes due so far;
    // whether the action says which nodes it leaves open.
    std::optional<std::size_t> cleanAt_ = 0;
    std::string path_;
    std::size_t questions_ = 0;
    bool checkOpened_ = false;
    int streak_ = 0;
    void (Stress::*streakAction_)() = nullptr;
    int undos_ = 0;
    int redos_ = 0;
    int undoneMoves_ = 0;
    int redoneMoves_ = 0;
    int idleUndos_ = 0;
    int idleRedos_ = 0;
    int onDocument_ = 0;
    int dropped_ = 0;
    std::size_t deepest_ = 0;
};

std::vector<std::uint32_t> Seeds()
{
    const QString given = qEnvironmentVariable("RAMURE_STRESS_SEED");
    if (given.isEmpty())
        return {1, 2, 3, 20240607};
    std::vector<std::uint32_t> seeds;
    for (const QString& seed : given.split(',', Qt::SkipEmptyParts))
        seeds.push_back(seed.trimmed().toUInt());
    return seeds;
}

int Actions()
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("RAMURE_STRESS_ACTIONS", &ok);
    return ok && given > 0 ? given : 1200;
}

} // namespace

class TestForm1Stress : public QObject {
    Q_OBJECT
private slots:
    void randomUserActionsKeepTheTreeWhole_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<bool>("backslashes");
        for (std::uint32_t seed : Seeds()) {
            QTest::newRow(qPrintable("seed " + QString::number(seed))) << uint(seed) << true;
            QTest::newRow(qPrintable("seed " + QString::number(seed) + " without backslashes")) << uint(seed) << false;
        }
    }
    void randomUserActionsKeepTheTreeWhole()
    {
        QFETCH(uint, seed);
        QFETCH(bool, backslashes);
        QTemporaryDir dir;
        Stress stress(seed, backslashes, dir.path());
        const int actions = Actions();
        for (int n = 1; n <= actions; ++n) {
            std::string problem = stress.Step();
            if (problem.empty() && (n % 300 == 0 || n == actions))
                problem = stress.CheckpointProblem();
            if (problem.empty())
                continue;
            std::string message = "seed " + std::to_string(seed) + (backslashes ? "" : " without backslashes")
                + ", action " + std::to_string(n) + ": " + problem + "\nlast actions:";
            for (const std::string& action : stress.Log())
                message += "\n  " + action;
            message += "\nreplay: RAMURE_STRESS_SEED=" + std::to_string(seed) + " RAMURE_STRESS_ACTIONS=" + std::to_string(n);
            QFAIL(message.c_str());
        }
        qInfo("seed %u%s: %d actions, %s", seed, backslashes ? "" : " without backslashes", actions,
              stress.Summary().c_str());
    }
};

QTEST_MAIN(TestForm1Stress)
#include "test_form1_stress.moc"
