// "Перейти к строке..." (Ctrl+G) and "Перейти к метке..." (Ctrl+Shift+G) on the
// real main window: where the caret lands, and "< назад" bringing it back.
#include "WindowHarness.h"
#include "app/EditorWidget.h"
#include "panels/FrmGoToLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

const QString kQuest = u":start\r\npln Начало\r\nbtn кухня, На кухню\r\nend\r\n"
                       u":Кухня\r\npln Кухня\r\nend\r\n:кухня_2\r\npln Вторая\r\nend\r\n"
                       u":сад\r\npln Сад\r\nend"_s;

} // namespace

class TestGoToWindow : public QObject
{
    Q_OBJECT

    WindowHarness h;
    FrmMain *w = nullptr;
    EditorWidget *txt1 = nullptr;

    int caretLine() const { return txt1->textCursor().blockNumber() + 1; }
    void clickBack() const { QTest::mouseClick(h.child<QLabel>("lblTools(0)"), Qt::LeftButton); }
    FrmGoToLabel *labelWindow() const { return w->findChild<FrmGoToLabel *>(u"frmGoToLabel"_s); }

private Q_SLOTS:
    void init()
    {
        h.window.reset();
        w = &h.start();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        txt1 = h.child<EditorWidget>("txt1");
        w->buffer().setText(kQuest);
        w->buffer().setSelStart(10); // inside line 2
        txt1->setFocus();
    }

    void menuItemsAndKeys()
    {
        QCOMPARE(h.action("mGoToLine")->text(), u"Перейти к строке..."_s);
        QCOMPARE(h.action("mGoToLine")->shortcut(), QKeySequence(u"Ctrl+G"_s));
        QCOMPARE(h.action("mGoToLabel")->text(), u"Перейти к метке..."_s);
        QCOMPARE(h.action("mGoToLabel")->shortcut(), QKeySequence(u"Ctrl+Shift+G"_s));
        QVERIFY(h.child<QMenu>("MEdit")->actions().contains(h.action("mGoToLine")));
    }

    void ctrlGLandsOnTheLineAndBackReturns()
    {
        h.dialogs.answerInput(u"6"_s);
        QTest::keyClick(txt1, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(h.dialogs.asked.size(), 1);
        QCOMPARE(h.dialogs.asked[0].title, u"Перейти к строке"_s);
        QCOMPARE(h.dialogs.asked[0].text, u"Номер строки (1-13):"_s);
        QCOMPARE(h.dialogs.asked[0].defaultAnswer, u"2"_s); // the caret's line
        QCOMPARE(caretLine(), 6);
        QCOMPARE(txt1->textCursor().positionInBlock(), 0);
        QCOMPARE(txt1->textCursor().block().text(), u"pln Кухня"_s);

        clickBack();
        QCOMPARE(w->buffer().selStart(), 10);
        QCOMPARE(caretLine(), 2);
    }

    void lineNumbersOutOfRangeOrNotNumbers()
    {
        h.dialogs.answerInput(u"999"_s); // past the end: the last line
        h.action("mGoToLine")->trigger();
        QCOMPARE(caretLine(), 13);
        h.dialogs.answerInput(u"пять"_s); // not a number: the caret stays
        h.action("mGoToLine")->trigger();
        QCOMPARE(caretLine(), 13);
        h.dialogs.answerInput(std::nullopt); // cancelled
        h.action("mGoToLine")->trigger();
        QCOMPARE(caretLine(), 13);
    }

    void ctrlShiftGListsLabelsAsTypedAndEnterJumps()
    {
        QTest::keyClick(txt1, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        FrmGoToLabel *window = labelWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *field = window->findChild<QLineEdit *>(u"txtLabel"_s);
        auto *list = window->findChild<QListWidget *>(u"lstLabels"_s);
        QCOMPARE(list->count(), 4);
        QTRY_VERIFY(field->hasFocus());

        field->insert(u"ухн"_s); // typed (keyClicks knows Latin letters only)
        QCOMPARE(window->shownLabels(), (QStringList{u":Кухня"_s, u":кухня_2"_s}));
        QCOMPARE(list->currentRow(), 0);
        QTest::keyClick(field, Qt::Key_Down); // the second one
        QCOMPARE(list->currentItem()->text(), u":кухня_2"_s);
        QTest::keyClick(field, Qt::Key_Return);

        QVERIFY(!window->isVisible());
        QCOMPARE(caretLine(), 8);
        QCOMPARE(w->buffer().selText(), u":кухня_2"_s);
        QTRY_VERIFY(txt1->hasFocus());

        clickBack();
        QCOMPARE(w->buffer().selStart(), 10);
    }

    void aNameNoLabelHoldsListsNothing()
    {
        h.action("mGoToLabel")->trigger();
        auto *field = labelWindow()->findChild<QLineEdit *>(u"txtLabel"_s);
        field->insert(u"чердак"_s);
        QVERIFY(labelWindow()->shownLabels().isEmpty());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(w->buffer().selStart(), 10); // nothing to go to
        // Opened again, the field starts empty over every label.
        labelWindow()->close();
        h.action("mGoToLabel")->trigger();
        QCOMPARE(field->text(), QString());
        QCOMPARE(labelWindow()->shownLabels().size(), 4);
    }
};

QTEST_MAIN(TestGoToWindow)
#include "test_goto_window.moc"
