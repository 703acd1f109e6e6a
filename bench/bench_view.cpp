// Scale and speed of the editor's window, on Qt's offscreen platform: opening a tree
// file until the tree view has laid out its rows, expanding every node, and a drag
// move of a tenth of the tree, each beside the load alone in the same run.

#include "bench_support.h"
#include "bench_window_main.h"
#include "dragdrop/mod_dragdroptv.h"
#include "editor/form1.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace ramure;
using namespace ramure::bench;

class BenchDialog : public CommonDialog {
public:
    void ShowOpen() override {}
    void ShowSave() override {}
    void ShowFolder() override {}
};

// Runs the events the toolkit is asked to run, as the real one does; a failure box is a fault.
struct BenchToolkit : AbortingToolkit, MenuPopup {
    int beeps = 0;
    void Beep() override { ++beeps; }
    void DoEvents() override { QCoreApplication::processEvents(); }
    void Popup(QMenu&, const QPoint&) override {}
};

// Lets every queued event run, the view's delayed layout and its painting included.
void Settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// The press on node that begins a drag gesture, untimed. The press needs the node's row
// on screen: the levels the scroll opened to show it are closed again after it, so the
// drop finds the tree as it was.
void PressOn(Form1& form, const Node& node)
{
    std::vector<Node> opened;
    for (Node up = node.Parent(); !up.IsEmpty(); up = up.Parent())
        if (!up.Expanded())
            opened.push_back(up);
    form.TV->scrollTo(form.TV->Model().IndexOf(node));
    Settle();
    const QPoint at = form.TV->PointOf(node);
    form.TV_MouseDown(ButtonLeft, 0, at.x(), at.y());
    for (const Node& up : opened)
        up.SetExpanded(false);
    Settle();
    if (!(form.DragNode() == node)) {
        std::fprintf(stderr, "the press picked another node\n");
        std::exit(1);
    }
}

// A shown editor window with an empty tree.
struct Window {
    BenchToolkit toolkit;
    BenchDialog dialog;
    std::unique_ptr<Form1> form;

    Window()
    {
        form = std::make_unique<Form1>(toolkit, toolkit, dialog);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            std::fprintf(stderr, "the window was not exposed\n");
        Settle();
    }
    TreeControl& Tree() { return form->TV->Document(); }
    void Load(const std::string& path)
    {
        if (!form->LoadDocumentFrom(path))
            std::exit(1);
    }
    // True when the view has rows laid out where the first root is drawn.
    bool ShowsRows() const
    {
        const QModelIndex first = form->TV->model()->index(0, 0);
        return first.isValid() && form->TV->indexAt(form->TV->visualRect(first).center()) == first;
    }
};

// The load alone, into a new tree with no view: what the window is held against.
void LoadAlone(benchmark::State& state)
{
    const std::string path = TreeFileFor(state.range(0));
    EachIntoNewTree(state, [&](TreeControl& tree) { LoadOrDie(tree, path); });
    state.counters["per_node"] = TimePerNode(state, state.range(0));
}
BENCHMARK(LoadAlone)->Apply(AllSizes);

