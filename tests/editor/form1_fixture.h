#pragma once
// A real Form1 on the offscreen platform with recording fakes, and the gestures
// a user makes on it.

#define RAMURE_FAKES_WITH_QT
#include "editor/form1.h"
#include "editor/publish_tools.h"
#include "support/fakes.h"
#include "support/tree_text.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace ramure::testing {

// A menu entry's or label's text as it reads: its mnemonic's "&" gone, "&&" a single "&".
inline QString AsRead(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i)
        shown += text[i] == '&' && i + 1 < text.size() ? text[++i] : text[i];
    return shown;
}

// The window's publishing tools: the Problems panel and the preview's link.
inline PublishTools& ToolsOf(Form1& form)
{
    auto* tools = form.findChild<PublishTools*>("PublishTools");
    if (!tools)
        qFatal("the window has no PublishTools");
    return *tools;
}

struct Form1Fixture {
    FakeToolkit toolkit;
    FakeDialog dialog;
    std::unique_ptr<Form1> form;

    // The settings (the folder last used, Open Recent) stay out of the user's own, and
    // start empty unless a test keeps those of an earlier window, as a new run does.
    explicit Form1Fixture(bool keepSettings = false)
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!keepSettings)
            QSettings().clear();
        form = std::make_unique<Form1>(toolkit, toolkit, dialog);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the window was not exposed");
    }

    TreeControl& Tree() { return form->TV->Document(); }
    std::string Text() { return TreeText(Tree()); }
    std::string Detail() { return TreeDetail(Tree()); }
    Node NodeNamed(const std::string& text)
    {
        for (std::int32_t i = 1; i <= Tree().Nodes().Count(); ++i)
            if (Tree().Nodes().Item(i).Text() == text)
                return Tree().Nodes().Item(i);
        return {};
    }

    void Fields(const QString& text, const QString& url, const QString& message)
    {
        form->TXTtext->setText(text);
        form->TXTurl->setText(url);
        form->TXTmessage->setText(message);
    }
    QString FieldsShown() const
    {
        return form->TXTtext->text() + "|" + form->TXTurl->text() + "|" + form->TXTmessage->text();
    }
    // A control of the window by its object name ("BTadd", "MNeditUndo", "Splitter"...).
    template <typename Control = QAction>
    Control* Find(const char* name) const
    {
        Control* control = form->findChild<Control*>(name);
        if (!control)
            qFatal("the window has no %s", name);
        return control;
    }
    QAction* Action(const char* name) const { return Find<QAction>(name); }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
    void ClickAdd() { QTest::mouseClick(Button("BTadd"), Qt::LeftButton); }
    void ClickUpdate() { QTest::mouseClick(Button("BTupdate"), Qt::LeftButton); }
    void ClickDelete() { QTest::mouseClick(Button("BTdelete"), Qt::LeftButton); }
    UndoHistory& History() { return form->Document().History(); }

    QPoint PointOf(const Node& node)
    {
        form->TV->scrollTo(form->TV->Model().IndexOf(node));
        return form->TV->PointOf(node);
    }
    // A click on a node with a button, as the mouse gives it to the tree.
    void ClickNode(const Node& node, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->TV->viewport(), button, {}, PointOf(node));
    }
    QPoint BlankSpace() { return QPoint(10, form->TV->viewport()->height() - 5); }
    void ClickBlank(Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->TV->viewport(), button, {}, BlankSpace());
    }
    // Adds a root and selects it with a click, as a user builds a tree.
    Node AddRootAndSelect(const QString& text, const QString& url, const QString& message)
    {
        form->TV->SetSelectedItem(Node());
        Fields(text, url, message);
        ClickAdd();
        Node root = Tree().Nodes().Item(Tree().Nodes().Count());
        ClickNode(root);
        return root;
    }
};

} // namespace ramure::testing
