// The "Текст" menu through the real main window: each command rewrites the
// editor's selection, shows the result in the editor with the right part
// selected, and is taken back by one Ctrl+Z.
#include "WindowHarness.h"
#include "app/EditorWidget.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Drives the menu commands through their QAction objects in a real window and compares buffer,
// editor and saved file. The data-driven test sends its rows down one path: fill the buffer,
// select, queue a prompt answer if needed, trigger, compare, undo. The later tests cover what one
// fixed result can't: random shuffles, bytes on disk, and the width and prefix that outlive a
// single command. Buffer offsets count CR LF as two characters, while the editor shows a break as
// one.
class TestTextMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with everyCommandIsOneUndoStep by the _data suffix and runs that slot
    // once per row. Values are streamed in column order and must have the column's exact type,
    // hence int() around a size.
    void everyCommandIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("answer"); // for the prompts; "-" for none
        QTest::addColumn<QString>("shown");  // the editor's text afterwards, LF line ends
        QTest::addColumn<QString>("selected");

        // A selection that ends at the start of a line leaves that line alone; with
        // nothing selected a line tool works on the caret's line.
        const QString lines = u"one\r\n  ;two\r\nthree"_s;
        // In `lines`, "one" takes 0 to 2, its CR LF 3 and 4, "  ;two" starts at 5 and "three" at
        // 13. The range 0 + 13 thus ends right before "three", which gets no ";".
        QTest::newRow("comment to the start of a line")
            << u"mComment"_s << lines << 0 << 13 << u"-"_s << u";one\n;  ;two\nthree"_s
            << QString();
        // The range ends at 8, in the middle of the second line, yet the new ";" goes to that
        // line's front.
        QTest::newRow("comment inside a line")
            << u"mComment"_s << lines << 0 << 8 << u"-"_s << u";one\n;  ;two\nthree"_s << QString();
        QTest::newRow("comment the caret's line")
            << u"mComment"_s << lines << 17 << 0 << u"-"_s << u"one\n  ;two\n;three"_s << QString();
        QTest::newRow("uncomment to the start of a line")
            << u"mCommentRemove"_s << u";one\r\n;two\r\n;three"_s << 0 << 12 << u"-"_s
            << u"one\ntwo\n;three"_s << QString();
        QTest::newRow("add prefix to the start of a line")
            << u"mCommentSet"_s << lines << 0 << 5 << u"pln "_s << u"pln one\n  ;two\nthree"_s
            << u"pln one"_s;
        QTest::newRow("centre to the start of a line")
            << u"mCenter"_s << u"ab\r\ncd"_s << 0 << 4 << u"-"_s << QString(38, u' ') + u"ab\ncd"_s
            << QString(38, u' ') + u"ab"_s;
        // The range stops between "c" and "d", and so does the selection afterwards: "d" stays
        // behind it, unselected.
        QTest::newRow("centre inside a line")
            << u"mCenter"_s << u"ab\r\ncd"_s << 0 << 5 << u"-"_s
            << QString(38, u' ') + u"ab\n"_s + QString(38, u' ') + u"cd"_s
            << QString(38, u' ') + u"ab\u2029"_s + QString(38, u' ') + u"c"_s;
        QTest::newRow("right-align the caret's line")
            << u"mRight"_s << u"ab\r\ncd"_s << 1 << 0 << u"-"_s << QString(76, u' ') + u"ab\ncd"_s
            << QString(76, u' ') + u"ab"_s;
        // The range ends at 12, where the third line starts, so " y" keeps its blank. In the
        // second line the leading blanks go and the three blanks between the words shrink to one.
        QTest::newRow("left to the start of a line") << u"mLeft"_s << u"x\r\n  a   b\r\n y"_s << 3
                                                     << 9 << u"-"_s << u"x\na b\n y"_s << u"a b"_s;
        // 5 + 7 = 12 falls between the CR and the LF behind "  ;two". The break must still come
        // out whole and "three" untouched.
        QTest::newRow("uncomment") << u"mCommentRemove"_s << lines << 5 << 7 << u"-"_s
                                   << u"one\ntwo\nthree"_s << QString();
        QTest::newRow("add prefix") << u"mCommentSet"_s << lines << 0 << 3 << u"pln "_s
                                    << u"pln one\n  ;two\nthree"_s << u"pln one"_s;
        QTest::newRow("remove prefix") << u"mCommentSetRemove"_s << u"pln a\r\npln b"_s << 0 << 12
                                       << u"pln "_s << u"a\nb"_s << u"a\u2029b"_s;
        QTest::newRow("left") << u"mLeft"_s << u"x\r\n  a   b"_s << 3 << 8 << u"-"_s << u"x\na b"_s
                              << u"a b"_s;
        // An odd remainder: (78 - 5) / 2 = 36.5 gives 36 blanks. Halves go to the even number, not
        // always down: the width 9 in test_texttools.cpp turns 3.5 into 4.
        QTest::newRow("centre") << u"mCenter"_s << u"abcde"_s << 0 << 5 << u"-"_s
                                << QString(36, u' ') + u"abcde"_s << QString(36, u' ') + u"abcde"_s;
        QTest::newRow("right") << u"mRight"_s << u"ab"_s << 0 << 2 << u"-"_s
                               << QString(76, u' ') + u"ab"_s << QString(76, u' ') + u"ab"_s;
        const QString paragraph
            = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb cc"_s;
        // The two long words and one blank make 77 characters, so "cc" no longer fits in 78 and
        // wraps. The first line gets one extra blank to reach 78; the last line is not stretched.
        QTest::newRow("justify")
            << u"mJustify"_s << paragraph << 0 << int(paragraph.size()) << u"-"_s
            << u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa  bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\ncc"_s
            << u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa  bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\u2029cc"_s;
        QTest::newRow("upper") << u"mUCase"_s << u"pln ёж, Hedgehog 1!"_s << 4 << 15 << u"-"_s
                               << u"pln ЁЖ, HEDGEHOG 1!"_s << u"ЁЖ, HEDGEHOG 1!"_s;
        QTest::newRow("lower") << u"mLCase"_s << u"PLN ЁЖ"_s << 0 << 6 << u"-"_s << u"pln ёж"_s
                               << u"pln ёж"_s;
        QTest::newRow("mirror") << u"mMirror"_s << u"ab\r\ncd"_s << 0 << 6 << u"-"_s << u"dc\nba"_s
                                << u"dc\u2029ba"_s;
        // With five equal letters any shuffle gives the same text, so even a random command can
        // have a fixed expected result here.
        QTest::newRow("anagram") << u"mAnagram"_s << u"ааааа"_s << 0 << 5 << u"-"_s << u"ааааа"_s
                                 << u"ааааа"_s;
    }
    void everyCommandIsOneUndoStep()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QFETCH(QString, selected);

        WindowHarness h;
        h.write(h.iniPath(), "[num]=1"); // a settings file: the width starts at 78
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        // The order matters: setting the start drops the selection, so the length has to come
        // last.
        w.buffer().setText(text);
        w.buffer().setSelStart(start);
        w.buffer().setSelLength(length);
        // The answer must be queued before the trigger, because the prompt is raised and answered
        // while trigger() runs.
        if (answer != u"-"_s)
            h.dialogs.answerInput(answer);

        QAction *action = h.action(item.toLatin1().constData());
        QVERIFY(action);
        action->trigger();
        QVERIFY(h.dialogs.unexpected.isEmpty());
        QCOMPARE(h.dialogs.pending(), 0);
        QCOMPARE(txt1->toPlainText(), shown);
        QCOMPARE(txt1->textCursor().selectedText(), selected);
        QVERIFY(w.title().contains(u'*'));

        QTest::keyClick(txt1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.buffer().text(), text);
        // After one undo nothing may be left to take back. This fails if the command made two
        // steps, and also if filling the buffer above left a step of its own.
        QVERIFY(!txt1->document()->isUndoAvailable());
    }

    void scramblesStayHiddenButWork()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        QVERIFY(!h.action("mAnagram")->isVisible());
        QVERIFY(!h.action("mMirror")->isVisible());
        w.buffer().setText(u"Шифровка \"Анаграмма\"\r\nстрока"_s);
        w.buffer().setSelStart(0);
        w.buffer().setSelLength(w.buffer().length());
        h.action("mAnagram")->trigger();
        QString shuffled = w.buffer().text();
        QString original = u"Шифровка \"Анаграмма\"\r\nстрока"_s;
        // The order is random, so only what a shuffle must keep is checked: the break stays a
        // pair, and the sorted characters equal the sorted original, so none is lost, added or
        // changed.
        QCOMPARE(shuffled.count(u"\r\n"_s), 1);
        std::sort(shuffled.begin(), shuffled.end());
        std::sort(original.begin(), original.end());
        QCOMPARE(shuffled, original);
        QCOMPARE(w.buffer().selLength(), w.buffer().length());
    }

    void scramblesKeepEveryLineBreakWholeOnDisk()
    {
        // Mirrored, CR LF stays CR LF (not LF CR, which would break every line end).
        WindowHarness h;
        const QString file = h.path(u"q.qst"_s);
        h.write(file, "ab\r\ncd\r\n\r\nef");
        FrmMain &w = h.start({file});
        w.buffer().setSelStart(0);
        w.buffer().setSelLength(w.buffer().length());
        h.action("mMirror")->trigger();
        h.openMenu("mQ");
        h.action("mSaveQ")->trigger();
        QCOMPARE(h.read(file), QByteArray("fe\r\n\r\ndc\r\nba"));

        w.buffer().setSelStart(0);
        w.buffer().setSelLength(w.buffer().length());
        h.action("mAnagram")->trigger();
        h.openMenu("mQ");
        h.action("mSaveQ")->trigger();
        QByteArray shuffled = h.read(file);
        QCOMPARE(shuffled.count("\r\n"), 3);
        // Three pairs, three CR and three LF together prove that no CR or LF stands alone; the
        // count of pairs by itself would miss a stray one.
        QCOMPARE(shuffled.count('\r'), 3);
        QCOMPARE(shuffled.count('\n'), 3);
        // replace() works in place and strips the breaks from `shuffled` itself, so the counts
        // above have to come first.
        QByteArray letters = shuffled.replace("\r\n", "");
        std::sort(letters.begin(), letters.end());
        QCOMPARE(letters, QByteArray("abcdef"));
    }

    void widthPromptThenFormatting()
    {
        WindowHarness h;
        FrmMain &w = h.start(); // no settings file: the width starts at 0
        QCOMPARE(w.textLen(), 0);
        h.dialogs.answerInput(u"-5"_s);
        h.action("mFormat")->trigger();
        QCOMPARE(h.dialogs.asked.last().defaultAnswer, u"0"_s);
        // A negative width is stored as given, and formatting with it leaves the text as it is.
        QCOMPARE(w.textLen(), -5);
        w.buffer().setText(u"a b c d e f g h i j k"_s);
        w.buffer().setSelStart(0);
        w.buffer().setSelLength(21);
        h.action("mRight")->trigger();
        QCOMPARE(w.buffer().text(), u"a b c d e f g h i j k"_s);

        h.dialogs.answerInput(u"10"_s);
        h.action("mFormat")->trigger();
        // "a b c d e" has 9 characters and " f" would make 11, over the width of 10, so the line
        // breaks there.
        h.action("mLeft")->trigger();
        QCOMPARE(w.buffer().text(), u"a b c d e\r\nf g h i j\r\nk"_s);

        h.dialogs.answerInput(u"0"_s);
        h.action("mFormat")->trigger();
        // The answer 0 is kept until a format command runs; that command puts 78 in its place.
        h.action("mCenter")->trigger();
        QCOMPARE(w.textLen(), 78);
    }

    void prefixPromptOffersTheLastAnswer()
    {
        WindowHarness h;
        h.write(h.iniPath(), "[num]=1");
        FrmMain &w = h.start();
        QCOMPARE(w.txtRem(), u"pln "_s);
        h.dialogs.answerInput(std::nullopt); // cancelled
        h.action("mCommentSet")->trigger();
        QCOMPARE(h.dialogs.asked.last().defaultAnswer, u"pln "_s);
        // Cancelling counts as an empty answer and overwrites the remembered prefix. Adding and
        // removing share that one value, so the next prompt, though for removal, offers an empty
        // default.
        QCOMPARE(w.txtRem(), QString());
        h.dialogs.answerInput(u"p "_s);
        h.action("mCommentSetRemove")->trigger();
        QCOMPARE(h.dialogs.asked.last().defaultAnswer, QString());
        QCOMPARE(w.txtRem(), u"p "_s);
    }
};

// Supplies main() with the application object that widgets need. The .moc include below is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestTextMenu)
#include "test_textmenu.moc"
