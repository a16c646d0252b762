// "Инструменты" → "Все пути" in the real window: the search in the background
// with its progress and "Отмена", the report listing what no path reaches
// (proved), the trap and the ending, a double-click putting the caret on the
// line, and the coverage handed on for the editor's margin.
#include "ListRows.h"
#include "WindowHarness.h"
#include "analysis/FrmCheck.h"
#include "app/EditorWidget.h"
#include "playtest/ExploreController.h"
#include "playtest/FrmExplore.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kQuest = u":start\r\n"              // 1
                       u"btn exit,Выход\r\n"      // 2
                       u"btn pit,Яма\r\n"         // 3
                       u"end\r\n"                 // 4
                       u":exit\r\n"               // 5
                       u"pln Свобода\r\n"         // 6
                       u"end\r\n"                 // 7
                       u":pit\r\n"                // 8
                       u"btn pit,Ждать\r\n"       // 9
                       u"end\r\n"                 // 10
                       u":island\r\n"             // 11
                       u"pln Сюда не попасть\r\n" // 12
                       u"end\r\n"_s;              // 13

} // namespace

class TestExploreWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theReportProvesTheIslandAndLeadsToTheLines()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QAction *run = h.action("mExplore");
        QVERIFY(run);
        QCOMPARE(run->text(), u"Все пути"_s);
        QCOMPARE(run->parent(), h.child<QMenu>("MService"));
        auto *launcher = w.findChild<ExploreController *>();
        QVERIFY(launcher);
        QSignalSpy coverage(launcher, &ExploreController::coverageReady);

        w.buffer().setText(kQuest);
        run->trigger();
        auto *window = w.findChild<FrmExplore *>(u"frmExplore"_s);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(w.buffer().isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().startsWith(u"Все пути - "_s), 60000);
        QCOMPARE(window->windowTitle(),
                 u"Все пути - полный поиск: ошибок 0, ловушек 1, не достигнуто меток 1 из 4"_s);
        QVERIFY(!window->findChild<QProgressBar *>(u"prgStates"_s)->isVisible());
        QVERIFY(!window->findChild<QPushButton *>(u"cmdCancel"_s)->isVisible());
        QVERIFY(window->findChild<QLabel *>(u"lblSummary"_s)->text().endsWith(u"Поиск полный."_s));

        auto *list = window->findChild<QTreeWidget *>(u"lstResults"_s);
        const QStringList shown = treeRows(list);
        QCOMPARE(shown,
                 (QStringList{
                     u"10 | ловушка | «pit»: закончить игру отсюда нельзя; вход - «Яма» в «start»; "
                     u"путь: 2"_s,
                     u"11 | не достигнута | метка «island»: доказано: ни один путь не ведёт"_s,
                     u"7 | концовка | «exit»: выбирать нечего; кратчайший путь: 1"_s,
                     u"12 | не выполнялась | ни один путь не выполняет строку"_s,
                     u"13 | не выполнялась | ни один путь не выполняет строку"_s,
                 }));
        doubleClickRow(list, 1);
        QCOMPARE(w.buffer().selText(), u":island"_s);
        doubleClickRow(list, 3);
        QCOMPARE(w.buffer().selText(), u"pln Сюда не попасть"_s);

        // The margin's coverage: every command line, proved by a complete search.
        QCOMPARE(coverage.size(), 1);
        const auto counts = coverage[0][0].value<QMap<int, quint64>>();
        QCOMPARE(coverage[0][1].toBool(), true);
        QCOMPARE(counts.value(12, 99), 0u);
        QVERIFY(counts.value(6) > 0);
        QCOMPARE(counts.size(), 9);
        // The editor's margin shows it, as it shows the random runs' counts.
        auto *edit = h.child<EditorWidget>("txt1");
        QCOMPARE(edit->lineMark(12), std::optional<quint64>(0));
        QVERIFY(edit->lineMarkText(12).contains(u"доказано"_s));

        // The check window: the island the search proved says so.
        h.action("mCheckQ")->trigger();
        auto *check = w.findChild<FrmCheck *>();
        QVERIFY(check);
        bool proved = false;
        for (const CheckFinding &finding : check->findings())
            proved = proved
                     || (finding.kind == u"unreachable-location"_s
                         && finding.message.contains(u"доказано"_s));
        QVERIFY(proved);
    }

    void cancelStopsTheSearchAndSaysSo()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *launcher = w.findChild<ExploreController *>();
        launcher->options().maxStates = 100000000;
        // A counter without end: the states never repeat.
        w.buffer().setText(u":start\r\nn = n + 1\r\nbtn start,Ещё\r\nbtn start,Снова\r\nend\r\n"_s);
        h.action("mExplore")->trigger();
        auto *window = w.findChild<FrmExplore *>(u"frmExplore"_s);
        auto *progress = window->findChild<QProgressBar *>(u"prgStates"_s);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->maximum(), 100000);
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 30000);
        QTest::mouseClick(window->findChild<QPushButton *>(u"cmdCancel"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!launcher->isRunning(), 30000);
        QTRY_VERIFY(window->windowTitle().startsWith(u"Все пути - неполный поиск"_s));
        QVERIFY(window->findChild<QLabel *>(u"lblSummary"_s)->text().endsWith(u"прервано."_s));
        QVERIFY(launcher->report().cancelled);
    }
};

QTEST_MAIN(TestExploreWindow)
#include "test_explore_window.moc"
