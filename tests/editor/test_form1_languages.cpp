// The window in French and German: every menu entry, button, label and tooltip of a real
// window translated by the built .qm files, the mnemonics of each menu and box apart, the
// English window showing its source texts exactly, and the language chosen from the
// environment as a started editor sees it.

#include "form1_fixture.h"

#include "editor/recovery.h"
#include "editor/step_text.h"
#include "platform/failure_box.h"
#include "platform/failures.h"
#include "qt/failure_text.h"
#include "qt/qt_toolkit.h"
#include "qt/translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <set>
#include <string_view>

using namespace ramure;
using namespace ramure::testing;

namespace {

const QString kFolder = QStringLiteral(RAMURE_TRANSLATIONS_DIR);

// The window's own words, each named by the control it belongs to, in the window's order:
// the title, every menu with its entries (submenus within), the actions outside the menus,
// then the buttons, labels, field hints, tooltips, the toolbar's, dock's and list's titles.
QList<QPair<QString, QString>> WindowTexts(Form1& form)
{
    QList<QPair<QString, QString>> texts{{"title", form.windowTitle()}};
    std::set<QAction*> inMenus;
    const std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        texts.append({menu->objectName(), menu->title()});
        for (QAction* action : menu->actions()) {
            inMenus.insert(action);
            if (action->menu())
                walk(action->menu());
            else if (!action->isSeparator())
                texts.append({action->objectName(), action->text()});
        }
    };
    for (QAction* action : form.menuBar()->actions())
        if (action->menu())
            walk(action->menu());
    for (QAction* action : form.findChildren<QAction*>())
        if (!inMenus.count(action) && !action->objectName().isEmpty() && !action->text().isEmpty())
            texts.append({action->objectName(), action->text()});
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        texts.append({button->objectName() + " text", button->text()});
        texts.append({button->objectName() + " tip", button->toolTip()});
    }
    for (QLabel* label : form.findChildren<QLabel*>())
        if (label->objectName().startsWith("Label"))
            texts.append({label->objectName(), label->text()});
    for (QLineEdit* field : form.findChildren<QLineEdit*>())
        texts.append({field->objectName() + " hint", field->placeholderText()});
    for (QToolBar* bar : form.findChildren<QToolBar*>())
        texts.append({bar->objectName(), bar->windowTitle()});
    for (QDockWidget* dock : form.findChildren<QDockWidget*>())
        texts.append({dock->objectName(), dock->windowTitle()});
    // What a screen reader says of the controls, and the tree's header it reads.
    for (QWidget* widget : form.findChildren<QWidget*>())
        if (!widget->accessibleName().isEmpty() || !widget->accessibleDescription().isEmpty()) {
            texts.append({widget->objectName() + " name", widget->accessibleName()});
            texts.append({widget->objectName() + " description", widget->accessibleDescription()});
        }
    texts.append({"TV header", form.TV->model()->headerData(0, Qt::Horizontal).toString()});
    for (QTreeWidget* list : form.findChildren<QTreeWidget*>())
        for (int column = 0; column < list->columnCount(); ++column)
            texts.append({list->objectName() + " column", list->headerItem()->text(column)});
    return texts;
}

bool HasWords(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// The mnemonic letters of texts that appear more than once, as "o", lower case.
QStringList ClashingMnemonics(const QStringList& texts)
{
    QStringList seen, clashes;
    for (const QString& text : texts)
        for (qsizetype i = text.indexOf('&'); i >= 0 && i + 1 < text.size(); i = text.indexOf('&', i + 2)) {
            if (text[i + 1] == '&')
                continue;
            const QString letter = text[i + 1].toLower();
            (seen.contains(letter) ? clashes : seen) << letter;
            break;
        }
    return clashes;
}

// The buttons of the box that show opens, read as it stands and then closed.
QStringList ButtonsOfBox(const std::function<void()>& show)
{
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            box->done(0);
        }
    });
    show();
    return buttons;
}

} // namespace

