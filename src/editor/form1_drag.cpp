// The drag gesture on the tree: a press picks the node, a left-button move onto
// another node begins the drag, drag-over moves the drop highlight and opens a
// collapsed node after a second, and the drop moves the subtree.

#include "document/outline_commands.h"
#include "editor/form1.h"
#include "platform/failures.h"

namespace ramure {

void Form1::TV_MouseDown(int, int, double x, double y)
{
    // A press outside every node ends the gesture: no earlier node can be dragged by it.
    const Node pressed = TV->HitTest(x, y);
    dragNode_ = pressed;
    if (!pressed.IsEmpty())
        TV->SetDropHighlight(pressed);
}

void Form1::TV_MouseMove(int button, int, double x, double y)
{
    if (button != ButtonLeft || !dragNode_.IsInTree())
        return;
    const Node over = TV->HitTest(x, y);
    if (over.IsEmpty() || over == dragNode_)
        return;
    TV->SetDragIcon(ILdrag.Picture("BOOK"));
    TV->Drag(1);
}

void Form1::TV_DragOver(QObject* source, double x, double y, int)
{
    if (TreeView::TagOf(source) != "TV" || TV->Nodes().Count() <= 1)
        return;
    // Between rows, or below the last one, the drop goes in a line: no target, no timer.
    if (const DropSpot spot = TV->DropSpotAt(x, y); spot.place != DropPlace::Onto && spot.place != DropPlace::Nowhere) {
        TV->SetDropHighlight(Node());
        TV->ShowDropLine(spot);
        timerOpenNode_.stop();
        return;
    }
    TV->ShowDropLine({});
    TV->SetDropHighlight(TV->HitTest(x, y));
    const Node highlighted = TV->DropHighlight();
    if (highlighted.IsEmpty())
        return;
    timerOpenNode_.stop();
    if (!highlighted.Expanded())
        timerOpenNode_.start();
}

void Form1::TimerOpenNode_Timer()
{
    try {
        const Node highlighted = TV->DropHighlight();
        if (!highlighted.IsEmpty())
            highlighted.SetExpanded(true);
    } catch (const Failure&) {
    }
    timerOpenNode_.stop();
}

void Form1::TV_DragDrop(QObject* source, double x, double y)
{
    if (const DropSpot spot = TV->DropSpotAt(x, y); spot.place != DropPlace::Onto && spot.place != DropPlace::Nowhere) {
        DropInLine(source, spot);
        return;
    }
    StartWork();
    // A drop outside every node moves nothing: an earlier drop target is never reused.
    dropNode_ = TV->HitTest(x, y);
    // Nodes that have left the tree since the press are not moved.
    if (dragNode_.IsInTree() && dropNode_.IsInTree()) {
        FileError failure;
        if (!document_.Execute(DropOntoCommand(DraggedNodes(), dropNode_), &failure) && failure.number != 0)
            ShowFailure(failure);
    }
    TV->SetDropHighlight(Node());
    timerOpenNode_.stop();
    StopWork();
}

// A drag released outside the tree drops nothing, and no folder it passed over opens
// after it. The next gesture starts with a press, which names its own node.
void Form1::TV_DragEnded()
{
    timerOpenNode_.stop();
    TV->SetDropHighlight(Node());
}

void Form1::StartWork() { toolkit_.SetMousePointer(MousePointerHourglass); }

void Form1::StopWork()
{
    toolkit_.DoEvents();
    toolkit_.SetMousePointer(MousePointerDefault);
}

} // namespace ramure