// File, Load in a new window: from the start of the load until the rows are laid out
// and painted. Making and dropping the window is untimed.
void OpenInWindow(benchmark::State& state)
{
    const std::string path = TreeFileFor(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        window->Load(path);
        Settle();
        if (!window->ShowsRows()) {
            state.SkipWithError("no rows laid out");
            break;
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["per_node"] = TimePerNode(state, state.range(0));
}
BENCHMARK(OpenInWindow)->Apply(AllSizes);

// The view's own expand-all, which the document follows, laid out and painted. A new
// load collapses all again, untimed.
void ExpandAllInView(benchmark::State& state)
{
    const std::string path = TreeFileFor(state.range(0));
    Window window;
    for (auto _ : state) {
        state.PauseTiming();
        window.Load(path);
        Settle();
        state.ResumeTiming();
        window.form->TV->expandAll();
        Settle();
        state.PauseTiming();
        // The last node in pre-order, the deepest of the last root, is laid out and its
        // parent expanded in the document: expand-all reached the whole tree.
        const Node last = window.Tree().Nodes().Item(window.Tree().Nodes().Count());
        if (!window.form->TV->visualRect(window.form->TV->Model().IndexOf(last)).isValid()
            || (!last.Parent().IsEmpty() && !last.Parent().Expanded())) {
            state.SkipWithError("expand-all left nodes collapsed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["per_node"] = TimePerNode(state, state.range(0));
}
BENCHMARK(ExpandAllInView)->Apply(AllSizes);

// Every node with children set Expanded in the document, in pre-order, which the view
// follows node by node; then laid out and painted. A new load collapses all again, untimed.
void ExpandEveryNode(benchmark::State& state)
{
    const std::string path = TreeFileFor(state.range(0));
    Window window;
    for (auto _ : state) {
        state.PauseTiming();
        window.Load(path);
        Settle();
        NodeCollection& nodes = window.Tree().Nodes();
        std::vector<Node> folders;
        for (std::int32_t i = 1; i <= nodes.Count(); ++i)
            if (nodes.Item(i).Children() > 0)
                folders.push_back(nodes.Item(i));
        state.ResumeTiming();
        for (const Node& folder : folders)
            folder.SetExpanded(true);
        Settle();
    }
    state.counters["per_node"] = TimePerNode(state, state.range(0));
}
BENCHMARK(ExpandEveryNode)->Apply(AllSizes);

// Drops a subtree of a tenth of the tree onto a root, then back onto another root, as
// the drag gesture ends: Form1's drop handler with the dragged node picked and the
// pointer over the target. expanded: every node expanded in the view first.
void DragTenthSubtree(benchmark::State& state, bool expanded)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    const auto& entries = OutlineOf(count);
    const auto sizes = SubtreeSizes(entries);
    const std::size_t top = SubtreeNear(sizes, count / 10);

    Window window;
    window.Load(TreeFileFor(count));
    Form1& form = *window.form;
    NodeCollection& nodes = window.Tree().Nodes();
    // Two roots other than the moved node: no root lies inside another node's subtree.
    Node moving = nodes.Item(static_cast<std::int32_t>(top) + 1);
    std::vector<Node> others;
    for (std::int32_t row = 0; row < nodes.RootCount(); ++row)
        if (!(nodes.RootAt(row) == moving))
            others.push_back(nodes.RootAt(row));
    Node targets[2] = {others.front(), others.back()};
    if (expanded)
        form.TV->expandAll();
    Settle();
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Node target = targets[turn];
        PressOn(form, moving);
        form.TV->scrollTo(form.TV->Model().IndexOf(target));
        Settle();
        const QPoint at = form.TV->PointOf(target);
        state.ResumeTiming();
        form.TV_DragDrop(form.TV, at.x(), at.y());
        Settle();
        state.PauseTiming();
        if (target.Children() == 0 || target.Child().LastSibling().Key() != entries[top].key) {
            state.SkipWithError("the subtree did not move");
            break;
        }
        moving = target.Child().LastSibling();
        turn = 1 - turn;
        state.ResumeTiming();
    }
    state.counters["moved_nodes"] = sizes[top];
    state.counters["per_node"] = TimePerNode(state, sizes[top]);
}

void DragTenthSubtreeCollapsed(benchmark::State& state) { DragTenthSubtree(state, false); }
BENCHMARK(DragTenthSubtreeCollapsed)->Apply(AllSizes);

void DragTenthSubtreeExpanded(benchmark::State& state) { DragTenthSubtree(state, true); }
BENCHMARK(DragTenthSubtreeExpanded)->Apply(UpToTenthOfMost);

// Undoes such a drop: the undo should cost no more than the drop itself
// (DragTenthSubtreeCollapsed).
void UndoDragTenthSubtree(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    const auto& entries = OutlineOf(count);
    const auto sizes = SubtreeSizes(entries);
    const std::size_t top = SubtreeNear(sizes, count / 10);

    Window window;
    window.Load(TreeFileFor(count));
    Form1& form = *window.form;
    NodeCollection& nodes = window.Tree().Nodes();
    const std::string key = entries[top].key;
    const Node home = nodes.Item(key).Parent();
    Node target;
    for (std::int32_t row = nodes.RootCount(); row-- > 0 && target.IsEmpty();)
        if (!(nodes.RootAt(row) == nodes.Item(key)) && !(nodes.RootAt(row) == home))
            target = nodes.RootAt(row);
    QAction* undo = form.findChild<QAction*>("MNeditUndo");
    Settle();
    for (auto _ : state) {
        state.PauseTiming();
        PressOn(form, nodes.Item(key));
        form.TV->scrollTo(form.TV->Model().IndexOf(target));
        Settle();
        const QPoint at = form.TV->PointOf(target);
        form.TV_DragDrop(form.TV, at.x(), at.y());
        Settle();
        if (!(nodes.Item(key).Parent() == target)) {
            state.SkipWithError("the subtree did not move");
            break;
        }
        state.ResumeTiming();
        undo->trigger();
        Settle();
        state.PauseTiming();
        if (!(nodes.Item(key).Parent() == home)) {
            state.SkipWithError("the undo did not bring the subtree back");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["moved_nodes"] = sizes[top];
    state.counters["per_node"] = TimePerNode(state, sizes[top]);
}
BENCHMARK(UndoDragTenthSubtree)->Apply(AllSizes);

// The shaping commands on one node of a large tree, each held against an Add in the same
// tree: a command answers within the time of an Add. The node is a leaf with a sibling
// before it; each pair of commands leaves the outline as it found it.
enum class Shaping { Add, MoveUpDown, IndentOutdent, Duplicate, MoveUpDownTenThousand };

void ShapeInWindow(benchmark::State& state, Shaping shaping)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    const auto& entries = OutlineOf(count);
    const auto sizes = SubtreeSizes(entries);
    Window window;
    window.Load(TreeFileFor(count));
    Form1& form = *window.form;
    NodeCollection& nodes = window.Tree().Nodes();
    // The middle of the tree: a node with a sibling before it, a leaf or a subtree of
    // about 10,000 nodes.
    const std::int32_t wanted = shaping == Shaping::MoveUpDownTenThousand ? 10'000 : 1;
    Node node;
    for (std::size_t at = SubtreeNear(sizes, wanted); at < entries.size() && node.IsEmpty(); ++at)
        if (Node candidate = nodes.Item(static_cast<std::int32_t>(at) + 1);
            candidate.Row() > 0 && sizes[at] >= wanted && sizes[at] <= wanted * 2)
            node = candidate;
    if (node.IsEmpty()) {
        state.SkipWithError("no node of that shape");
        return;
    }
    form.TV->SetSelectedItem(node);
    Settle();
    std::int32_t subtree = 0;
    for (std::size_t at = 0; at < entries.size(); ++at)
        if (entries[at].key == node.Key())
            subtree = sizes[at];
    bool second = false;
    for (auto _ : state) {
        switch (shaping) {
        case Shaping::Add: form.AddNode(); break;
        case Shaping::Duplicate: form.Duplicate(); break;
        case Shaping::MoveUpDown:
        case Shaping::MoveUpDownTenThousand: second ? form.MoveDown() : form.MoveUp(); break;
        case Shaping::IndentOutdent: second ? form.Outdent() : form.Indent(); break;
        }
        Settle();
        second = !second;
    }
    if (window.toolkit.beeps > 0)
        state.SkipWithError("a command was refused");
    state.counters["moved_nodes"] = subtree;
}

void AddInWindow(benchmark::State& state) { ShapeInWindow(state, Shaping::Add); }
BENCHMARK(AddInWindow)->Arg(100'000);
void MoveUpDownInWindow(benchmark::State& state) { ShapeInWindow(state, Shaping::MoveUpDown); }
BENCHMARK(MoveUpDownInWindow)->Arg(100'000);
void IndentOutdentInWindow(benchmark::State& state) { ShapeInWindow(state, Shaping::IndentOutdent); }
BENCHMARK(IndentOutdentInWindow)->Arg(100'000);
void DuplicateInWindow(benchmark::State& state) { ShapeInWindow(state, Shaping::Duplicate); }
BENCHMARK(DuplicateInWindow)->Arg(100'000);
void MoveUpDownTenThousandInWindow(benchmark::State& state) { ShapeInWindow(state, Shaping::MoveUpDownTenThousand); }
BENCHMARK(MoveUpDownTenThousandInWindow)->Arg(100'000);

} // namespace

int main(int argc, char** argv) { return ramure::bench::RunWindowBenchmarks(argc, argv); }
