// The Qt toolkit's boxes as the user reads them: a failure box quoting a file or a node
// shows that text as its characters, whatever markup it holds.

#include "platform/failure_box.h"
#include "platform/failures.h"
#include "qt/qt_toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace ramure;

namespace {

// What a message box shown by show held when it came up; the box is then closed.
struct BoxSeen {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

template <typename Show>
BoxSeen SeeBox(Show show)
{
    BoxSeen seen;
    // Runs inside the box's own event loop, once it is up.
    QTimer::singleShot(0, [&seen] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            seen = {box->windowTitle(), label ? label->text() : QString(), label ? label->textFormat() : Qt::AutoText};
            box->done(0);
        }
    });
    show();
    return seen;
}

} // namespace

class TestQtToolkit : public QObject {
    Q_OBJECT
private slots:
    void theFailureBoxShowsItsTextAsWritten_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("a picture") << R"("<img src="/home/me/photo.png">" is not a parent here)";
        QTest::newRow("markup") << "<b>Line 2</b>: <a href='https://example.com'>here</a> &amp; <p>";
        QTest::newRow("no markup") << "Line 2: \"parent_\" is not a parent here";
    }
    void theFailureBoxShowsItsTextAsWritten()
    {
        QFETCH(QString, description);
        QtToolkit toolkit;
        const BoxSeen seen = SeeBox([&] {
            ShowFailureBox(toolkit, Failure(FailureCode::UnknownParent, description.toStdString()));
        });
        QCOMPARE(seen.text, description);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.title, QString::fromStdString(FailureBoxTitle(static_cast<std::int32_t>(FailureCode::UnknownParent))));
    }

    // The question about a file changed on disk: each button gives its answer, Enter the
    // one that loses nothing and Escape none at all.
    void theChangedFileQuestionGivesTheAnswerChosen_data()
    {
        QTest::addColumn<QString>("gesture"); // a button's text, or a key
        QTest::addColumn<int>("answer");
        QTest::newRow("Overwrite") << "&Overwrite" << int(ChangedFileChoice::Overwrite);
        QTest::newRow("Save As") << "Save &As..." << int(ChangedFileChoice::SaveAs);
        QTest::newRow("Cancel") << "Cancel" << int(ChangedFileChoice::Cancel);
        QTest::newRow("Enter") << "Enter" << int(ChangedFileChoice::SaveAs);
        QTest::newRow("Escape") << "Escape" << int(ChangedFileChoice::Cancel);
    }
    void theChangedFileQuestionGivesTheAnswerChosen()
    {
        QFETCH(QString, gesture);
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->text();
            if (gesture == "Enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (gesture == "Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            for (QAbstractButton* button : box->buttons())
                if (button->text() == gesture)
                    button->click();
            if (box->isVisible())
                box->done(0);
        });
        QtToolkit toolkit;
        const ChangedFileChoice answer = toolkit.AskAboutChangedFile("<b>site</b>.tv");
        QTEST(int(answer), "answer");
        QVERIFY2(shown.contains("\u201C<b>site</b>.tv\u201D"), qPrintable(shown));
    }
};

QTEST_MAIN(TestQtToolkit)
#include "test_qt_toolkit.moc"
