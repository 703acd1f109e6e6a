// The window on a real display of 1280x1024 at a scale factor of 2, where its own size
// is larger than the screen: it opens on the screen, a place kept from a larger screen
// comes back fitted to this one, and the tree keeps a third of the splitter.

#include "editor/form1_fixture.h"

#include <QScreen>
#include <QSplitter>

using namespace ramure;
using namespace ramure::testing;

namespace {

QString Inside(const QWidget& window)
{
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    return available.contains(frame) ? QString()
                                     : QString("frame %1,%2 %3x%4 outside %5x%6")
                                           .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                           .arg(available.width()).arg(available.height());
}

bool TreeKeepsAThird(Form1Fixture& f)
{
    const QList<int> sizes = f.Find<QSplitter>("Splitter")->sizes();
    return sizes.size() == 2 && sizes[0] * 3 >= sizes[0] + sizes[1] - 3;
}

} // namespace

class TestForm1ScreenFit : public QObject {
    Q_OBJECT
private slots:
    void theScreenIsTheOneMeant()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        QCOMPARE(screen->geometry().size(), QSize(640, 512));
    }

    void theFirstWindowFitsTheScreen()
    {
        Form1Fixture f;
        QCoreApplication::processEvents();
        const QString outside = Inside(*f.form);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
        QVERIFY(TreeKeepsAThird(f));
    }

    // A place kept on a larger screen, larger than this one and partly off it.
    void aRestoredPlaceFitsTheScreen()
    {
        {
            Form1Fixture f;
            f.form->setGeometry(300, 200, 1200, 900);
            QCoreApplication::processEvents();
            QVERIFY(f.form->close());
        }
        Form1Fixture again(true);
        QCoreApplication::processEvents();
        const QString outside = Inside(*again.form);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }

    // At the window's narrowest, and after the handle is dragged towards the tree, the
    // tree has a third of the splitter.
    void theTreeKeepsAThird()
    {
        Form1Fixture f;
        f.form->resize(f.form->minimumSizeHint().width(), f.form->height());
        QTRY_VERIFY(TreeKeepsAThird(f));
        f.form->resize(620, f.form->height());
        QCoreApplication::processEvents();
        auto* splitter = f.Find<QSplitter>("Splitter");
        QWidget* handle = splitter->handle(1);
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        QTest::mouseMove(handle, middle - QPoint(150, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle - QPoint(150, 0));
        QTRY_VERIFY(TreeKeepsAThird(f));
    }
};

QTEST_MAIN(TestForm1ScreenFit)
#include "test_form1_screen_fit.moc"
