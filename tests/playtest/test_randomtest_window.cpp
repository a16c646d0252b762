// "Инструменты" → "Случайные прогоны" in the real window: the run in the
// background with its progress and "Отмена", the report listing faults,
// unreached labels and endings, a double-click putting the caret on the line,
// and "Воспроизвести" replaying a fault's game in the player up to the fault.
// The labels are written in mixed case and jumped to in another case: the
// report names each as its label line writes it.
#include "ListRows.h"
#include "WindowHarness.h"
#include "player/FrmPlayer.h"
#include "playtest/FrmRandomTest.h"
#include "playtest/RandomTestController.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kQuest = u":start\r\n"                                      // 1
                       u"pln Начало\r\n"                                  // 2
                       u"btn hall,В зал\r\n"                              // 3
                       u"btn LOOP,Петля\r\n"                              // 4
                       u"end\r\n"                                         // 5
                       u":Hall\r\n"                                       // 6
                       u"if 1=0 then goto use_дневник мага_прочитать\r\n" // 7
                       u"btn start,Назад\r\n"                             // 8
                       u"quit\r\n"                                        // 9
                       u":Loop\r\n"                                       // 10
                       u"goto loop\r\n"                                   // 11
                       u":Use_Дневник мага_Прочитать\r\n"                 // 12
                       u"pln Тайна\r\n"                                   // 13
                       u"end\r\n"_s;                                      // 14

} // namespace

class TestRandomTestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theReportAfterARunLeadsToTheLinesAndReplaysAFault()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QAction *run = h.action("mRandomTest");
        QVERIFY(run);
        QCOMPARE(run->text(), u"Случайные прогоны"_s);
        QCOMPARE(run->parent(), h.child<QMenu>("MService"));
        auto *launcher = w.findChild<RandomTestController *>();
        QVERIFY(launcher);
        launcher->options().runs = 60;
        launcher->options().steps = 20;

        w.buffer().setText(kQuest);
        run->trigger();
        auto *window = w.findChild<FrmRandomTest *>(u"frmRandomTest"_s);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // The editor stays usable while the games are played.
        QVERIFY(w.isEnabled());
        QVERIFY(w.buffer().isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().startsWith(u"Случайные прогоны - "_s),
                                 60000);
        QCOMPARE(window->windowTitle(),
                 u"Случайные прогоны - ошибок: 1, не пройдено меток: 1 из 4"_s);
        QVERIFY(!window->findChild<QProgressBar *>(u"prgGames"_s)->isVisible());
        QVERIFY(!window->findChild<QPushButton *>(u"cmdCancel"_s)->isVisible());
        QVERIFY(window->findChild<QLabel *>(u"lblSummary"_s)
                    ->text()
                    .contains(u"Метки: пройдено 3 из 4."_s));

        auto *list = window->findChild<QTreeWidget *>(u"lstResults"_s);
        const QStringList shown = treeRows(list);
        QCOMPARE(shown.size(), 3);
        QVERIFY2(
            shown[0].startsWith(u"11 | бесконечный цикл | строка 11, локация «Loop»: похоже на "
                                u"бесконечный цикл: 1000000 строк подряд без остановки (игр: "_s),
            qPrintable(shown[0]));
        QVERIFY2(shown[0].endsWith(u"кратчайший путь: выборов 1)"_s), qPrintable(shown[0]));
        QCOMPARE(
            shown[1],
            u"12 | не пройдена | метка «Use_Дневник мага_Прочитать»: ни одна игра сюда не попала"_s);
        QVERIFY2(shown[2].startsWith(u"9 | концовка | локация «Hall»: quit - игр: "_s),
                 qPrintable(shown[2]));

        // The label panel marks the label no game entered, and marks it again
        // when it is filled anew (F7).
        h.action("mRefresh")->trigger();
        auto *lLab = h.child<QListWidget>("lLab");
        QCOMPARE(lLab->count(), 4);
        for (int i = 0; i < lLab->count(); ++i) {
            const QListWidgetItem *item = lLab->item(i);
            const bool unreached = item->text() == u":Use_Дневник мага_Прочитать"_s;
            QCOMPARE(item->font().italic(), unreached);
            QCOMPARE(item->toolTip().isEmpty(), !unreached);
        }

        // A double-click on the unreached label selects its line in the editor.
        doubleClickRow(list, 1);
        QCOMPARE(w.buffer().selText(), u":Use_Дневник мага_Прочитать"_s);
        QCOMPARE(w.buffer().selStart(), int(kQuest.indexOf(u":Use_Дневник мага_Прочитать"_s)));
        doubleClickRow(list, 0);
        QCOMPARE(w.buffer().selText(), u"goto loop"_s);

        // "Воспроизвести" on the fault: the player makes the game's choice and
        // stops on the same fault, even when the editor's text changed since.
        w.buffer().setText(u":start\r\nend\r\n"_s);
        auto *replay = window->findChild<QPushButton *>(u"cmdReplay"_s);
        clickRow(list, 1);
        QVERIFY(!replay->isEnabled());
        clickRow(list, 0);
        QVERIFY(replay->isEnabled());
        QTest::mouseClick(replay, Qt::LeftButton);
        // The editor's own player window.
        auto *player = w.findChild<FrmPlayer *>(u"frmPlayer"_s);
        QVERIFY(player);
        QVERIFY(player->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!player->isReplaying() && !player->isBusy(), 30000);
        auto *notices = player->findChild<QListWidget *>(u"lstNotices"_s);
        QCOMPARE(notices->count(), 1);
        QCOMPARE(notices->item(0)->text(),
                 u"Строка 11: похоже на бесконечный цикл: 1000000 строк подряд без остановки"_s);
    }

    void cancelStopsTheRunAndSaysSo()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *launcher = w.findChild<RandomTestController *>();
        launcher->options().runs = 10000000;
        w.buffer().setText(u":start\r\nbtn start,Снова\r\nbtn start,Ещё раз\r\nend\r\n"_s);
        h.action("mRandomTest")->trigger();
        auto *window = w.findChild<FrmRandomTest *>(u"frmRandomTest"_s);
        auto *progress = window->findChild<QProgressBar *>(u"prgGames"_s);
        auto *cancel = window->findChild<QPushButton *>(u"cmdCancel"_s);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->maximum(), 10000000);
        QTRY_VERIFY(progress->value() > 0);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!launcher->isRunning(), 30000);
        QTRY_VERIFY(window->windowTitle().startsWith(u"Случайные прогоны - "_s));
        QVERIFY(window->findChild<QLabel *>(u"lblSummary"_s)
                    ->text()
                    .endsWith(u"Прервано: сыграны не все игры."_s));
        QVERIFY(window->report().games < 10000000);
    }
};

QTEST_MAIN(TestRandomTestWindow)
#include "test_randomtest_window.moc"
