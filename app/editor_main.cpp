#include "editor/form1.h"
#include "qt/qt_common_dialog.h"
#include "qt/qt_toolkit.h"
#include "qt/translations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether Qt can open a window: an X or Wayland display, or a platform (from
// QT_QPA_PLATFORM or -platform) that draws without one, such as offscreen or vnc.
// Without one Qt would abort with a page of plugin messages.
bool HasGraphicalSession(int argc, char** argv)
{
    bool display = IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
    std::string_view platforms = IsSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument.starts_with("--"))
            argument.remove_prefix(1); // Qt takes -platform and --platform alike
        if (argument == "-platform")
            platforms = argv[i + 1];
        else if (argument == "-display")
            display = true;
    }
    if (display)
        return true;
    // A list such as "wayland;xcb" is tried in order; an entry may carry ":options".
    while (!platforms.empty()) {
        const std::size_t end = std::min(platforms.find(';'), platforms.size());
        const std::string_view name = platforms.substr(0, std::min(platforms.find(':'), end));
        if (!name.empty() && name != "xcb" && !name.starts_with("wayland"))
            return true;
        platforms.remove_prefix(std::min(end + 1, platforms.size()));
    }
    return false;
}

// Whether the command line asks only for text that needs no window: help or the version.
bool AsksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all"
            || argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

// The arguments without the window options that QApplication would take for itself, so
// that the parser, run without one, does not read them as options of the editor.
QStringList WithoutWindowOptions(const QStringList& arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--") {
            kept << arguments.mid(i);
            break;
        }
        if (i > 0 && QStringList{"-platform", "--platform", "-display", "--display"}.contains(argument))
            ++i; // and its value
        else
            kept << argument;
    }
    return kept;
}

void DescribeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription("Outline editor for Ovrel site menus");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("FILE.tv", "A tree file to open.", "[FILE.tv]");
}

} // namespace

int main(int argc, char** argv)
{
    // The settings (the folder last used, Open Recent) live in ~/.config/Ramure/Ramure.conf.
    QCoreApplication::setOrganizationName("Ramure");
    QCoreApplication::setApplicationName("Ramure");
    QCoreApplication::setApplicationVersion(RAMURE_VERSION);
    QCommandLineParser parser;
    DescribeCommandLine(parser);

    if (AsksForHelpOrVersion(argc, argv) || !HasGraphicalSession(argc, argv)) {
        // Help, the version and a bad command line need no window: the parser ends them here.
        QCoreApplication app(argc, argv);
        parser.process(WithoutWindowOptions(QCoreApplication::arguments()));
        std::fputs("ramure: the editor needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "ramure-cli does the file work without one\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    // The desktop entry's name, so that a Wayland compositor and the task bar match the
    // window with its entry and icon.
    QApplication::setDesktopFileName("org.ramure.Ramure");
    // The icon theme's when the package installed one; the built-in copy from the build folder.
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon::fromTheme("ramure", QIcon(":/icons/ramure.png")));
    parser.process(app);
    // The window in the system's language, where a translation of it is installed; the
    // command line above stays English, as ramure-cli does.
    const ramure::Translations translations(QLocale::system(),
                                            ramure::TranslationFolders(QCoreApplication::applicationDirPath()));

    ramure::QtToolkit toolkit;
    ramure::QtCommonDialog dialog;
    ramure::Form1 window(toolkit, toolkit, dialog);
    toolkit.SetWindow(&window);
    dialog.SetParent(&window);

    // A file named on the command line that cannot be opened ends the editor as it would
    // end ramure-cli: after its failure box, with status 1 and no empty window. Each run
    // is an editor of its own, whatever others are open.
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty() && !window.LoadDocumentFrom(files.constFirst().toStdString()))
        return 1;
    window.show();

    // Once the window is up, so that a box has a window to stand over. A restored outline
    // takes the place of the file named on the command line.
    QTimer::singleShot(0, &window, [&window] {
        window.OfferRecovery(
            [&window](const ramure::RecoveredCopy& copy) { return ramure::AskToRestore(&window, copy); });
    });
    return app.exec();
}