class TestForm1Languages : public QObject {
    Q_OBJECT

private slots:
    // With no translation the window shows its texts as they have always been.
    void theEnglishWindowShowsItsSourceTexts()
    {
        Form1Fixture fixture;
        QStringList menus;
        for (const auto& [name, text] : WindowTexts(*fixture.form))
            if (name.startsWith("MN"))
                menus << AsRead(text);
        QCOMPARE(menus.join('|'),
                 "File|New|Load|Save|Save for Ovrel use|Save As...|Open Recent|Import...|Site folder...|Export As...|Quit|"
                 "Edit|Undo|Redo|Find...|Find Next|Replace...|Copy with subtree|Paste|"
                 "Node|Add|Update|Delete|Copy|paste as child|Over write|Move Up|Move Down|Indent|Outdent|"
                 "Add Sibling|Add Root|Duplicate|Rename|"
                 "View|Expand All|Collapse All|Preview in Browser|Preview Navigation|Check Links|"
                 "Help|Keyboard Shortcuts|About Ramure");
        QStringList controls;
        for (const char* name : {"BTadd", "BTupdate", "BTdelete"})
            controls << fixture.Button(name)->text();
        for (const char* name : {"Label3", "Label1", "Label2"})
            controls << AsRead(fixture.Find<QLabel>(name)->text());
        QCOMPARE(controls.join('|'), "ADD|UPdate|Delete|Text :|URL :|Message :");
        QCOMPARE(fixture.form->windowTitle(), "Untitled[*] - Ramure");
    }

