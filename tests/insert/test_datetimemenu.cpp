// The "Дата/время" items on the real main window, with a clock the test sets.
#include "WindowHarness.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test builds its own harness; captions and written texts are then checked against the moment
// held in h.now.
class TestDateTimeMenu : public QObject
{
    Q_OBJECT

    static QStringList captions(const WindowHarness &h)
    {
        // The order is fixed, so index 2 of the result is the short time.
        QStringList texts;
        for (const char *name : {"mDate(0)", "mDate(1)", "mTime(0)", "mTime(1)", "mTIMEnDATE"})
            texts.append(h.action(name)->text());
        return texts;
    }

private Q_SLOTS:
    // The expected texts hold Russian month names and date order, so the default locale has to be
    // set before a window is built.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void captionsShowTheClockAtStartUpAndWhenEditOpens()
    {
        WindowHarness h;
        // Set before start(), since the captions are already compared right after it, with no menu
        // opened yet.
        h.now = QDateTime(QDate(2026, 1, 2), QTime(9, 5, 7));
        h.start();
        QCOMPARE(
            captions(h),
            (QStringList{
                u"02.01.2026"_s, u"январь 2"_s, u"9:5"_s, u"09:05:07"_s, u"[02.01.2026 9:5]"_s}));
        QCOMPARE(h.child<QMenu>("mDateTime")->title(), u"Дата/время"_s);

        h.now = QDateTime(QDate(2026, 3, 8), QTime(0, 0, 0));
        QCOMPARE(captions(h)[2], u"9:5"_s); // not before the menu opens
        h.openMenu("MEdit");
        QCOMPARE(
            captions(h),
            (QStringList{
                u"08.03.2026"_s, u"март 8"_s, u"0:0"_s, u"00:00:00"_s, u"[08.03.2026 0:0]"_s}));
    }

    void itemsWriteTheTimeOfTheClickOverTheSelection()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        h.openMenu("MEdit");
        w.buffer().setText(u"<old>"_s);
        w.buffer().setSelStart(0);
        // The selection spans all five characters of the text, so the first item replaces it
        // whole.
        w.buffer().setSelLength(5);
        // The clock moved on since the menu opened: the text is computed anew.
        h.now = QDateTime(QDate(2026, 1, 2), QTime(23, 59, 30));
        h.action("mTime(0)")->trigger();
        QCOMPARE(w.buffer().text(), u"23:59"_s);
        // The caret ends behind the five characters of "23:59", so the next two items append
        // there.
        QCOMPARE(w.buffer().selStart(), 5);
        h.action("mTIMEnDATE")->trigger();
        h.action("mDate(1)")->trigger();
        QCOMPARE(w.buffer().text(), u"23:59[02.01.2026 23:59]январь 2"_s);
        // A click leaves the caption as it was when the menu opened, though the text it writes is
        // newer.
        QCOMPARE(h.action("mTime(0)")->text(), u"9:5"_s);
    }
};

QTEST_MAIN(TestDateTimeMenu)
#include "test_datetimemenu.moc"
