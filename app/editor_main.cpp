#include "editor/form1.h"
#include "platform/qt/qt_common_dialog.h"
#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ramure");
    QApplication::setApplicationVersion(RAMURE_VERSION);
    QApplication::setDesktopFileName("ramure");

    QCommandLineParser parser;
    parser.setApplicationDescription("Outline editor for Ovrel site menus");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("FILE.tv", "A tree file to open.", "[FILE.tv]");
    parser.process(app);

    ramure::QtToolkit toolkit;
    ramure::QtCommonDialog dialog;
    ramure::Form1 window(toolkit, toolkit, dialog);
    toolkit.SetWindow(&window);
    dialog.SetParent(&window);
    window.show();

    if (!parser.positionalArguments().isEmpty()) {
        const std::string path = parser.positionalArguments().constFirst().toStdString();
        // Once the window is up, so that a failure box has a window to stand over.
        QTimer::singleShot(0, &window, [&window, path] { window.OpenAtStart(path); });
    }
    return app.exec();
}
