// Find and replace in the editor's tree view, on Qt's offscreen platform: a search typed
// into the find bar until the filtered rows are laid out and painted, Next, and Replace
// All over every node with its undo.

#include "bench_support.h"
#include "bench_window_main.h"
#include "document/outline_document.h"
#include "editor/find_bar.h"
#include "qt/image_list.h"
#include "qt/tree_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

using namespace ramure;
using namespace ramure::bench;

// Lets every queued event run, the view's delayed layout and its painting included.
void Settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// A shown tree view with the find bar open above it, holding the tree file of count nodes.
struct Window {
    ImageList images = MakeNodeImages();
    OutlineDocument document; // outlives the view and the bar
    QWidget window;
    TreeView* view;
    FindBar* bar;

    explicit Window(std::int64_t count, bool expanded)
    {
        auto* layout = new QVBoxLayout(&window);
        view = new TreeView(document.Tree(), images, &window);
        bar = new FindBar(*view, document, &window);
        layout->addWidget(bar);
        layout->addWidget(view);
        window.resize(600, 800);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::fprintf(stderr, "the window was not exposed\n");
        LoadOrDie(view->Document(), TreeFileFor(count));
        if (expanded)
            view->expandAll();
        bar->ShowFind();
        Settle();
    }
    std::int32_t HiddenRoots() const
    {
        std::int32_t hidden = 0;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            hidden += view->isRowHidden(row, {}) ? 1 : 0;
        return hidden;
    }
};

// A search typed at once into an empty search field (as a paste does), until the rows
// are laid out and painted; emptying the field again, which shows every row, is untimed.
// The counters tell how many nodes the filter shows and how many it hides at the top of a
// hidden subtree.
void FilterInView(benchmark::State& state, const char* search, bool expanded)
{
    const auto count = state.range(0);
    Window window(count, expanded);
    for (auto _ : state) {
        window.bar->SearchBox->setText(search);
        Settle();
        state.PauseTiming();
        window.bar->SearchBox->clear();
        Settle();
        if (window.HiddenRoots() != 0) {
            state.SkipWithError("clearing the search left rows hidden");
            break;
        }
        state.ResumeTiming();
    }
    const OutlineFilter filter = FilterOutline(window.view->Document(), SearchText(search));
    state.counters["shown"] = filter.shown;
    state.counters["hidden_tops"] = static_cast<double>(filter.hidden.size());
    state.counters["per_node"] = TimePerNode(state, count);
}
// About 30 nodes, their ancestors: one more letter typed after "page123".
BENCHMARK_CAPTURE(FilterInView, few, "page1234", false)->Apply(AllSizes);
// About a tenth of the nodes, by text and by message.
BENCHMARK_CAPTURE(FilterInView, tenth, "support", false)->Apply(AllSizes);
// Every URL holds it: nothing hidden.
BENCHMARK_CAPTURE(FilterInView, all, "section", false)->Apply(AllSizes);
// No node holds it: every root hidden.
BENCHMARK_CAPTURE(FilterInView, none, "zzzz", false)->Apply(AllSizes);
// The same on a tree expanded all through, whose shown rows are all laid out.
BENCHMARK_CAPTURE(FilterInView, few_expanded, "page1234", true)->Apply(UpToTenthOfMost);
BENCHMARK_CAPTURE(FilterInView, tenth_expanded, "support", true)->Apply(UpToTenthOfMost);

// One more letter typed into a search that filters already: "supp" to "suppo", which
// hide the same rows but for a few, on a tree expanded all through.
void NarrowFilter(benchmark::State& state)
{
    const auto count = state.range(0);
    Window window(count, true);
    for (auto _ : state) {
        state.PauseTiming();
        window.bar->SearchBox->setText("supp");
        Settle();
        state.ResumeTiming();
        window.bar->SearchBox->setText("suppo");
        Settle();
    }
    state.counters["per_node"] = TimePerNode(state, count);
}
BENCHMARK(NarrowFilter)->Apply(UpToTenthOfMost);

// Next from the first root to the only node that holds the search, the last in pre-order.
void NextToTheLastNode(benchmark::State& state)
{
    const auto count = state.range(0);
    Window window(count, false);
    const Node last = window.view->Nodes().Item(window.view->Nodes().Count());
    const std::string url(SplitKey(last.Key()).url);
    window.bar->SearchBox->setText(QString::fromStdString(url));
    Settle();
    const Node first = window.view->Nodes().First();
    for (auto _ : state) {
        state.PauseTiming();
        window.view->SetSelectedItem(first);
        Settle();
        state.ResumeTiming();
        window.bar->FindNext();
        Settle();
        state.PauseTiming();
        if (!(window.view->SelectedItem() == last)) {
            state.SkipWithError("Next did not reach the last node");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["per_node"] = TimePerNode(state, count);
}
BENCHMARK(NextToTheLastNode)->Apply(AllSizes);

// Replace All of ".html" by ".htm" in the URLs, then back, each time changing every key
// of the tree: planned, applied, pushed on the undo history, shown. undo: the undo alone,
// of a replacement made untimed.
void ReplaceInEveryKey(benchmark::State& state, bool undo)
{
    const auto count = state.range(0);
    Window window(count, false);
    FindBar& bar = *window.bar;
    bar.ShowReplace();
    bar.TextsBox->setChecked(false);
    bar.MessagesBox->setChecked(false);
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bar.SearchBox->setText(turn == 0 ? ".html" : ".htm");
        bar.ReplaceBox->setText(turn == 0 ? ".htm" : ".html");
        Settle();
        const int before = window.document.History().Index();
        if (!undo)
            state.ResumeTiming();
        bar.ReplaceAll();
        Settle();
        if (undo) {
            state.ResumeTiming();
            window.document.Undo();
            Settle();
        }
        state.PauseTiming();
        if (window.document.History().Index() != (undo ? before : before + 1)) {
            state.SkipWithError("the replacement made no step");
            break;
        }
        if (!undo)
            turn = 1 - turn;
        state.ResumeTiming();
    }
    state.counters["changed"] = static_cast<double>(count);
    state.counters["per_node"] = TimePerNode(state, count);
}

void ReplaceAllKeys(benchmark::State& state) { ReplaceInEveryKey(state, false); }
BENCHMARK(ReplaceAllKeys)->Apply(UpToTenthOfMost);

void UndoReplaceAllKeys(benchmark::State& state) { ReplaceInEveryKey(state, true); }
BENCHMARK(UndoReplaceAllKeys)->Apply(UpToTenthOfMost);

} // namespace

int main(int argc, char** argv) { return ramure::bench::RunWindowBenchmarks(argc, argv); }
