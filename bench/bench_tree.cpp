// Scale and speed of the tree and of the subtree move, on generated outlines.

#include "dragdrop/mod_dragdroptv.h"
#include "outline_generator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using namespace ramure;
using namespace ramure::bench;

// A move that fails shows a box; in a benchmark that is a fault.
struct AbortingToolkit : Toolkit {
    void Beep() override {}
    void ShowMessageBox(const std::string&, std::int32_t, const std::string&) override { std::abort(); }
    void SetMousePointer(std::int32_t) override {}
    void DoEvents() override {}
    std::string ProgramFolder() const override { return {}; }
};

// Time per node, shown in seconds with an SI prefix ("210ns").
benchmark::Counter TimePerNode(benchmark::State& state, std::int64_t nodes)
{
    return benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The entry whose subtree size is nearest wanted.
std::size_t SubtreeNear(const std::vector<std::int32_t>& sizes, std::int32_t wanted)
{
    std::size_t best = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (std::abs(sizes[i] - wanted) < std::abs(sizes[best] - wanted))
            best = i;
    return best;
}

void BuildByAppending(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    const auto entries = MakeOutline(count);
    for (auto _ : state) {
        auto tree = std::make_unique<TreeControl>();
        BuildOutline(*tree, entries);
        benchmark::DoNotOptimize(tree->Nodes().Count());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_node"] = TimePerNode(state, count);
}
BENCHMARK(BuildByAppending)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMillisecond);

// Moves a subtree of about wanted nodes back and forth between two nodes outside it.
void MoveSubtree(benchmark::State& state, std::int32_t count, std::int32_t wanted)
{
    const auto entries = MakeOutline(count);
    const auto sizes = SubtreeSizes(entries);
    const std::size_t top = SubtreeNear(sizes, wanted);
    const std::size_t end = top + static_cast<std::size_t>(sizes[top]);
    TreeControl tree;
    BuildOutline(tree, entries);
    AbortingToolkit toolkit;

    // One target before the subtree in pre-order (or after it), the other its old parent.
    const std::size_t outside = top > 0 ? 0 : end;
    Node targets[2] = {tree.Nodes().Item(static_cast<std::int32_t>(outside) + 1),
                       entries[top].parent >= 0 ? tree.Nodes().Item(entries[top].parent + 1)
                                                : tree.Nodes().Item(static_cast<std::int32_t>(end) + 1)};
    Node moving = tree.Nodes().Item(static_cast<std::int32_t>(top) + 1);
    int turn = 0;
    for (auto _ : state) {
        const Node& target = targets[turn];
        if (!MoveNode(tree, moving, target, toolkit)) {
            state.SkipWithError("the move was refused");
            break;
        }
        moving = target.Child().LastSibling();
        turn = 1 - turn;
    }
    state.SetItemsProcessed(state.iterations() * sizes[top]);
    state.counters["moved_nodes"] = sizes[top];
    state.counters["per_moved_node"] = TimePerNode(state, sizes[top]);
}

// A tenth of trees of growing size.
void MoveTenthSubtree(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    MoveSubtree(state, count, count / 10);
}
BENCHMARK(MoveTenthSubtree)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);

// Subtrees of growing size in one tree of a million nodes: linear cost keeps the
// time per moved node flat, bar the one pass that renumbers the tree.
void MoveSubtreeInMillionNodes(benchmark::State& state)
{
    MoveSubtree(state, 1'000'000, static_cast<std::int32_t>(state.range(0)));
}
BENCHMARK(MoveSubtreeInMillionNodes)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond);

// Removes a tenth of the tree at once; the subtree is put back, untimed, between runs.
void RemoveTenthSubtree(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    const auto entries = MakeOutline(count);
    const auto sizes = SubtreeSizes(entries);
    const std::size_t top = SubtreeNear(sizes, count / 10);
    std::vector<OutlineEntry> subtree(entries.begin() + static_cast<std::ptrdiff_t>(top),
                                      entries.begin() + static_cast<std::ptrdiff_t>(top + sizes[top]));
    for (auto& entry : subtree)
        entry.parent = entry.parent >= static_cast<std::int32_t>(top) ? entry.parent - static_cast<std::int32_t>(top) : -1;
    TreeControl tree;
    BuildOutline(tree, entries);
    Node topNode = tree.Nodes().Item(static_cast<std::int32_t>(top) + 1);
    const Node parent = topNode.Parent();

    for (auto _ : state) {
        tree.Nodes().Remove(topNode.Index());
        state.PauseTiming();
        // Put the subtree back as the parent's last child (or the last root).
        std::vector<Node> created;
        created.reserve(subtree.size());
        for (const auto& entry : subtree) {
            if (entry.parent < 0)
                created.push_back(parent.IsEmpty()
                                      ? tree.Nodes().Add({}, {}, entry.key, entry.text, entry.image, entry.selectedImage)
                                      : tree.Nodes().Add(parent, RelationshipChild, entry.key, entry.text, entry.image,
                                                         entry.selectedImage));
            else
                created.push_back(tree.Nodes().Add(created[static_cast<std::size_t>(entry.parent)], RelationshipChild,
                                                   entry.key, entry.text, entry.image, entry.selectedImage));
        }
        topNode = created.front();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * sizes[top]);
    state.counters["removed_nodes"] = sizes[top];
    state.counters["per_removed_node"] = TimePerNode(state, sizes[top]);
}
BENCHMARK(RemoveTenthSubtree)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
