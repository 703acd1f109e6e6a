/*
 * Checks how NameFiltersOf turns one string of display and pattern pairs into Qt name filters. One
 * test compares the texts it makes with expected lists; the other cuts the pattern out of such a
 * text and lists a folder of real files with it.
 */
#include "platform/qt/qt_common_dialog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ramure;

// The file dialog on Qt: "display|pattern" pairs become name filters that match
// file names whatever the case of their extension.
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
        // The pattern has no letter after its dot, so nothing is bracketed. The display name ends
        // in a space that is kept, and with the space before the parenthesis that makes two.
        QTest::newRow("empty extension") << "Fichiers TV|*.TV|Fichiers |*." << QStringList{"Fichiers TV (*.[tT][vV])",
                                                                                        "Fichiers  (*.)"};
        QTest::newRow("all files") << "Tous les fichiers (*.*)|*.*" << QStringList{"Tous les fichiers (*.*) (*.*)"};
    }
    void filterPairsBecomeNameFilters()
    {
        QFETCH(QString, filter);
        QTEST(NameFiltersOf(filter.toStdString()), "nameFilters");
    }

    void patternsMatchWithoutRegardToCase()
    {
        QTemporaryDir dir;
        for (const char* name : {"lower.tv", "UPPER.TV", "Mixed.Tv", "menu.txt", "tv"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString nameFilter = NameFiltersOf("Fichiers TV|*.TV").constFirst();
        // Keeps what lies between the first opening parenthesis and the last character: "Fichiers
        // TV (*.[tT][vV])" gives *.[tT][vV].
        const QString pattern = nameFilter.mid(nameFilter.indexOf('(') + 1).chopped(1);
        QDir folder(dir.path());
        folder.setFilter(QDir::Files | QDir::CaseSensitive);
        // The file "tv" has no dot, so it stays out as menu.txt does.
        QCOMPARE(folder.entryList({pattern}, QDir::Files, QDir::Name), (QStringList{"Mixed.Tv", "UPPER.TV", "lower.tv"}));
    }
};

QTEST_GUILESS_MAIN(TestQtCommonDialog)
#include "test_qt_common_dialog.moc"
