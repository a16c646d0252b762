// Text entering and leaving the editor keeps the quest's own characters: every
// line break the keyboard, the clipboard or a drop brings is one CR LF, and copy
// and cut carry a no-break space as it is.
#include "WindowHarness.h"
#include "app/EditorWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

// Drives the editor with real key clicks, drag events, menu actions and the clipboard, then checks
// the buffer's text and, for typed breaks and the no-break space, the bytes a save writes. Each
// test starts a window of its own through WindowHarness and works on the widget named txt1. The
// buffer counts a line break as two characters, CR and LF, while the text document beneath it
// counts blocks, and the expected lengths and positions rest on that.
class TestEditorText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the test below once for each row. Qt's text widgets by default answer
    // Shift+Enter with a line separator, U+2028, instead of a new paragraph, so the Shift rows
    // need their own check.
    void everyEnterKeyBreaksTheLineWithCrLf_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Shift+keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier);
    }
    void everyEnterKeyBreaksTheLineWithCrLf()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WindowHarness h;
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        w.buffer().setText(QStringLiteral("ab"));
        w.buffer().setSelStart(1);
        QTest::keyClick(txt1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // The break goes between a and b: 1 + 2 + 1 characters make the length 4, and the caret
        // stands after both CR and LF, at 3.
        QCOMPARE(w.buffer().text(), QStringLiteral("a\r\nb"));
        QCOMPARE(w.buffer().length(), 4);
        QCOMPARE(w.buffer().selStart(), 3);
        // A line separator would have left a single block.
        QCOMPARE(txt1->document()->blockCount(), 2);
        const QString file = h.path(QStringLiteral("q.qst"));
        QVERIFY(w.document().save(file));
        QCOMPARE(h.read(file), QByteArray("a\r\nb"));
        QVERIFY(h.dialogs.asked.isEmpty()); // no "characters Windows-1251 can't hold"
    }

    void pastedAndDroppedLineSeparatorsBreakTheLine()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        QApplication::clipboard()->setText(QStringLiteral("x\u2028y"));
        QTest::keyClick(txt1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.buffer().text(), QStringLiteral("x\r\ny"));

        QMimeData dropped;
        dropped.setText(QStringLiteral("1\u20282"));
        // A drop is taken only after a drag enter, and a scroll area gets both through its
        // viewport.
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(txt1->viewport(), &enter);
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(txt1->viewport(), &drop);
        QVERIFY(w.buffer().text().contains(QStringLiteral("1\r\n2")));
        // Four characters pasted and four dropped; where the drop lands is left open.
        QCOMPARE(w.buffer().length(), 8);
    }

    void copyCutAndPasteKeepANoBreakSpace()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        const QString text = QStringLiteral("a\u00a0b\r\nc");
        QClipboard *clipboard = QApplication::clipboard();

        // "Скопировать" and Ctrl+C; line breaks as the platform has them.
        w.buffer().setText(text);
        w.buffer().setSelLength(w.buffer().length());
        h.action("mCopy")->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("a\u00a0b\nc"));
        // Emptied so that the next check can't pass on what the menu copied.
        clipboard->clear();
        QTest::keyClick(txt1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("a\u00a0b\nc"));

        // Ctrl+X, then the text pasted back twice.
        QTest::keyClick(txt1, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(w.buffer().text(), QString());
        QCOMPARE(clipboard->text(), QStringLiteral("a\u00a0b\nc"));
        QTest::keyClick(txt1, Qt::Key_V, Qt::ControlModifier);
        h.action("mPaste")->trigger();
        // The clipboard's lone LF has become CR LF again in both pastes.
        QCOMPARE(w.buffer().text(), text + text);

        const QString file = h.path(QStringLiteral("q.qst"));
        QVERIFY(w.document().save(file));
        // Windows-1251 holds the no-break space as the byte A0. The literal is split after it
        // because a hex escape would take the following b as one more digit.
        QCOMPARE(h.read(file),
                 QByteArray("a\xa0"
                            "b\r\nca\xa0"
                            "b\r\nc"));
    }
};

QTEST_MAIN(TestEditorText)
#include "test_editortext.moc"
