// The windows the program opens, on a wide screen and a second one beside it:
// each opens wholly inside the free part of the screen the main window is on,
// even when the main window hangs over that screen's edges.
#include "ModalDialog.h"
#include "WindowHarness.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class TestWindowPlaces : public QObject
{
    Q_OBJECT

private:
    static QScreen *screenNamed(const QString &name)
    {
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->name() == name)
                return screen;
        }
        return nullptr;
    }

    // Opens every window from the main window placed at `mainGeometry` and
    // checks that each lies inside `screenName`'s available geometry.
    static void everyWindowOpensInside(const QString &screenName, const QRect &mainGeometry)
    {
        QScreen *screen = screenNamed(screenName);
        if (!screen)
            QSKIP("the offscreen platform was started without the test's screens "
                  "(QT_QPA_PLATFORM=offscreen:configfile=wide_screens.json)");
        WindowHarness h;
        FrmMain &w = h.start();
        w.buffer().setText(QStringLiteral(":start\r\npln Зал\r\nbtn start,Ждать\r\nend\r\n"));
        w.setGeometry(mainGeometry);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.screen(), screen);
        const QRect area = screen->availableGeometry();
        // The main window itself reaches past the screen.
        QVERIFY(!area.contains(w.frameGeometry()));

        const struct
        {
            const char *action;
            QString window;
        } commands[] = {
            {"mFind", QStringLiteral("frmFind")},
            {"mMap", QStringLiteral("frmMap")},
            {"mPlay", QStringLiteral("frmPlayer")},
            {"mCheckQ", QStringLiteral("frmCheck")},
            {"mRandomTest", QStringLiteral("frmRandomTest")},
            {"mRunWalks", QStringLiteral("frmWalks")},
        };
        // Every window that opened off the screen or away from the editor.
        QStringList misplaced;
        const auto check = [&](const QString &name, const QRect &frame) {
            // Over the editor still, not thrown to some corner of the screen.
            if (!area.contains(frame) || !frame.intersects(w.frameGeometry()))
                misplaced.append(QStringLiteral("%1 at %2,%3 %4x%5")
                                     .arg(name)
                                     .arg(frame.x())
                                     .arg(frame.y())
                                     .arg(frame.width())
                                     .arg(frame.height()));
        };
        for (const auto &c : commands) {
            h.action(c.action)->trigger();
            QWidget *window = w.findChild<QWidget *>(c.window);
            QVERIFY2(window, c.action);
            // The map is a dock of the main window: floated, it is a window of its own.
            if (auto *dock = qobject_cast<QDockWidget *>(window->parentWidget())) {
                dock->setFloating(true);
                window = dock;
            }
            QTRY_VERIFY2_WITH_TIMEOUT(window->isVisible(), c.action, 20000);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            check(c.window, window->frameGeometry());
        }
        // The report is modal: read while it shows.
        QRect report;
        const auto run = ModalDialog::whenShown(QStringLiteral("frmInfo"),
                                                [&](QDialog *d) { report = d->frameGeometry(); });
        h.action("mInfoQ")->trigger();
        QVERIFY(run->shown);
        check(QStringLiteral("frmInfo"), report);
        QVERIFY2(misplaced.isEmpty(),
                 qPrintable(misplaced.join(QStringLiteral("; ")) + QStringLiteral(" outside ")
                            + QStringLiteral("%1,%2 %3x%4")
                                  .arg(area.x())
                                  .arg(area.y())
                                  .arg(area.width())
                                  .arg(area.height())));
    }

private Q_SLOTS:
    void theTestRunsOnAWideScreenBesideASecondOne()
    {
        QScreen *wide = screenNamed(QStringLiteral("Wide"));
        if (!wide)
            QSKIP("the offscreen platform was started without the test's screens");
        QCOMPARE(wide->geometry(), QRect(0, 0, 1600, 900));
        QCOMPARE(screenNamed(QStringLiteral("Second"))->geometry(), QRect(1600, 0, 1280, 1024));
    }

    void onTheWideScreenWithTheMainWindowPastItsRightAndBottomEdges()
    {
        everyWindowOpensInside(QStringLiteral("Wide"), QRect(700, 300, 1400, 800));
    }

    void onTheSecondScreenEveryWindowStaysOnIt()
    {
        everyWindowOpensInside(QStringLiteral("Second"), QRect(2200, 400, 1000, 800));
    }
};

QTEST_MAIN(TestWindowPlaces)
#include "test_window_places.moc"
