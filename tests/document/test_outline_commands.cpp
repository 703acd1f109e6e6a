// Every command of the document in one table, without a window: the outline before, the
// command, the outline after; then its undo gives back the exact bytes a save writes, the
// expanded states and the selection, and its redo the outline after again.

#include "document/outline_commands.h"
#include "document/outline_document.h"
#include "document/outline_replacement.h"
#include "outline/node_key.h"
#include "support/saved_tree.h"
#include "support/tree_text.h"

#include <QtTest>

#include <functional>

using namespace ramure;
using namespace ramure::testing;

namespace {

// Gives the first node in pre-order with this text, so of several named alike the topmost is
// meant. A text that no node has gives an empty node, and the table uses Named(t, "") in that way
// to stand for nothing selected.
Node Named(const TreeControl& tree, const std::string& text)
{
    std::int32_t depth = 0;
    for (Node node = tree.Nodes().First(); !node.IsEmpty(); node = NextInPreOrder(node, depth))
        if (node.Text() == text)
            return node;
    return {};
}

// What an undo must give back: the saved bytes, and which nodes are open and selected.
std::string State(TreeControl& tree)
{
    // All parts go into one string, so that a single compare covers them. With A open and B
    // selected it ends in "open: A selected:B", with nothing open or selected in "open:
    // selected:-".
    std::string state = Saved(tree) + "open:";
    std::int32_t depth = 0;
    for (Node node = tree.Nodes().First(); !node.IsEmpty(); node = NextInPreOrder(node, depth))
        if (node.Expanded())
            state += " " + node.Text();
    state += " selected:" + (tree.SelectedItem().IsEmpty() ? std::string("-") : tree.SelectedItem().Text());
    return state;
}

// Keeps the order of the texts. A name that is not found becomes an empty node in the list and is
// not skipped.
std::vector<Node> NamedAll(const TreeControl& tree, std::initializer_list<const char*> texts)
{
    std::vector<Node> nodes;
    for (const char* text : texts)
        nodes.push_back(Named(tree, text));
    return nodes;
}

using MakeCommand = std::function<std::unique_ptr<OutlineCommand>(const TreeControl&)>;

// One row of the table. The strings are plain pointers, so what they point to must outlive the
// row, as literals do.
struct CommandCase {
    const char* name;
    const char* before;   // BuildTree's shape
    const char* selected; // "" for none
    // Called only after BuildTree has made the outline, since a command is made from nodes of that
    // very tree.
    MakeCommand make;
    const char* after;    // TreeDetail after; "" when the command is refused and leaves no step
    const char* step;     // the step's name
    // Each name has a space before it, as in " A", so that the text fits straight between "open:"
    // and " selected:".
    const char* opened = ""; // the nodes open after, as State lists them
};

// The list is flat and depth gives the nesting: Y at depth 1 comes after X and becomes its child.
// The case that adds it under A expects the keys "x.html_ " and "y.html_ ", which is each url with
// an underscore and one space.
Outline TwoItems()
{
    Outline outline(2);
    outline[0].text = "X";
    outline[0].url = "x.html";
    outline[1].depth = 1;
    outline[1].text = "Y";
    outline[1].url = "y.html";
    return outline;
}

// B and its copies with 1 to MaxCopySpaces trailing spaces: no free key is left for B.
const char* CopiesOfBToTheBound()
{
    // The shape starts R(B B[B_ ] and goes on with one more B for each further space: the copies
    // all show the text B, but each has its key spelled out, one space longer than the last. The
    // static keeps the characters alive for the row that holds the pointer.
    static const std::string shape = [] {
        std::string text = "R(B";
        for (int spaces = 1; spaces <= MaxCopySpaces; ++spaces)
            text += " B[B_" + std::string(static_cast<std::size_t>(spaces), ' ') + "]";
        return text + ")";
    }();
    return shape.c_str();
}

const std::vector<CommandCase>& Cases()
{
    // The outline after is written as text[key image/selected image], with children in parentheses
    // and "-" for no selected image. One space parts the key from the images, so "n_  1/2" with
    // two spaces is the key "n_ " with the images 1 and 2. Here 1/2 is a folder and 3/- a page: a
    // leaf A goes from 3/- to 1/2 when it gets its first child. BuildTree draws just the roots as
    // folders, which is why an untouched B with a child B1 still shows 3/-.
    static const std::vector<CommandCase> cases = {
        {"Add with nothing selected makes a root", "R(A)", "",
         [](const TreeControl& t) { return AddCommand(Named(t, ""), "n_ ", "N"); }, "R[R_ 1/2](A[A_ 3/-]) N[n_  1/2]",
         "Add of N"},
        {"Add under a leaf draws it as a folder and leaves it closed", "R(A)", "A",
         [](const TreeControl& t) { return AddCommand(Named(t, "A"), "n_ ", "N"); },
         "R[R_ 1/2](A[A_ 1/2](N[n_  3/-]))", "Add of N"},
        {"Add of a key in use is refused", "R(A)", "A",
         [](const TreeControl& t) { return AddCommand(Named(t, "A"), "R_", "N"); }, "", ""},
        {"Add of a key that meets another in a tree file is refused", "R[a\\b_]", "",
         [](const TreeControl& t) { return AddCommand(Named(t, ""), "a/b_", "N"); }, "", ""},
        {"Add Sibling goes below the node and is selected", "R(A B)", "A",
         [](const TreeControl& t) { return AddAtCommand(Named(t, "R"), 1, "n_ ", "N"); },
         "R[R_ 1/2](A[A_ 3/-] N[n_  3/-] B[B_ 3/-])", "Add of N"},
        {"Add at a leaf's first child makes it a folder", "R(A)", "",
         [](const TreeControl& t) { return AddAtCommand(Named(t, "A"), 0, "n_ ", "N"); },
         "R[R_ 1/2](A[A_ 1/2](N[n_  3/-]))", "Add of N"},
        {"Update gives text, key and the page picture", "R(A B(B1))", "B1",
         [](const TreeControl& t) { return UpdateCommand(Named(t, "B1"), "X", "x_"); },
         "R[R_ 1/2](A[A_ 3/-] B[B_ 3/-](X[x_ 3/-]))", "Update of X"},
        {"Update of a node with children draws a folder", "R(A B(B1))", "B",
         [](const TreeControl& t) { return UpdateCommand(Named(t, "B"), "B", "b_"); },
         "R[R_ 1/2](A[A_ 3/-] B[b_ 1/2](B1[B1_ 3/-]))", "Update of B"},
        {"Update with a refused key keeps the new text as a step", "R(A B)", "B",
         [](const TreeControl& t) { return UpdateCommand(Named(t, "B"), "X", "A_"); },
         "R[R_ 1/2](A[A_ 3/-] X[B_ 3/-])", "Update of X"},
        {"Update with nothing selected is refused", "R", "",
         [](const TreeControl& t) { return UpdateCommand(Named(t, ""), "X", "x_"); }, "", ""},
        {"Delete removes each node with its subtree", "R(A B(B1)) R2", "B",
         [](const TreeControl& t) { return DeleteCommand(NamedAll(t, {"B", "R2"})); }, "R[R_ 1/2](A[A_ 3/-])",
         "Delete of 2 nodes"},
        {"paste as child adds the copy with one more space", "R(A) R2", "R2",
         [](const TreeControl& t) { return PasteAsChildCommand(Named(t, "R2"), Named(t, "A")); },
         "R[R_ 1/2](A[A_ 3/-]) R2[R2_ 1/2](A[A_  3/-])", "Paste of A"},
        {"paste as child of a key in use is refused", "R(A B[A_ ]) R2", "R2",
         [](const TreeControl& t) { return PasteAsChildCommand(Named(t, "R2"), Named(t, "A")); }, "", ""},
        {"Over write gives the key with two more spaces, then the text", "R(A) R2", "R2",
         [](const TreeControl& t) { return OverWriteCommand(Named(t, "R2"), Named(t, "A")); },
         "R[R_ 1/2](A[A_ 3/-]) A[A_   1/2]", "Over write of A"},
        {"Rename keeps the key", "R(A)", "A",
         [](const TreeControl& t) { return RenameCommand(Named(t, "A"), "About"); }, "R[R_ 1/2](About[A_ 3/-])",
         "Rename of About"},
        {"Move Up swaps with the previous sibling", "R(A B(B1))", "B",
         [](const TreeControl& t) { return ShapeCommand(Shape::MoveUp, NamedAll(t, {"B"}), Named(t, "B")); },
         "R[R_ 1/2](B[B_ 3/-](B1[B1_ 3/-]) A[A_ 3/-])", "Move Up of B"},
        {"Move Up of a first child is refused", "R(A B)", "A",
         [](const TreeControl& t) { return ShapeCommand(Shape::MoveUp, NamedAll(t, {"A"}), Named(t, "A")); }, "", ""},
        {"Move Down of a block moves it as one", "R(A B C)", "A",
         [](const TreeControl& t) { return ShapeCommand(Shape::MoveDown, NamedAll(t, {"A", "B"}), Named(t, "A")); },
         "R[R_ 1/2](C[C_ 3/-] A[A_ 3/-] B[B_ 3/-])", "Move Down of 2 nodes"},
        {"Indent draws both new parents as folders and opens the one above", "R(A B(B1))", "B",
         [](const TreeControl& t) { return ShapeCommand(Shape::Indent, NamedAll(t, {"B"}), Named(t, "B")); },
         "R[R_ 1/2](A[A_ 1/2](B[B_ 1/2](B1[B1_ 3/-])))", "Indent of B", " A"},
        {"Outdent makes a parent without children a page", "R(A(A1))", "A1",
         [](const TreeControl& t) { return ShapeCommand(Shape::Outdent, NamedAll(t, {"A1"}), Named(t, "A1")); },
         "R[R_ 1/2](A[A_ 3/-] A1[A1_ 3/-])", "Outdent of A1"},
        {"Outdent of a root is refused", "R(A)", "R",
         [](const TreeControl& t) { return ShapeCommand(Shape::Outdent, NamedAll(t, {"R"}), Named(t, "R")); }, "", ""},
        {"Duplicate copies the subtree below it with free keys", "R(B(B1))", "B",
         [](const TreeControl& t) { return ShapeCommand(Shape::Duplicate, NamedAll(t, {"B"}), Named(t, "B")); },
         "R[R_ 1/2](B[B_ 3/-](B1[B1_ 3/-]) B[B_  3/-](B1[B1_  3/-]))", "Duplicate of B"},
        {"Duplicate is refused where the copy's key would pass the bound of spaces", CopiesOfBToTheBound(), "B",
         [](const TreeControl& t) { return ShapeCommand(Shape::Duplicate, NamedAll(t, {"B"}), Named(t, "B")); }, "", ""},
        {"an outline added under a leaf makes it an open folder", "R(A)", "A",
         [](const TreeControl& t) { return AddOutlineCommand("Import", Named(t, "A"), TwoItems()); },
         "R[R_ 1/2](A[A_ 1/2](X[x.html_  1/2](Y[y.html_  3/-])))", "Import", " A"},
        {"an empty outline is refused", "R", "R",
         [](const TreeControl& t) { return AddOutlineCommand("Import", Named(t, "R"), {}); }, "", ""},
        {"copied subtrees are pasted with free keys", "R(A(A1)) R2", "R2",
         [](const TreeControl& t) { return PasteCopiesCommand(Named(t, "R2"), {CopySubtree(Named(t, "A"))}); },
         "R[R_ 1/2](A[A_ 3/-](A1[A1_ 3/-])) R2[R2_ 1/2](A[A_  3/-](A1[A1_  3/-]))", "Paste of A", " R2"},
        {"copied subtrees are refused where a key would pass the bound of spaces", CopiesOfBToTheBound(), "R",
         [](const TreeControl& t) { return PasteCopiesCommand(Named(t, "R"), {CopySubtree(Named(t, "B"))}); }, "", ""},
        {"a drop onto a node moves to the end of its children, selected image 0", "R(A B) R2(C)", "",
         [](const TreeControl& t) { return DropOntoCommand(NamedAll(t, {"A"}), Named(t, "R2")); },
         "R[R_ 1/2](B[B_ 3/-]) R2[R2_ 1/2](C[C_ 3/-] A[A_ 3/0])", "Move of A"},
        {"a drop onto its own subtree is refused", "R(A(A1))", "",
         [](const TreeControl& t) { return DropOntoCommand(NamedAll(t, {"A"}), Named(t, "A1")); }, "", ""},
        {"a drop in a line goes before the row", "R(A) R2", "R2",
         [](const TreeControl& t) { return DropInLineCommand(NamedAll(t, {"R2"}), Named(t, "R"), false); },
         "R2[R2_ 1/2] R[R_ 1/2](A[A_ 3/-])", "Move of R2"},
        {"a drop in a line below the last row makes a root, drawn as a folder", "R(A) R2", "A",
         [](const TreeControl& t) { return DropInLineCommand(NamedAll(t, {"A"}), Node(), true); },
         "R[R_ 1/2] R2[R2_ 1/2] A[A_ 1/2]", "Move of A"},
        {"a drop in a line at its own place is refused", "R(A B)", "",
         [](const TreeControl& t) { return DropInLineCommand(NamedAll(t, {"A"}), Named(t, "A"), true); }, "", ""},
        {"a replacement may pass keys round a ring", "R(A B)", "",
         [](const TreeControl& t) {
             // Each change gives the old text, the new text, the old key and the new key. A takes
             // B_ while B still holds it, and B takes A_. Given one at a time, the first key would
             // meet one in use, so the two have to be handled as one plan.
             ReplacementPlan plan;
             plan.changes.push_back({Named(t, "A"), "A", "A2", "A_", "B_"});
             plan.changes.push_back({Named(t, "B"), "B", "B2", "B_", "A_"});
             plan.positions = {1, 2};
             return ReplaceCommand(std::move(plan));
         },
         "R[R_ 1/2](A2[B_ 3/-] B2[A_ 3/-])", "Replace of 2 nodes"},
    };
    return cases;
}

} // namespace

