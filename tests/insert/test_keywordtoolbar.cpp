// The keyword toolbar on the real main window: the column built at start-up,
// clicks that write at the caret, the hover highlight and help line, scrolling.
#include "Hover.h"
#include "ModalDialog.h"
#include "WindowHarness.h"
#include "insert/Keywords.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Finds the label by its object name, so index 0 asks for "lblToolBar(0)". The result is null when
// no label has that name, and a caller that dereferences it must pass an index that exists.
QLabel *entry(const WindowHarness &h, int index)
{
    return h.window->findChild<QLabel *>(u"lblToolBar(%1)"_s.arg(index));
}

// A keyword's place in the table is also the index of its label, which lets the tests name an
// entry by its text. A keyword that is not in the table gives -1, and entry() would then return
// null.
int indexOf(const QString &keyword)
{
    return int(Keywords::table().indexOf(keyword));
}

// The colour a label paints its middle with.
QColor shownColour(QLabel *label)
{
    // Reads one pixel from a rendering of the label, so the tests compare what is really painted
    // and not only what the palette holds.
    return label->grab().toImage().pixelColor(1, 1);
}

// A shown window large enough for the whole column.
FrmMain &startShown(WindowHarness &h)
{
    FrmMain &w = h.start();
    w.resize(1000, 900);
    w.show();
    // This only warns because the function returns a reference: the checking macros of Qt Test
    // leave with a bare return and fit void functions only.
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("the window was not exposed");
    return w;
}
} // namespace

