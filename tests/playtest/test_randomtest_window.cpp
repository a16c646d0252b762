// "Инструменты" → "Случайные прогоны" in the real window: the run in the
// background with its progress and "Отмена", the report listing faults,
// unreached labels and endings, a double-click putting the caret on the line,
// and "Воспроизвести" replaying a fault's game in the player up to the fault.
// The labels are written in mixed case and jumped to in another case: the
// report names each as its label line writes it.
#include "ListRows.h"
#include "WindowHarness.h"
#include "app/EditorWidget.h"
#include "player/FrmPlayer.h"
#include "playtest/FrmRandomTest.h"
#include "playtest/RandomTestController.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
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

    void theWindowsOptionsRunTheGamesAndTheMarginShowsWhatRan()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        auto *launcher = w.findChild<RandomTestController *>();
        launcher->options().runs = 5;
        w.buffer().setText(kQuest);
        h.action("mRandomTest")->trigger();
        auto *window = w.findChild<FrmRandomTest *>(u"frmRandomTest"_s);
        QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().startsWith(u"Случайные прогоны - "_s),
                                 60000);
        QCOMPARE(window->report().games, 5);
        // The fields show the options the run played with.
        auto *runs = window->findChild<QSpinBox *>(u"spnRuns"_s);
        auto *steps = window->findChild<QSpinBox *>(u"spnSteps"_s);
        auto *seed = window->findChild<QSpinBox *>(u"spnSeed"_s);
        auto *choices = window->findChild<QComboBox *>(u"cboChoices"_s);
        auto *jobs = window->findChild<QSpinBox *>(u"spnJobs"_s);
        QCOMPARE(runs->value(), 5);
        QCOMPARE(steps->value(), 200);
        QCOMPARE(seed->value(), 1);
        QCOMPARE(choices->currentText(), u"случайно"_s);
        QCOMPARE(jobs->text(), u"по числу ядер"_s);

        // New options typed in and "Начать": the run plays them.
        runs->setValue(40);
        steps->setValue(15);
        seed->setValue(7);
        choices->setCurrentIndex(1);
        jobs->setValue(2);
        QTest::mouseClick(window->findChild<QPushButton *>(u"cmdStart"_s), Qt::LeftButton);
        QVERIFY(!window->findChild<QPushButton *>(u"cmdStart"_s)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().startsWith(u"Случайные прогоны - "_s),
                                 60000);
        QCOMPARE(window->report().games, 40);
        QCOMPARE(launcher->options().steps, 15);
        QCOMPARE(launcher->options().seed, 7);
        QVERIFY(launcher->options().guided);
        QCOMPARE(launcher->options().jobs, 2);

        // The margin: the lines of the location no game enters are marked as
        // never run; the others carry how many games ran them.
        auto *editor = h.child<EditorWidget>("txt1");
        QVERIFY(editor->hasLineMarks());
        QCOMPARE(editor->lineMark(13), std::optional<quint64>(0));
        QCOMPARE(editor->lineMark(14), std::optional<quint64>(0));
        QCOMPARE(editor->lineMark(2), std::optional<quint64>(40));
        QCOMPARE(editor->lineMark(1), std::nullopt); // a label holds no command
        QCOMPARE(editor->lineMark(12), std::nullopt);
        QCOMPARE(editor->lineMarkText(13),
                 u"Ни одна игра не выполнила эту строку (случайные прогоны)"_s);
        QCOMPARE(editor->lineMarkText(2), u"Строку выполнили игр: 40 (случайные прогоны)"_s);
        // What the margin shows: the never-run line in its colour, the
        // label line without a mark.
        auto *margin = editor->findChild<QWidget *>(u"lineNumbers"_s);
        const QImage shown = margin->grab().toImage();
        auto rowColour = [&](int line) {
            QTextCursor cursor(editor->document()->findBlockByNumber(line - 1));
            const int y = editor->cursorRect(cursor).center().y();
            // At the margin's left edge, clear of the number.
            return shown.pixelColor(1, int(y * shown.devicePixelRatio()));
        };
        editor->verticalScrollBar()->setValue(0);
        QCOMPARE(rowColour(13), EditorWidget::neverRunColour());
        QCOMPARE(rowColour(2), EditorWidget::runColour());
        QVERIFY(rowColour(12) != EditorWidget::neverRunColour());
        QVERIFY(rowColour(12) != EditorWidget::runColour());

        // An edited line loses its mark; a line added above moves the marks
        // below with their lines.
        QTextCursor cursor(editor->document()->findBlockByNumber(12));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(u"!"_s);
        QCOMPARE(editor->lineMark(13), std::nullopt);
        QCOMPARE(editor->lineMark(14), std::optional<quint64>(0));
        QTextCursor top(editor->document()->findBlockByNumber(1));
        top.insertText(u"pln новая\n"_s);
        QCOMPARE(editor->lineMark(15), std::optional<quint64>(0));
        QCOMPARE(editor->lineMark(2), std::nullopt);
        QCOMPARE(editor->lineMark(3), std::optional<quint64>(40));

        // "Скрыть покрытие" clears the margin.
        QAction *hide = h.action("mHideCoverage");
        QCOMPARE(hide->text(), u"Скрыть покрытие"_s);
        QVERIFY(hide->isEnabled());
        hide->trigger();
        QVERIFY(!editor->hasLineMarks());
        QCOMPARE(editor->lineMark(15), std::nullopt);
        QVERIFY(!hide->isEnabled());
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

// Supplies main() with the application object that widgets need. The include after it brings in
// the generated code for Q_OBJECT, which is required because the class is declared in a .cpp file.
QTEST_MAIN(TestRandomTestWindow)
#include "test_randomtest_window.moc"
