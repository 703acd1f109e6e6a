#pragma once
// The system clipboard's side of Copy with subtree and Paste. A copied subtree goes on the
// clipboard three times: as our own type (our JSON, lossless: keys and images), as indented
// text and as an HTML list; Paste takes the first of them that is there, ours first. So a
// subtree moves between two Ramure windows whole, and a list copied from a text editor or
// from a page in a browser becomes nodes.

#include "dragdrop/cls_nodes.h"
#include "interchange/outline_items.h"
#include "outline/tree_control.h"
#include "platform/failures.h"
#include "platform/toolkit.h"

#include <cstdint>
#include <memory>
#include <vector>

class QClipboard;
class QMimeData;

namespace ramure {

inline constexpr const char* kOutlineMimeType = "application/x-ramure-outline";

// The captured list as an outline: the records in the order of the capture (pre-order),
// each one level below the record of its parent key; a selected image of 0 is none.
Outline OutlineOfCaptured(const CLS_Nodes& nodes);

// The three forms of outline for the clipboard.
std::unique_ptr<QMimeData> OutlineMimeData(const Outline& outline);
// Reads the outline of mime: our type, else text/html, else text/plain. Gives 0, or the
// number of the failure that error tells (OutlineHoldsNoList when none of the three is
// there); with lossy, what a tree file cannot hold is replaced and told in report.
std::int32_t ReadOutlineMimeData(const QMimeData& mime, Outline& outline, FileError* error = nullptr,
                                 bool lossy = false, OutlineReport* report = nullptr);

class OutlineClipboard {
public:
    // The clipboard of the application, or another one (a test's own).
    OutlineClipboard();
    explicit OutlineClipboard(QClipboard& clipboard) : clipboard_(clipboard) {}

    // Captures node with its subtree and puts them on the clipboard. False, leaving the
    // clipboard as it was, when the capture fails; its failure box is then shown.
    bool CopySubtree(const Node& node, Toolkit& toolkit) const { return CopySubtrees({node}, toolkit); }
    // The same for several nodes, each with its subtree, one after the other.
    bool CopySubtrees(const std::vector<Node>& tops, Toolkit& toolkit) const;
    // Whether the clipboard holds any of the three forms.
    bool CanPaste() const;
    // The clipboard's outline, read as ReadOutlineMimeData does; OutlineHoldsNoList when the
    // clipboard holds nothing.
    std::int32_t Read(Outline& outline, FileError* error = nullptr, bool lossy = false,
                      OutlineReport* report = nullptr) const;
    // Adds the clipboard's outline as the last children of parent, or as the last roots
    // with an empty parent (see BuildOutline for keys and images). Gives the nodes added at
    // the top; none on a failure, which error tells, with the tree as it was.
    std::vector<Node> Paste(TreeControl& tree, const Node& parent, FileError* error = nullptr, bool lossy = false,
                            OutlineReport* report = nullptr) const;

private:
    QClipboard& clipboard_;
};

} // namespace ramure