    void everyTextOfTheWindowIsTranslated_data()
    {
        QTest::addColumn<QString>("language");
        // The texts each language writes as English does.
        QTest::addColumn<QStringList>("same");
        QTest::newRow("French") << "fr" << QStringList{"Messages", "Message", "URL"};
        QTest::newRow("German") << "de" << QStringList{"URLs", "URL", "Text"};
    }
    void everyTextOfTheWindowIsTranslated()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, same);
        QList<QPair<QString, QString>> english;
        {
            Form1Fixture fixture;
            english = WindowTexts(*fixture.form);
        }
        const Translations translations(QLocale(language), {kFolder});
        QCOMPARE(translations.Language(), language);
        Form1Fixture fixture;
        const QList<QPair<QString, QString>> translated = WindowTexts(*fixture.form);
        QCOMPARE(translated.size(), english.size());
        QStringList untranslated;
        for (qsizetype i = 0; i < english.size(); ++i) {
            QCOMPARE(translated[i].first, english[i].first);
            const QString& source = english[i].second;
            if (HasWords(source) && translated[i].second == source && !same.contains(source))
                untranslated << english[i].first + ": " + source;
        }
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join("; ")));
        // The English texts kept are kept on purpose: each is still among the window's.
        for (const QString& kept : same)
            QVERIFY2(std::any_of(translated.begin(), translated.end(), [&](const auto& text) { return text.second == kept; }),
                     qPrintable(kept));
    }

    // Within a menu, and within a box, no two entries share their underlined letter; every
    // menu and entry has one, and so has each field's label, which Alt takes to its field.
    // The letters of the menu bar and the labels, which Alt reaches from anywhere in the
    // window, are listed.
    void mnemonicsDoNotClash_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("windowLetters");
        QTest::newRow("English") << "" << "f e n v h t u m";
        QTest::newRow("French") << "fr" << "f d n a i t u m";
        QTest::newRow("German") << "de" << "d b k a h t u m";
    }
    void mnemonicsDoNotClash()
    {
        QFETCH(QString, language);
        const Translations translations(QLocale(language.isEmpty() ? "C" : language), {kFolder});
        Form1Fixture fixture;
        for (QMenu* menu : fixture.form->findChildren<QMenu*>()) {
            QStringList entries;
            for (QAction* action : menu->actions())
                entries << action->text();
            QVERIFY2(ClashingMnemonics(entries).isEmpty(), qPrintable(menu->objectName() + ": " + entries.join('|')));
        }
        QStringList menus;
        for (QAction* action : fixture.form->menuBar()->actions())
            menus << action->text();
        QVERIFY2(ClashingMnemonics(menus).isEmpty(), qPrintable(menus.join('|')));
        for (QMenu* menu : fixture.form->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && menu->objectName() != "MNfileRecent")
                    QVERIFY2(AsRead(action->text()) != action->text(), qPrintable(action->text()));
        QStringList window = menus;
        for (const char* name : {"Label3", "Label1", "Label2"}) {
            auto* label = fixture.Find<QLabel>(name);
            QVERIFY2(label->buddy(), name);
            window << label->text();
        }
        QVERIFY2(ClashingMnemonics(window).isEmpty(), qPrintable(window.join('|')));
        QStringList letters;
        for (const QString& text : window)
            letters << text.mid(text.indexOf('&') + 1, 1).toLower();
        QTEST(letters.join(' '), "windowLetters");
        // Alt and a label's letter take the focus to its field, not the letter into the text.
        QApplication::setActiveWindow(fixture.form.get());
        QVERIFY(QTest::qWaitForWindowActive(fixture.form.get()));
        const QString url = fixture.Find<QLabel>("Label1")->text();
        const QChar urlLetter = url[url.indexOf('&') + 1];
        QTest::keyClick(fixture.form->TXTtext, urlLetter.toLower().toLatin1(), Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), fixture.form->TXTurl);
        QCOMPARE(fixture.form->TXTtext->text(), "New Node");

        QtToolkit toolkit;
        const QStringList changedFile = ButtonsOfBox([&] { toolkit.AskAboutChangedFile("site.tv"); });
        QCOMPARE(changedFile.size(), 3);
        QVERIFY2(ClashingMnemonics(changedFile).isEmpty(), qPrintable(changedFile.join('|')));
        RecoveredCopy copy;
        const QStringList restore = ButtonsOfBox([&] { AskToRestore(nullptr, copy); });
        QCOMPARE(restore.size(), 2);
        QVERIFY2(ClashingMnemonics(restore).isEmpty(), qPrintable(restore.join('|')));
        if (!language.isEmpty()) {
            QVERIFY(!changedFile.contains("&Overwrite") && !changedFile.contains("Save &As..."));
            QVERIFY(!restore.contains("&Restore"));
        }
    }

    // The Edit menu and the failure box speak the window's language around the outline's
    // own texts, which stay as the outline holds them.
    void stepsAndFailuresSpeakTheWindowsLanguage()
    {
        const Translations translations(QLocale("fr"), {kFolder});
        Form1Fixture fixture;
        fixture.Fields("Accueil", "index.html", "Home");
        fixture.form->AddNode();
        QCOMPARE(fixture.Action("MNeditUndo")->text(), "&Annuler\u00A0: Ajout de «\u00A0Accueil\u00A0»");
        QCOMPARE(fixture.form->findChild<QLabel*>("NodeCountLabel")->text(), "1 nœud");
        const QTemporaryDir folder;
        fixture.form->LoadDocumentFrom(folder.filePath("missing.tv").toStdString());
        QCOMPARE(fixture.toolkit.boxes.size(), std::size_t(1));
        const QString text = QString::fromStdString(fixture.toolkit.boxes.front().text);
        QVERIFY2(text.startsWith("Le fichier n’existe pas"), qPrintable(text));
        QCOMPARE(fixture.toolkit.boxes.front().title, FailureBoxTitle(static_cast<std::int32_t>(FailureCode::FileNotFound)));
    }

    void stepNamesAreTranslatedAroundTheirObject_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("german");
        QTest::newRow("verb of a text") << "Add of Home" << "Hinzufügen von „Home“";
        QTest::newRow("longer verb first") << "Move Up of About us" << "Nach oben verschieben von „About us“";
        QTest::newRow("a text with of") << "Rename of Kind of blue" << "Umbenennen von „Kind of blue“";
        QTest::newRow("several nodes") << "Delete of 3 nodes" << "Löschen von 3 Knoten";
        QTest::newRow("one node") << "Replace of 1 node" << "Ersetzen von 1 Knoten";
        QTest::newRow("verb alone") << "Paste" << "Einfügen";
        QTest::newRow("no verb") << "Moved of Home" << "Moved of Home";
        QTest::newRow("verb without of") << "Adding" << "Adding";
    }
    void stepNamesAreTranslatedAroundTheirObject()
    {
        QFETCH(QString, name);
        QFETCH(QString, german);
        QCOMPARE(StepText(name.toStdString()), name);
        const Translations translations(QLocale("de"), {kFolder});
        QCOMPARE(StepText(name.toStdString()), german);
    }

    // Every fixed description of a failure is in the list the translations come from, and
    // translated in each language; a detail after it stays as it was.
    void everyFailureDescriptionIsTranslated()
    {
        std::set<QString> described, listed;
        for (std::int32_t number = 1; number < 10000; ++number)
            if (const QString text = DescribeFailure(static_cast<FailureCode>(number)); text != "Unknown failure")
                described.insert(text);
        for (const char* text : TranslatableFailureDescriptions())
            listed.insert(text);
        listed.erase("Unknown failure");
        QCOMPARE(QStringList(listed.begin(), listed.end()).join('\n'), QStringList(described.begin(), described.end()).join('\n'));

        const auto number = static_cast<std::int32_t>(FailureCode::CannotOpen);
        const std::string detailed = std::string(DescribeFailure(FailureCode::CannotOpen)) + ": /tmp/a.tv";
        QCOMPARE(FailureText(number, detailed), QString::fromStdString(detailed));
        for (const char* language : {"fr", "de"}) {
            const Translations translations(QLocale(language), {kFolder});
            for (const char* text : TranslatableFailureDescriptions())
                QVERIFY2(QCoreApplication::translate("Failure", text) != text, text);
            QCOMPARE(FailureText(number, detailed),
                     QCoreApplication::translate("Failure", DescribeFailure(FailureCode::CannotOpen)) + ": /tmp/a.tv");
            // A description that only starts like a fixed one is no fixed one.
            const std::string longer = std::string(DescribeFailure(FailureCode::CannotOpen)) + " today";
            QCOMPARE(FailureText(number, longer), QString::fromStdString(longer));
        }
    }

    // The language as a started editor finds it: LANGUAGE first, then LC_ALL, LC_MESSAGES
    // and LANG; "C" in LANGUAGE means English whatever LANG says.
    void theLanguageFollowsTheEnvironment_data()
    {
        QTest::addColumn<QString>("languageList");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("LANG French") << "" << "fr_FR.UTF-8" << "fr";
        QTest::newRow("LANG German") << "" << "de_DE.UTF-8" << "de";
        QTest::newRow("LANG Swiss German") << "" << "de_CH.UTF-8" << "de";
        QTest::newRow("LANGUAGE C over LANG") << "C" << "fr_FR.UTF-8" << "";
        QTest::newRow("LANGUAGE first") << "de:fr" << "fr_FR.UTF-8" << "de";
        QTest::newRow("LANGUAGE past a missing one") << "es:fr" << "es_ES.UTF-8" << "fr";
        QTest::newRow("no translation") << "" << "es_ES.UTF-8" << "";
        QTest::newRow("LANG C") << "" << "C.UTF-8" << "";
    }
    void theLanguageFollowsTheEnvironment()
    {
        QFETCH(QString, languageList);
        QFETCH(QString, lang);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(name);
        if (!languageList.isEmpty())
            environment.insert("LANGUAGE", languageList);
        environment.insert("LANG", lang);
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationFilePath(), {"--language-of-system", kFolder});
        QVERIFY(probe.waitForFinished());
        QCOMPARE(probe.exitCode(), 0);
        QTEST(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), "chosen");
    }
};

// Run with --language-of-system FOLDER, the program prints the language the window would
// speak in this environment, with the translations of FOLDER.
int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--language-of-system") {
        QCoreApplication app(argc, argv);
        const Translations translations(QLocale::system(), {QString::fromLocal8Bit(argv[2])});
        std::printf("%s\n", qPrintable(translations.Language()));
        return 0;
    }
    QApplication app(argc, argv);
    TestForm1Languages test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_form1_languages.moc"
