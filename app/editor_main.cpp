#include "editor/form1.h"
#include "platform/qt/qt_common_dialog.h"
#include "platform/qt/qt_toolkit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ramure");
    QApplication::setApplicationVersion(RAMURE_VERSION);
    ramure::QtToolkit toolkit;
    ramure::QtCommonDialog dialog;
    ramure::Form1 window(toolkit, toolkit, dialog);
    toolkit.SetWindow(&window);
    dialog.SetParent(&window);
    window.show();
    return app.exec();
}