class TestOutlineCommands : public QObject {
    Q_OBJECT
private slots:
    void commandThenUndoThenRedo_data()
    {
        // Only the index goes through the data table, as a plain int. The test looks the row up
        // again by it, so a CommandCase with its function member need not be a type that Qt can
        // store.
        QTest::addColumn<int>("at");
        for (std::size_t i = 0; i < Cases().size(); ++i)
            QTest::newRow(Cases()[i].name) << static_cast<int>(i);
    }

    void commandThenUndoThenRedo()
    {
        QFETCH(int, at);
        const CommandCase& row = Cases()[static_cast<std::size_t>(at)];
        OutlineDocument document;
        TreeControl& tree = document.Tree();
        // The outline is built straight in the tree and not by a command, so the history is still
        // empty and the document unmodified. The checks for a count of 0 or 1 below rest on that.
        BuildTree(tree, row.before);
        if (*row.selected)
            tree.SetSelectedItem(Named(tree, row.selected));
        // Taken after the selection is set, as the undo has to bring the selection back as well.
        const std::string before = State(tree);
        const bool done = document.Execute(row.make(tree));
        // A refusal must leave no trace: Execute answers false, no step is counted, the bytes, the
        // open nodes and the selection stand as before, and the document remains unmodified. The
        // test ends here because there is no step to undo.
        if (!*row.after) {
            QVERIFY(!done);
            QCOMPARE(document.History().Count(), 0);
            QCOMPARE(State(tree), before);
            QVERIFY(!document.IsModified());
            return;
        }
        const std::string detail = TreeDetail(tree);
        QCOMPARE(detail, std::string(row.after));
        QCOMPARE(document.History().Count(), 1);
        QCOMPARE(document.History().UndoText(), std::string(row.step));
        QVERIFY(document.IsModified());
        const std::string after = State(tree);
        // The words on both sides pin the list down: with " A" expected, "open: A selected:" must
        // be there, so a node that is open without being listed fails the row too.
        QVERIFY(after.find(std::string("open:") + row.opened + " selected:") != std::string::npos);

        QVERIFY(document.Undo());
        QCOMPARE(State(tree), before);
        // The document was clean before its one step, so the undo must bring back the clean state
        // and not just the same outline.
        QVERIFY(!document.IsModified());
        QVERIFY(document.Redo());
        QCOMPARE(TreeDetail(tree), detail);
        QCOMPARE(State(tree), after);
        // And once more: a redo runs from the outline its undo gave back.
        QVERIFY(document.Undo());
        QCOMPARE(State(tree), before);
        QVERIFY(document.Redo());
        QCOMPARE(State(tree), after);
    }

