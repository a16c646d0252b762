// The standard editing commands on the real main window: "Правка" and the
// editor's pop-up menu hold undo, redo, cut, copy, paste and select all once
// each, enabled as the editor allows, and they act on the editor's text.
#include "NextPopup.h"
#include "PrintQString.h"
#include "WindowHarness.h"
#include "app/EditorWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace {

QStringList captionsOf(const QMenu *menu)
{
    QStringList captions;
    for (const QAction *a : menu->actions()) {
        if (!a->isSeparator())
            captions.append(a->text());
    }
    return captions;
}

} // namespace

class TestEditCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theEditMenuHoldsEachCommandOnceWithItsKeys()
    {
        WindowHarness h;
        h.start();
        const QStringList edit = captionsOf(h.child<QMenu>("MEdit"));
        QCOMPARE(edit,
                 (QStringList{QStringLiteral("Отменить"),
                              QStringLiteral("Повторить"),
                              QStringLiteral("Вырезать"),
                              QStringLiteral("Скопировать"),
                              QStringLiteral("Вставить"),
                              QStringLiteral("Выделить всё"),
                              QStringLiteral("Найти и заменить"),
                              QStringLiteral("Искать дальше"),
                              QStringLiteral("Заменить"),
                              QStringLiteral("Переименовать метку..."),
                              QStringLiteral("Дата/время"),
                              QStringLiteral("Перейти к строке..."),
                              QStringLiteral("Перейти к метке...")}));
        const struct
        {
            const char *name;
            QList<QKeySequence> keys;
        } keys[] = {
            {"mUndo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
            {"mRedo",
             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
            {"mCut", {QKeySequence(Qt::CTRL | Qt::Key_X)}},
            {"mCopy", {QKeySequence(Qt::CTRL | Qt::Key_C)}},
            {"mPaste", {QKeySequence(Qt::CTRL | Qt::Key_V)}},
            {"mSelectAll", {QKeySequence(Qt::CTRL | Qt::Key_A)}},
        };
        for (const auto &k : keys)
            QCOMPARE(h.action(k.name)->shortcuts(), k.keys);

        // The pop-up menu: its own two items first, then the same commands.
        const QStringList popup = captionsOf(h.child<QMenu>("mnuEdit"));
        QCOMPARE(popup.mid(0, 2),
                 (QStringList{QStringLiteral("прыгнуть по ссылке"),
                              QStringLiteral("последнее положение")}));
        QCOMPARE(popup.mid(2, 6), edit.mid(0, 6));
        // No shortcut is taken by two actions of the window.
        QHash<QKeySequence, QString> owners;
        for (const QAction *a : h.window->findChildren<QAction *>()) {
            for (const QKeySequence &key : a->shortcuts()) {
                QVERIFY2(!owners.contains(key) || owners[key] == a->objectName(),
                         qPrintable(key.toString() + u' ' + a->objectName() + u' ' + owners[key]));
                owners[key] = a->objectName();
            }
        }
    }

    void commandsAreEnabledAsTheEditorAllows()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        auto enabled = [&h](const char *name) {
            h.openMenu("MEdit");
            return h.action(name)->isEnabled();
        };
        QApplication::clipboard()->clear();
        for (const char *name : {"mUndo", "mRedo", "mCut", "mCopy", "mPaste", "mSelectAll"})
            QVERIFY2(!enabled(name), name);

        QTest::keyClicks(txt1, QStringLiteral("pln abc"));
        QVERIFY(enabled("mUndo"));
        QVERIFY(!enabled("mRedo"));
        QVERIFY(enabled("mSelectAll"));
        QVERIFY(!enabled("mCopy"));
        w.buffer().setSelStart(4);
        w.buffer().setSelLength(3);
        QVERIFY(enabled("mCopy"));
        QVERIFY(enabled("mCut"));

        auto *picture = new QMimeData;
        picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
        QApplication::clipboard()->setMimeData(picture);
        QVERIFY(!enabled("mPaste"));
        QApplication::clipboard()->setText(QStringLiteral("x"));
        QVERIFY(enabled("mPaste"));
        // Without a menu opened in between, too: the shortcuts follow the state.
        QApplication::clipboard()->clear();
        QVERIFY(!h.action("mPaste")->isEnabled());
        w.buffer().setSelLength(0);
        QVERIFY(!h.action("mCopy")->isEnabled());
    }

    void undoAndRedoFromTheMenuTakeBackTheTyping()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        w.buffer().setText(QStringLiteral(":start\r\n"));
        w.buffer().setSelStart(8);
        QTest::keyClicks(txt1, QStringLiteral("pln abc"));
        QCOMPARE(w.buffer().text(), QStringLiteral(":start\r\npln abc"));

        h.openMenu("MEdit");
        h.action("mUndo")->trigger();
        QCOMPARE(w.buffer().text(), QStringLiteral(":start\r\n"));
        QVERIFY(!h.action("mUndo")->isEnabled());
        h.action("mRedo")->trigger();
        QCOMPARE(w.buffer().text(), QStringLiteral(":start\r\npln abc"));
        QVERIFY(!h.action("mRedo")->isEnabled());

        // Ctrl+Y redoes too, in the editor and from elsewhere in the window.
        h.action("mUndo")->trigger();
        QTest::keyClick(txt1, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.buffer().text(), QStringLiteral(":start\r\npln abc"));
        h.action("mUndo")->trigger();
        QWidget *labels = h.child<QWidget>("lLab");
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        labels->setFocus();
        QTest::keyClick(labels, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.buffer().text(), QStringLiteral(":start\r\npln abc"));
    }

    void selectAllCutAndPasteKeepTheText()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        const QString text = QStringLiteral("pln a\u00a0b\r\nend");
        w.buffer().setText(text);
        h.action("mSelectAll")->trigger();
        QCOMPARE(w.buffer().selLength(), w.buffer().length());
        h.action("mCut")->trigger();
        QCOMPARE(w.buffer().text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pln a\u00a0b\nend"));
        h.action("mPaste")->trigger();
        h.action("mPaste")->trigger();
        QCOMPARE(w.buffer().text(), text + text);
        const QString file = h.path(QStringLiteral("q.qst"));
        QVERIFY(w.document().save(file));
        QCOMPARE(h.read(file),
                 QByteArray("pln a\xa0"
                            "b\r\nendpln a\xa0"
                            "b\r\nend"));
    }

    void thePopupMenuOffersTheCommandsAndCopies()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        w.buffer().setText(QStringLiteral("pln Тепло.\r\nend"));
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QApplication::clipboard()->setText(QStringLiteral("x"));

        PopupSeen seen;
        const QStringList &offered = seen.offered;
        const QStringList &enabled = seen.enabled;
        chooseInNextPopup(itemNamed(QStringLiteral("mSelectAll")), &seen);
        QTest::mouseClick(txt1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(offered.contains(QStringLiteral("Выделить всё")));
        // Nothing typed yet and nothing selected when the menu opened.
        QVERIFY(!enabled.contains(QStringLiteral("Отменить")));
        QVERIFY(!enabled.contains(QStringLiteral("Скопировать")));
        QVERIFY(enabled.contains(QStringLiteral("Вставить")));
        QCOMPARE(w.buffer().selLength(), w.buffer().length());

        chooseInNextPopup(itemNamed(QStringLiteral("mCopy")), &seen);
        // A right click inside the selection keeps it, for copy and cut.
        QTest::mouseClick(txt1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(enabled.contains(QStringLiteral("Скопировать")));
        QCOMPARE(offered.count(QStringLiteral("Скопировать")), 1);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pln Тепло.\nend"));

        // One outside it puts the caret under the pointer, as before.
        w.buffer().setSelStart(0);
        w.buffer().setSelLength(3);
        chooseInNextPopup(noItem(), &seen);
        QTextCursor second(txt1->document()->findBlockByNumber(1));
        QTest::mouseClick(txt1->viewport(),
                          Qt::RightButton,
                          {},
                          txt1->cursorRect(second).center() + QPoint(2, 0));
        QCOMPARE(w.buffer().selLength(), 0);
        QCOMPARE(w.buffer().selStart(), 12);
        QVERIFY(!enabled.contains(QStringLiteral("Скопировать")));
    }
};

QTEST_MAIN(TestEditCommands)
#include "test_editcommands.moc"