// Each test starts its own WindowHarness, so text, scroll position and highlight do not carry over
// from one to the next. The tests drive the labels with simulated mouse events and read the result
// from the window's buffer, the status label or the entries themselves.
class TestKeywordToolBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnIsBuiltAtStartUp()
    {
        WindowHarness h;
        h.start();
        const QStringList &keywords = Keywords::table();
        // There are 15 twips to a pixel, so 45, 150, 510 and 210 twips become 3, 10, 34 and 14
        // pixels. Entry 28, the last one, therefore has its top at 10 + 14 x 28 = 402.
        for (int i = 0; i < 29; ++i) {
            QLabel *label = entry(h, i);
            QVERIFY2(label, qPrintable(QString::number(i)));
            QCOMPARE(label->text(), keywords[i]);
            QCOMPARE(label->parentWidget()->objectName(), u"rmk(1)"_s);
            // Left 45, width 510, height 210 twips; tops from 150 twips, one under the other.
            QCOMPARE(label->geometry(), QRect(3, 10 + 14 * i, 34, 14));
            QVERIFY(label->toolTip().isEmpty());
        }
        QVERIFY(!entry(h, 29));
    }

    // Qt Test pairs this table with the test of the same name without "_data" and runs it once for
    // each row. The values of a row must follow the order and types of the columns, and QFETCH
    // asks for them by the column names.
    void clicksWriteAtTheCaret_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        // Nine characters are written, but the caret goes only three past offset 10, between the
        // two blanks of "if  then ", where the condition belongs.
        QTest::newRow("if at offset 10")
            << u"if"_s << u"0123456789"_s << 10 << 0 << u"0123456789if  then "_s << 13;
        // The caret ends in front of the closing "$": 1 + 1 = 2 here and 1 + 2 = 3 in the next
        // row.
        QTest::newRow("#$") << u"#$"_s << u"ab"_s << 1 << 0 << u"a#$b"_s << 2;
        QTest::newRow("#%$") << u"#%$"_s << u"ab"_s << 1 << 0 << u"a#%$b"_s << 3;
        // "end" brings its own line end, and CR LF counts as two characters: 5 + 2 + 3 = 10.
        QTest::newRow("end splits the line")
            << u"end"_s << u"pln ab"_s << 5 << 0 << u"pln a\r\nendb"_s << 10;
        // The selection covers "bcd". It is replaced by "p ", so the caret ends at 1 + 2 = 3.
        QTest::newRow("p replaces the selection")
            << u"p"_s << u"abcdef"_s << 1 << 3 << u"ap ef"_s << 3;
        QTest::newRow("&& writes one ampersand") << u"&&"_s << u""_s << 0 << 0 << u"& "_s << 2;
        QTest::newRow("count_") << u"count_"_s << u"x"_s << 1 << 0 << u"xcount_"_s << 7;
    }

    void clicksWriteAtTheCaret()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, length);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        WindowHarness h;
        FrmMain &w = startShown(h);
        // The text goes in before the selection because both offsets refer to it.
        w.buffer().setText(text);
        w.buffer().setSelStart(caret);
        w.buffer().setSelLength(length);
        QTest::mouseClick(entry(h, indexOf(keyword)), Qt::LeftButton);
        QCOMPARE(w.buffer().text(), expected);
        QCOMPARE(w.buffer().selStart(), expectedCaret);
        QCOMPARE(w.buffer().selLength(), 0);
    }

    void invPlusAsksForAnInventoryRefresh()
    {
        WindowHarness h;
        FrmMain &w = startShown(h);
        // Checked before the click as well, so that the true value afterwards can only come from
        // the click.
        QVERIFY(!w.b_INV());
        QTest::mouseClick(entry(h, indexOf(u"inv+"_s)), Qt::LeftButton);
        QCOMPARE(w.buffer().text(), u"inv+ "_s);
        QVERIFY(w.b_INV());
    }

    void onlyALeftClickThatEndsOnTheEntryWrites()
    {
        WindowHarness h;
        FrmMain &w = startShown(h);
        QLabel *pln = entry(h, indexOf(u"pln"_s));
        QTest::mouseClick(pln, Qt::RightButton);
        // The press lands on the entry, but the release is reported five pixels left of its edge,
        // so the pair must not count as a click.
        QTest::mousePress(pln, Qt::LeftButton);
        QTest::mouseRelease(pln, Qt::LeftButton, {}, QPoint(-5, 5));
        QCOMPARE(w.buffer().text(), QString());
    }

    void colonAndBtnOpenTheirEditors()
    {
        WindowHarness h;
        FrmMain &w = startShown(h);
        w.buffer().setText(u"text"_s);
        const struct
        {
            const char *keyword;
            const char *dialog;
        } rows[] = {{":", "frmLoc"}, {"btn", "frmBTN"}};
        for (const auto &row : rows) {
            // The handler is registered before the click because run is examined directly after
            // it, when the dialog must already have come and gone.
            const auto run = ModalDialog::whenShown(
                QLatin1String(row.dialog), [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
            QTest::mouseClick(entry(h, indexOf(QLatin1String(row.keyword))), Qt::LeftButton);
            QVERIFY2(run->shown, row.dialog);
            QVERIFY(!run->closedByTest);
        }
        QCOMPARE(w.buffer().text(), u"text"_s);
    }

    void hoverHighlightsOneEntryAndShowsItsHelp()
    {
        WindowHarness h;
        startShown(h);
        auto *sb = h.child<QLabel>("sb");
        QLabel *pln = entry(h, indexOf(u"pln"_s));
        QLabel *ifEntry = entry(h, indexOf(u"if"_s));
        const QColor grey(0xE0, 0xE0, 0xE0), navy(0, 0, 128);
        QCOMPARE(shownColour(pln), grey);

        hover(pln);
        // The help line is polled, since it may change only after the hover events have been
        // processed.
        QTRY_COMPARE(sb->text(),
                     u"PLn <текст> (напечатать <текст> в окне информации и перенести строку)"_s);
        QCOMPARE(shownColour(pln), navy);
        QCOMPARE(pln->palette().color(QPalette::WindowText), QColor(Qt::white));

        hover(ifEntry);
        QTRY_VERIFY(sb->text().startsWith(u"if <условие> then <комманда>"_s));
        QCOMPARE(shownColour(ifEntry), navy);
        // Entering "if" must also restore the entry that was highlighted before, both its
        // background and its text colour.
        QCOMPARE(shownColour(pln), grey);
        QCOMPARE(pln->palette().color(QPalette::WindowText), QColor(Qt::black));

        // The highlight and the help line stay when the pointer leaves the column.
        hover(h.child<QWidget>("txt1"));
        QCOMPARE(shownColour(ifEntry), navy);
        QVERIFY(sb->text().startsWith(u"if <условие>"_s));
    }

    void scrollLabelsMoveTheWholeColumnWithoutLimit()
    {
        WindowHarness h;
        startShown(h);
        auto *up = h.child<QLabel>("lblMove(0)");
        auto *down = h.child<QLabel>("lblMove(1)");
        QCOMPARE(up->text(), u"-выше-"_s);
        QCOMPARE(down->text(), u"-ниже-"_s);
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(up, Qt::LeftButton);
        // 150 - 3 x 210 twips.
        QCOMPARE(entry(h, 0)->y(), -32);
        // The last entry moves by the same 42 pixels as the first, from 402 to 360, so the column
        // keeps its spacing.
        QCOMPARE(entry(h, 28)->y(), -32 + 28 * 14);
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(entry(h, 0)->y(), 10);
        for (int i = 0; i < 100; ++i)
            QTest::mouseClick(down, Qt::LeftButton);
        // One hundred clicks put the first entry at 1410, below the bottom of the 900 pixel high
        // window: scrolling does not stop at an edge.
        QCOMPARE(entry(h, 0)->y(), 10 + 100 * 14);
        // The scroll labels stay above entries that moved onto them.
        QCOMPARE(h.child<QWidget>("rmk(1)")->childAt(up->geometry().center()), up);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestKeywordToolBar)
#include "test_keywordtoolbar.moc"