    // A step keeps the nodes' state a move gave back, and a later undo of an earlier step
    // still finds its nodes after the later one is undone.
    void stepsUndoInTurn()
    {
        OutlineDocument document;
        TreeControl& tree = document.Tree();
        BuildTree(tree, "R(A(A1) B) R2");
        // Opened directly and not by a command, so this is no step of the history. It has to come
        // before start is taken, or the last undo could not match it.
        Named(tree, "A").SetExpanded(true);
        const std::string start = State(tree);
        // The move turns R(A(A1) B) into R(B A(A1)). Then B dropped onto R2 gives R(A(A1)) R2(B),
        // and deleting A1 leaves R(A) R2(B).
        QVERIFY(document.Execute(ShapeCommand(Shape::MoveDown, NamedAll(tree, {"A"}), Named(tree, "A"))));
        // Checked right after the move, because the later compare with start sees only what the
        // undo gives back.
        QVERIFY(Named(tree, "A").Expanded());
        QVERIFY(document.Execute(DropOntoCommand(NamedAll(tree, {"B"}), Named(tree, "R2"))));
        QVERIFY(document.Execute(DeleteCommand(NamedAll(tree, {"A1"}))));
        QCOMPARE(TreeText(tree), std::string("R(A) R2(B)"));
        // The latest step goes first: A1 comes back, B returns from R2 to R, and A moves up above
        // B again. A failed undo ends the chain, so no later one runs on an outline it does not
        // fit.
        QVERIFY(document.Undo() && document.Undo() && document.Undo());
        QCOMPARE(State(tree), start);
        QVERIFY(document.Redo() && document.Redo() && document.Redo());
        QCOMPARE(TreeText(tree), std::string("R(A) R2(B)"));
    }
};

QTEST_GUILESS_MAIN(TestOutlineCommands)
#include "test_outline_commands.moc"
