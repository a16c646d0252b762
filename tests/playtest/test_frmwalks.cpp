// "Инструменты" -> "Прогнать прохождения" in the real main window: the quest's
// walks played on the editor's text, unsaved edits included, and a failure
// chosen in the list put under the caret.
#include "WindowHarness.h"
#include "app/EditorWidget.h"
#include "core/Cp1251.h"
#include "playtest/FrmWalks.h"
#include "playtest/WalkSuiteController.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The rows of the list as "walk | outcome | message".
QStringList rows(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        texts.append(item->text(0) + u" | "_s + item->text(1) + u" | "_s + item->text(2));
    }
    return texts;
}

} // namespace

class TestFrmWalks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theQuestsWalksRunOnTheEditorsTextAndAFailureLeadsToItsLine()
    {
        WindowHarness h;
        const QString quest = h.path(u"door.qst"_s);
        h.write(
            quest,
            Cp1251::encode(u":start\r\npln Дверь.\r\nbtn open,Открыть\r\nend\r\n"
                           u":open\r\npln Открыто.\r\nend\r\n:never\r\npln Тайна\r\nend\r\n"_s));
        h.write(h.path(u"door.walk"_s), u"choose Открыть\nexpect text Открыто\n"_s.toUtf8());
        h.write(h.path(u"door-loc.walk"_s), u"choose Открыть\nexpect loc open\n"_s.toUtf8());
        h.write(h.path(u"door-bad.walk"_s), u"choose Открыть\nwait\n"_s.toUtf8());
        h.write(h.path(u"other.walk"_s), u"choose Никуда\n"_s.toUtf8());
        FrmMain &w = h.start({quest});
        QAction *runWalks = h.action("mRunWalks");
        QVERIFY(runWalks);
        QCOMPARE(runWalks->text(), u"Прогнать прохождения"_s);
        QCOMPARE(runWalks->parent(), h.child<QMenu>("MService"));

        // An unsaved edit: the text the location shows changes.
        QString text = w.buffer().text();
        text.replace(u"pln Открыто."_s, u"pln Заперто."_s);
        w.buffer().setText(text);
        auto *command = w.findChild<WalkSuiteController *>(u"walkSuite"_s);
        QVERIFY(command);
        QSignalSpy finished(command, &WalkSuiteController::finished);
        runWalks->trigger();
        QVERIFY(finished.wait(20000));

        auto *window = w.findChild<FrmWalks *>(u"frmWalks"_s);
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), u"Прохождения - пройдено: 1, не пройдено: 2"_s);
        auto *list = window->findChild<QTreeWidget *>(u"lstWalks"_s);
        QCOMPARE(rows(list),
                 (QStringList{
                     u"door-bad.walk:2 | не читается | непонятная строка: ожидается seed, mode, "
                     u"encoding, choose, use, input, key или expect"_s,
                     u"door.walk:2 | не пройдено | ожидался текст \"Открыто\", а после последнего "
                     u"выбора показано \"Заперто.\" (локация \"open\", строка квеста 7)"_s,
                     u"door-loc.walk | пройдено | шагов: 1"_s}));

        // The margin: the two walks that played ran the lines of both
        // locations they entered; no walk ran the third.
        auto *editor = h.child<EditorWidget>("txt1");
        QCOMPARE(editor->lineMark(2), std::optional<quint64>(2));
        QCOMPARE(editor->lineMark(6), std::optional<quint64>(2));
        QCOMPARE(editor->lineMark(9), std::optional<quint64>(0));
        QCOMPARE(editor->lineMark(8), std::nullopt);
        QCOMPARE(editor->lineMarkText(9), u"Ни одна игра не выполнила эту строку (прохождения)"_s);

        // A double-click on the failure's message: the caret on line 7 of the editor.
        QTreeWidgetItem *failure = list->topLevelItem(1);
        const QPoint centre = list->visualItemRect(failure).center();
        const int messageX = list->header()->sectionViewportPosition(2) + 10;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, {messageX, centre.y()});
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, {messageX, centre.y()});
        const QString edited = w.buffer().text();
        QCOMPARE(w.buffer().textRange(w.buffer().selStart(), w.buffer().selLength()), u"end"_s);
        QCOMPARE(edited.left(w.buffer().selStart()).count(u"\r\n"_s), 6);
    }

    void withoutWalksTheWindowSaysHowToRecordThem()
    {
        WindowHarness h;
        const QString quest = h.path(u"lonely.qst"_s);
        h.write(quest, Cp1251::encode(u":start\r\nend\r\n"_s));
        FrmMain &w = h.start({quest});
        h.action("mRunWalks")->trigger();
        auto *window = w.findChild<FrmWalks *>(u"frmWalks"_s);
        QVERIFY(window && window->isVisible());
        QCOMPARE(rows(window->findChild<QTreeWidget *>(u"lstWalks"_s)),
                 QStringList{u" |  | Прохождений нет: запишите их в окне игры (\"Игра\" - "
                             u"\"Записать прохождение...\")"_s});
    }
};

QTEST_MAIN(TestFrmWalks)
#include "test_frmwalks.moc"
