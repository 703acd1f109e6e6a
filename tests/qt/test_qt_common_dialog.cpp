/*
 * Checks how filter strings turn into Qt name filters, and what a save dialog hands back once it
 * closes. Conversion is tested by calling NameFiltersOf directly, and its pattern is also tried on
 * real files in a temporary folder. The dialog tests queue a zero-delay timer before ShowSave, so
 * that its lambda runs in the open dialog's event loop, finds the visible QFileDialog, drives it
 * and accepts it. FileName and FilterIndex are read after ShowSave returns.
 */
#include "qt/qt_common_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace ramure;

// The file dialog on Qt: "display|pattern" pairs become name filters that match
// file names whatever the case of their extension, and the filter chosen is told back.
class TestQtCommonDialog : public QObject {
    Q_OBJECT
private slots:
    void filterPairsBecomeNameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::newRow("tree file") << "Fichiers TV|*.TV" << QStringList{"Fichiers TV (*.[tT][vV])"};
        QTest::newRow("two pairs") << "Fichiers TV|*.TV|Fichiers TXT|*.TXT"
                                   << QStringList{"Fichiers TV (*.[tT][vV])", "Fichiers TXT (*.[tT][xX][tT])"};
        // "*." has no letter to bracket, so it stays as it is; the label's own trailing space and
        // the one before the parenthesis make two.
        QTest::newRow("empty extension") << "Fichiers TV|*.TV|Fichiers |*." << QStringList{"Fichiers TV (*.[tT][vV])",
                                                                                        "Fichiers  (*.)"};
        QTest::newRow("all files") << "Tous les fichiers (*.*)|*.*" << QStringList{"Tous les fichiers (*.*) (*.*)"};
    }
    void filterPairsBecomeNameFilters()
    {
        QFETCH(QString, filter);
        QTEST(NameFiltersOf(filter.toStdString()), "nameFilters");
    }

    // The dialog tells which filter the user chose, for a caller that offers several ways
    // to write one file.
    void theChosenFilterIsToldBack()
    {
        QTemporaryDir dir;
        QtCommonDialog dialog(nullptr);
        // Both pairs have the same pattern, so the file name cannot show which was chosen: only
        // FilterIndex can.
        dialog.Filter = "Fichiers TXT|*.TXT|Fichiers TXT en UTF-8|*.TXT";
        dialog.FilterIndex = 1;
        dialog.InitDir = dir.path().toStdString();
        const QString path = dir.filePath("menu.txt");
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<QFileDialog*>(widget); shown && shown->isVisible()) {
                    // The Qt list counts from 0 and FilterIndex from 1, so at(1) is the filter
                    // told back as 2.
                    shown->selectNameFilter(shown->nameFilters().at(1));
                    shown->selectFile(path);
                    // accept is protected in QFileDialog, so it is invoked by name through the
                    // meta-object.
                    QMetaObject::invokeMethod(shown, "accept");
                }
        });
        dialog.ShowSave();
        QCOMPARE(QString::fromStdString(dialog.FileName), path);
        QCOMPARE(dialog.FilterIndex, 2);
    }

    // The name proposed keeps its extension as written, also once another filter is chosen:
    // never the case-blind pattern, "site.[oO][pP][mM][lL]".
    void theProposedNameKeepsAPlainExtension()
    {
        QTemporaryDir dir;
        QtCommonDialog dialog(nullptr);
        dialog.Filter = "OPML|*.opml|JSON|*.json";
        dialog.FilterIndex = 1;
        dialog.InitDir = dir.path().toStdString();
        dialog.FileName = "site.opml";
        QStringList proposed;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<QFileDialog*>(widget); shown && shown->isVisible()) {
                    proposed << QFileInfo(shown->selectedFiles().value(0)).fileName();
                    auto* types = shown->findChild<QComboBox*>("fileTypeCombo");
                    QVERIFY(types);
                    types->setCurrentIndex(1);
                    // setCurrentIndex does not emit the signals of a user's choice, so they are
                    // emitted by hand.
                    emit types->activated(1);
                    emit types->textActivated(types->itemText(1));
                    proposed << QFileInfo(shown->selectedFiles().value(0)).fileName();
                    QMetaObject::invokeMethod(shown, "accept");
                }
        });
        dialog.ShowSave();
        QCOMPARE(proposed, QStringList({"site.opml", "site.json"}));
        QCOMPARE(QString::fromStdString(dialog.FileName), dir.filePath("site.json"));
    }

    void patternsMatchWithoutRegardToCase()
    {
        QTemporaryDir dir;
        for (const char* name : {"lower.tv", "UPPER.TV", "Mixed.Tv", "menu.txt", "tv"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // From "Fichiers TV (*.[tT][vV])" this keeps what follows the parenthesis and chops the
        // closing one, leaving "*.[tT][vV]".
        const QString nameFilter = NameFiltersOf("Fichiers TV|*.TV").constFirst();
        const QString pattern = nameFilter.mid(nameFilter.indexOf('(') + 1).chopped(1);
        QDir folder(dir.path());
        folder.setFilter(QDir::Files | QDir::CaseSensitive);
        // "tv" has no dot and "menu.txt" another extension, so neither matches; sorting by name
        // puts capitals before small letters.
        QCOMPARE(folder.entryList({pattern}, QDir::Files, QDir::Name), (QStringList{"Mixed.Tv", "UPPER.TV", "lower.tv"}));
    }
};

QTEST_MAIN(TestQtCommonDialog)
#include "test_qt_common_dialog.moc"
