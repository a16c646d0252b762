// "Проверить квест" (F9) in the real window: the non-modal "Проверка квеста"
// window with its findings and counts, a finding chosen by double-click or
// Enter selected in the editor, F9 checking again, and a clean quest.
#include "ListRows.h"
#include "WindowHarness.h"
#include "analysis/FrmCheck.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTreeWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

class TestFrmCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void f9ListsTheFindingsMostSeriousFirst()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        QAction *check = h.action("mCheckQ");
        QVERIFY(check);
        QCOMPARE(check->text(), u"Проверить квест"_s);
        QCOMPARE(check->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(check->parent(), h.child<QMenu>("MService"));

        w.buffer().setText(
            u":s\npln Куда?\nbtn зал, В зал\n:зал\npln Зал\ninv- Ключ\ngoto подвал\n"_s);
        check->trigger();
        auto *window = w.findChild<FrmCheck *>(u"frmCheck"_s);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowTitle(),
                 u"Проверка квеста - ошибок: 1, предупреждений: 1, подсказок: 1"_s);
        auto *list = window->findChild<QTreeWidget *>(u"lstFindings"_s);
        QVERIFY(list);
        QCOMPARE(list->headerItem()->text(0), u"Строка"_s);
        QCOMPARE(list->headerItem()->text(1), u"Вид"_s);
        QCOMPARE(list->headerItem()->text(2), u"Сообщение"_s);
        QCOMPARE(
            treeRows(list),
            (QStringList{u"7 | ошибка | goto ведёт на метку «подвал», а такой метки нет"_s,
                         u"6 | предупреждение | предмет «Ключ» забирают, но ни одна команда inv+ "
                         u"его не даёт"_s,
                         u"3 | подсказка | локация «s» предлагает выбор, но не кончается end: игра "
                         u"не остановится и пойдёт дальше, в локацию «зал»"_s}));
        // The main window stays usable beside it.
        QVERIFY(w.isEnabled());
        QVERIFY(w.buffer().isEnabled());
    }

    void theCurrentFindingSaysWhyUnderTheList()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.buffer().setText(u":s\nif a then n=1\nif b then n=5\ngoto r#n$\n:r1\nend\n"_s);
        h.action("mCheckQ")->trigger();
        auto *window = w.findChild<FrmCheck *>(u"frmCheck"_s);
        QVERIFY(window);
        auto *list = window->findChild<QTreeWidget *>(u"lstFindings"_s);
        auto *why = window->findChild<QLabel *>(u"lblWhy"_s);
        QVERIFY(list);
        QVERIFY(why);
        // A value that may be stored is a warning, not an error.
        QCOMPARE(window->windowTitle(),
                 u"Проверка квеста - ошибок: 0, предупреждений: 1, подсказок: 0"_s);
        QCOMPARE(treeRows(list),
                 (QStringList{u"3 | предупреждение | переход goto «r#n$» в строке 4 может вести "
                              u"на «r5» (это значение сохраняют здесь), а метки «r5» нет"_s}));
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        QVERIFY(why->isVisible());
        const QString expected = u"Почему: n в строке 4 может принять: 0 (пока не задано), «1» "
                                 u"(строка 2), «5» (строка 3)"_s;
        QCOMPARE(why->text(), expected);
        QVERIFY(QTextDocumentFragment::fromHtml(list->topLevelItem(0)->toolTip(2))
                    .toPlainText()
                    .contains(expected));

        // A finding with nothing more to say hides the line.
        w.buffer().setText(u":s\ngoto подвал\n"_s);
        h.action("mCheckQ")->trigger();
        QCOMPARE(list->topLevelItemCount(), 1);
        QVERIFY(list->topLevelItem(0)->text(2).contains(u"подвал"_s));
        QVERIFY(!why->isVisible());
        QVERIFY(why->text().isEmpty());

        // Moving between findings shows each one's own.
        w.buffer().setText(u":s\nn = 1\ngoto room#n$\n:room1\nend\n:room7\nend\n:far\nend\n"_s);
        h.action("mCheckQ")->trigger();
        QCOMPARE(list->topLevelItemCount(), 2);
        QVERIFY(why->text().contains(u"если бы n было «7»"_s));
        list->setCurrentItem(list->topLevelItem(1));
        QCOMPARE(why->text(), u"Почему: ни один путь от начала квеста сюда не ведёт"_s);
    }

    void aLongMessageIsWholeInItsRowAndWrappedInItsTooltip()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        const QString name = QString(120, u'д');
        w.buffer().setText(u":s\ngoto %1\nend\n"_s.arg(name));
        h.action("mCheckQ")->trigger();
        auto *list = w.findChild<QTreeWidget *>(u"lstFindings"_s);
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 1);
        const QTreeWidgetItem *item = list->topLevelItem(0);
        const QString message = u"goto ведёт на метку «%1», а такой метки нет"_s.arg(name);
        QCOMPARE(item->text(2), message);
        // Rich text, so that the tooltip wraps instead of running off the screen.
        const QString tip = item->toolTip(2);
        QVERIFY(Qt::mightBeRichText(tip));
        QCOMPARE(QTextDocumentFragment::fromHtml(tip).toPlainText(), message);
    }

    void aChosenFindingIsSelectedInTheEditorAndScrolledIntoView()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.resize(800, 600);
        // Wholly on the screen: a window opens inside the screen before it
        // opens inside the editor.
        w.move(0, 0);
        w.show();
        QString quest = u":s\r\nbtn конец, Дальше\r\nend\r\n"_s;
        for (int i = 0; i < 300; ++i)
            quest += u"; строка %1\r\n"_s.arg(i);
        quest += u":конец\r\nproc  нигде \r\nend\r\n"_s;
        for (int i = 0; i < 300; ++i)
            quest += u"; ещё строка %1\r\n"_s.arg(i);
        w.buffer().setText(quest);
        h.action("mCheckQ")->trigger();
        auto *window = w.findChild<FrmCheck *>(u"frmCheck"_s);
        auto *list = window->findChild<QTreeWidget *>(u"lstFindings"_s);
        QCOMPARE(list->topLevelItemCount(), 1);
        // It opens across the lower half of the editor, where it hides least.
        QVERIFY(w.frameGeometry().contains(window->geometry()));
        QVERIFY(window->geometry().center().y() > w.frameGeometry().center().y());
        auto *editor = h.child<QPlainTextEdit>("txt1");
        QCOMPARE(editor->verticalScrollBar()->value(), 0);

        doubleClickRow(list, 0);
        QCOMPARE(w.buffer().selText(), u"нигде"_s);
        QCOMPARE(w.buffer().selStart(), int(quest.indexOf(u"нигде"_s)));
        // In the middle of the view, clear of the check window over its lower part.
        const QRect view = editor->viewport()->rect();
        QVERIFY(editor->cursorRect().center().y() > view.height() / 3);
        QVERIFY(editor->cursorRect().center().y() < view.height() * 2 / 3);

        // Enter on a finding does the same.
        w.buffer().setSelStart(0);
        QCOMPARE(editor->verticalScrollBar()->value(), 0);
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(w.buffer().selText(), u"нигде"_s);
        QVERIFY(editor->verticalScrollBar()->value() > 0);
    }

    void theCheckWindowStaysAboveTheEditorAfterAJump()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.buffer().setText(u":s\r\ngoto подвал\r\nend"_s);
        h.action("mCheckQ")->trigger();
        auto *window = w.findChild<FrmCheck *>(u"frmCheck"_s);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A tool window of the main window: the window system is told to keep it
        // above its owner (transient for it, of the utility kind).
        QCOMPARE(window->windowType(), Qt::Tool);
        QVERIFY(window->windowHandle());
        QCOMPARE(window->windowHandle()->transientParent(), w.windowHandle());
        auto *list = window->findChild<QTreeWidget *>(u"lstFindings"_s);
        doubleClickRow(list, 0);
        QCOMPARE(w.buffer().selText(), u"подвал"_s);
        // The jump gives the editor the keys; the list stays shown beside it.
        QTRY_VERIFY(h.child<QPlainTextEdit>("txt1")->hasFocus());
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowHandle()->transientParent(), w.windowHandle());
    }

    void aFindingChosenAfterAnEditIsFoundInItsNewPlace()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.buffer().setText(u":s\r\ngoto a\r\ngoto b\r\n"_s);
        h.action("mCheckQ")->trigger();
        auto *list
            = w.findChild<FrmCheck *>(u"frmCheck"_s)->findChild<QTreeWidget *>(u"lstFindings"_s);
        QCOMPARE(list->topLevelItemCount(), 2);

        // Two lines go in above; "goto a" is fixed by a label.
        w.buffer().setSelStart(4);
        w.buffer().setSelText(u"pln Новое\r\npln начало\r\n"_s);
        w.buffer().setSelStart(w.buffer().length());
        w.buffer().setSelText(u":a\r\nend"_s);
        doubleClickRow(list, 1); // "goto b", checked on the old text
        QCOMPARE(treeRows(list),
                 QStringList{u"5 | ошибка | goto ведёт на метку «b», а такой метки нет"_s});
        QCOMPARE(w.buffer().selText(), u"b"_s);
        QCOMPARE(w.buffer().selStart(), int(w.buffer().text().indexOf(u"goto b"_s)) + 5);

        // A message that names a line is found again when that line moved.
        w.buffer().setText(u":s\r\nend\r\n:a\r\nend\r\n:A\r\nend"_s);
        h.action("mCheckQ")->trigger();
        QCOMPARE(treeRows(list).first(),
                 u"5 | ошибка | метка «A» уже есть в строке 3: по имени всегда попадают "
                 u"туда, а сюда - никогда"_s);
        w.buffer().setSelStart(0);
        w.buffer().setSelText(u"; шапка\r\n"_s);
        doubleClickRow(list, 0);
        QCOMPARE(treeRows(list).first(),
                 u"6 | ошибка | метка «A» уже есть в строке 4: по имени всегда попадают "
                 u"туда, а сюда - никогда"_s);
        QCOMPARE(w.buffer().selText(), u":A"_s);
        QCOMPARE(w.buffer().selStart(), int(w.buffer().text().indexOf(u":A"_s)));

        // A finding the edit removed selects nothing.
        w.buffer().setText(u":s\r\ngoto b\r\n:a\r\nend"_s);
        h.action("mCheckQ")->trigger();
        w.buffer().setSelStart(0);
        w.buffer().setText(w.buffer().text().replace(u"goto b"_s, u"goto a"_s));
        w.buffer().setSelStart(1);
        doubleClickRow(list, 0);
        QCOMPARE(treeRows(list), QStringList{u" |  | Ошибок не найдено"_s});
        QCOMPARE(w.buffer().selStart(), 1);
        QCOMPARE(w.buffer().selLength(), 0);
    }

    void f9ChecksTheTextAgainInTheSameWindow()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.buffer().setText(u":s\ngoto a\n"_s);
        h.action("mCheckQ")->trigger();
        auto *window = w.findChild<FrmCheck *>(u"frmCheck"_s);
        auto *list = window->findChild<QTreeWidget *>(u"lstFindings"_s);
        QCOMPARE(list->topLevelItemCount(), 1);

        // The author adds the label: F9 from the menu finds nothing now.
        w.buffer().setSelStart(w.buffer().length());
        w.buffer().setSelText(u"\r\n:a\r\nend"_s);
        h.action("mCheckQ")->trigger();
        QCOMPARE(w.findChildren<FrmCheck *>().size(), 1);
        QCOMPARE(treeRows(list), QStringList{u" |  | Ошибок не найдено"_s});
        QCOMPARE(window->windowTitle(),
                 u"Проверка квеста - ошибок: 0, предупреждений: 0, подсказок: 0"_s);
        // Choosing that row selects nothing.
        w.buffer().setSelStart(1);
        doubleClickRow(list, 0);
        QCOMPARE(w.buffer().selStart(), 1);
        QCOMPARE(w.buffer().selLength(), 0);

        // F9 pressed in the check window itself checks again too.
        w.buffer().setText(u":s\ngoto b\n"_s);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(list, Qt::Key_F9);
        QCOMPARE(treeRows(list),
                 QStringList{u"2 | ошибка | goto ведёт на метку «b», а такой метки нет"_s});
    }
};

QTEST_MAIN(TestFrmCheck)
#include "test_frmcheck.moc"
