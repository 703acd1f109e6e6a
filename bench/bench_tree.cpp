// Scale and speed of the tree in memory: building, the pre-order walk, paste, subtree
// move and removal, on generated outlines.

#include "bench_support.h"
#include "dragdrop/mod_dragdroptv.h"
#include "outline/node_key.h"
#include "outline_generator.h"
#include "platform/failures.h"
#include "treefile/mod_tv.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace ramure;
using namespace ramure::bench;

void BuildByAppending(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    const auto& entries = OutlineOf(count);
    EachIntoNewTree(state, [&](TreeControl& tree) { BuildOutline(tree, entries); });
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_node"] = TimePerNode(state, count);
}
BENCHMARK(BuildByAppending)->Apply(AllSizes);

// The whole pre-order walk by NextNode, the tree file's step over NextInPreOrder, the walk
// that save, export and check take.
void WalkNextNode(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    TreeControl tree;
    BuildOutline(tree, OutlineOf(count));
    for (auto _ : state) {
        std::int32_t visited = 0;
        std::int32_t depth = 0;
        Node current = tree.Nodes().Item(1);
        while (!current.IsEmpty()) {
            ++visited;
            current = MOD_tv::NextNode(current, depth);
        }
        if (visited != count) {
            state.SkipWithError("the walk missed nodes");
            break;
        }
        benchmark::DoNotOptimize(depth);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_node"] = TimePerNode(state, count);
}
BENCHMARK(WalkNextNode)->Apply(AllSizes);

// Paste as child, as the editor's command does it: the copied node's text, its key with
// the paste's trailing space, page image, as the last child of the selected node. A batch
// of pastes from copies spread over the tree is timed; the pasted nodes, always the last
// indexes, go again untimed.
void PasteAsChild(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    constexpr std::int32_t batch = 1'000;
    TreeControl tree;
    BuildOutline(tree, OutlineOf(count));
    NodeCollection& nodes = tree.Nodes();
    std::vector<Node> copied;
    for (std::int32_t i = 0; i < batch; ++i)
        copied.push_back(nodes.Item(1 + static_cast<std::int32_t>(std::int64_t{i} * count / batch)));
    const Node selected = nodes.Item(count / 2);
    for (auto _ : state) {
        for (const Node& copy : copied) {
            const std::string key = copy.Key();
            const std::string text = copy.Text();
            nodes.Add(selected, RelationshipChild, key + std::string(PasteKeySpaces, ' '), text, 3);
        }
        state.PauseTiming();
        for (std::int32_t i = 0; i < batch; ++i)
            nodes.Remove(nodes.Count());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["per_node"] = TimePerNode(state, batch);
}
BENCHMARK(PasteAsChild)->Apply(AllSizes);

// Moves a subtree of about wanted nodes back and forth between two nodes outside it.
void MoveSubtree(benchmark::State& state, std::int32_t count, std::int32_t wanted)
{
    const auto& entries = OutlineOf(count);
    const auto sizes = SubtreeSizes(entries);
    const std::size_t top = SubtreeNear(sizes, wanted);
    const std::size_t end = top + static_cast<std::size_t>(sizes[top]);
    TreeControl tree;
    BuildOutline(tree, entries);
    FileError error;

    // One target before the subtree in pre-order (or after it), the other its old parent.
    const std::size_t outside = top > 0 ? 0 : end;
    Node targets[2] = {tree.Nodes().Item(static_cast<std::int32_t>(outside) + 1),
                       entries[top].parent >= 0 ? tree.Nodes().Item(entries[top].parent + 1)
                                                : tree.Nodes().Item(static_cast<std::int32_t>(end) + 1)};
    Node moving = tree.Nodes().Item(static_cast<std::int32_t>(top) + 1);
    int turn = 0;
    for (auto _ : state) {
        const Node& target = targets[turn];
        if (!MoveNode(tree, moving, target, error)) {
            // A failed move, unlike a refused one, is a fault.
            if (error.number != 0) {
                std::fprintf(stderr, "the move failed: %s\n", error.description.c_str());
                std::abort();
            }
            state.SkipWithError("the move was refused");
            break;
        }
        moving = target.Child().LastSibling();
        turn = 1 - turn;
    }
    state.SetItemsProcessed(state.iterations() * sizes[top]);
    state.counters["moved_nodes"] = sizes[top];
    state.counters["per_node"] = TimePerNode(state, sizes[top]);
}

// A tenth of trees of growing size.
void MoveTenthSubtree(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    MoveSubtree(state, count, count / 10);
}
BENCHMARK(MoveTenthSubtree)->Apply(AllSizes);

// Subtrees of growing size in one tree of a million nodes: linear cost keeps the
// time per moved node flat, bar the one pass that renumbers the tree.
void MoveSubtreeInMillionNodes(benchmark::State& state)
{
    MoveSubtree(state, 1'000'000, static_cast<std::int32_t>(state.range(0)));
}
BENCHMARK(MoveSubtreeInMillionNodes)->Apply(UpToTenthOfMost);

// Removes a tenth of the tree at once; the subtree is put back, untimed, between runs.
void RemoveTenthSubtree(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    const auto& entries = OutlineOf(count);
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
    state.counters["per_node"] = TimePerNode(state, sizes[top]);
}
BENCHMARK(RemoveTenthSubtree)->Apply(AllSizes);

} // namespace

BENCHMARK_MAIN();
