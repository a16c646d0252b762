// The main window's controls follow its size and the inventory switch, and
// pointing at a panel's entry selects it.
#include "WindowHarness.h"
#include "app/MainLayout.h"
#include "core/Twips.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Where each control stands, beside where the layout puts it.
void expectPlaced(const WindowHarness &h, bool inventory)
{
    const QSize outer = h.window->frameGeometry().size();
    const int statusFont = h.child<QLabel>("sb")->fontMetrics().height();
    const MainLayout l = MainLayout::compute(Twips::fromPixels(outer.width()),
                                             Twips::fromPixels(outer.height()),
                                             inventory,
                                             MainLayout::statusLineHeightFor(statusFont));
    const struct
    {
        const char *name;
        QRectF twips;
    } controls[] = {
        {"rmk(0)", l.rmk0},
        {"sb", l.sb},
        {"rmk(1)", l.rmk1},
        {"rmk(2)", l.rmk2},
        {"txt1", l.txt1},
        {"lLab", l.lLab},
        {"lblMove(0)", l.lblMove0},
        {"lblMove(1)", l.lblMove1},
    };
    for (const auto &c : controls) {
        auto *widget = h.child<QWidget>(c.name);
        QVERIFY2(widget, c.name);
        QCOMPARE(widget->geometry(), Twips::toPixels(c.twips));
    }
    auto *linv = h.child<QListWidget>("linv");
    QCOMPARE(linv->isVisibleTo(h.window.get()), inventory);
    if (inventory)
        QCOMPARE(linv->geometry(), Twips::toPixels(l.linv));
}

QListWidget *listWithItems(WindowHarness &h, const char *name, int count)
{
    auto *list = h.child<QListWidget>(name);
    for (int i = 0; i < count; ++i)
        list->addItem(QStringLiteral("entry %1").arg(i));
    return list;
}

// Whether a pixel of the status line is painted with the text's colour rather
// than the line's light grey, antialiased edges included.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 200;
}

// How many pixels of `image` inside `area` are ink.
int inkIn(const QImage &image, const QRect &area)
{
    const QRect inside = area & image.rect();
    int ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += isInk(image.pixel(x, y));
    }
    return ink;
}

// Moves the pointer, without buttons, to the middle of row `row` counted from the
// list's top (or just below the last row).
void pointAtRow(QListWidget *list, int row)
{
    const int height = list->sizeHintForRow(0);
    QTest::mouseMove(list->viewport(), QPoint(10, row * height + height / 2));
}
} // namespace

class TestLayoutWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resizeAndInventorySwitchPlaceTheControls()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        // A status line font small enough for the usual 13 pixels, so the
        // numbers worked through by hand below hold.
        QFont small = h.child<QLabel>("sb")->font();
        small.setPixelSize(8);
        h.child<QLabel>("sb")->setFont(small);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // An outer size of 800 x 600 pixels, frame included.
        const QSize frame = w.frameGeometry().size() - w.size();
        w.resize(QSize(800, 600) - frame);
        QTRY_COMPARE(w.frameGeometry().size(), QSize(800, 600));
        expectPlaced(h, true);
        // 12000 x 9000 twips, the size worked through by hand.
        QCOMPARE(h.child<QWidget>("txt1")->geometry(), QRect(43, 23, 595, 514));

        h.action("mvInv")->trigger();
        expectPlaced(h, false);
        // The label panel takes the inventory's room: from the top down.
        QCOMPARE(h.child<QWidget>("lLab")->geometry(), QRect(632, 23, 160, 509));

        w.resize(1000, 700);
        QTRY_COMPARE(w.size(), QSize(1000, 700));
        expectPlaced(h, false);
        h.action("mvInv")->trigger();
        expectPlaced(h, true);
    }

    void statusLineShowsUnderscoresAndDescendersWhole()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *sb = h.child<QLabel>("sb");
        // Resting the mouse on "count_" in the keyword column shows its help line.
        QLabel *count = nullptr;
        for (int i = 0; !count && h.child<QLabel>(qPrintable(u"lblToolBar(%1)"_s.arg(i))); ++i) {
            auto *entry = h.child<QLabel>(qPrintable(u"lblToolBar(%1)"_s.arg(i)));
            if (entry->text() == u"count_"_s)
                count = entry;
        }
        QVERIFY(count);
        QTest::mouseMove(&w, QPoint(1, 1));
        QTest::mouseMove(count);
        QTRY_VERIFY(sb->text().startsWith(u"count_ "_s));
        const QString help = sb->text();
        const QImage shown = sb->grab().toImage();
        // Below the baseline, under the underscore's columns of the line the label
        // centres, only the underscore paints ("count" and the blank reach no lower).
        const QFontMetrics metrics = sb->fontMetrics();
        const int left = (sb->width() - metrics.horizontalAdvance(help)) / 2
                         + metrics.horizontalAdvance(help.left(5));
        const int baseline = (sb->height() - metrics.height()) / 2 + metrics.ascent();
        const QRect under(QPoint(left + 1, baseline + 1),
                          QPoint(left + metrics.horizontalAdvance(u'_') - 2, sb->height() - 1));
        QVERIFY(inkIn(shown, under) > 0);

        // The descenders of "р", "у", "д" end inside the line: its last row stays empty.
        sb->setText(u"руд_"_s);
        const QImage letters = sb->grab().toImage();
        QVERIFY(inkIn(letters, letters.rect()) > 0);
        QCOMPARE(inkIn(letters, QRect(0, letters.height() - 1, letters.width(), 1)), 0);

        // The status line makes room for its font; what stands below it moves down.
        QVERIFY(sb->height() >= sb->fontMetrics().height() + 2);
        expectPlaced(h, true);
        auto *txt1 = h.child<QWidget>("txt1");
        QVERIFY(txt1->y() > sb->mapTo(txt1->parentWidget(), QPoint(0, sb->height())).y());
    }

    void tinyWindowLaysOutWithoutNegativeSizes()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(w.minimumSizeHint().boundedTo(QSize(40, 40)));
        QTRY_VERIFY(w.width() <= 200);
        for (const char *name : {"rmk(0)", "sb", "rmk(1)", "rmk(2)", "txt1", "lLab", "linv"}) {
            const QRect r = h.child<QWidget>(name)->geometry();
            QVERIFY2(r.width() >= 0 && r.height() >= 0, name);
        }
    }

    void trayItemsMaximizeAndMinimize()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(500, 400);
        h.action("mMin")->trigger();
        QTRY_VERIFY(w.isMinimized());
        QVERIFY(w.isVisible());
        h.action("mMax")->trigger();
        QTRY_VERIFY(w.isMaximized());
        QVERIFY(!w.isMinimized());
        // Restored from the task bar, the window is laid out for its new size.
        expectPlaced(h, true);
    }

    void pointingSelectsTheEntryUnderThePointer()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QListWidget *lLab = listWithItems(h, "lLab", 4);
        QSignalSpy selectionActions(lLab, &QListWidget::itemSelectionChanged);
        auto *sb = h.child<QLabel>("sb");

        pointAtRow(lLab, 2);
        QCOMPARE(lLab->currentRow(), 2);
        QVERIFY(lLab->item(2)->isSelected());
        QCOMPARE(selectionActions.count(), 1);
        // The label panel's selection shows the entry in the status line.
        QCOMPARE(sb->text(), lLab->item(2)->text());

        pointAtRow(lLab, 2); // the same entry again: nothing new
        QCOMPARE(selectionActions.count(), 1);
        pointAtRow(lLab, 0);
        QCOMPARE(lLab->currentRow(), 0);
        QCOMPARE(selectionActions.count(), 2);
        pointAtRow(lLab, 6); // below the last entry
        QCOMPARE(lLab->currentRow(), 0);
        QCOMPARE(selectionActions.count(), 2);
    }

    void pointingAtAnInventoryEntryShowsItInTheStatusLine()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *linv = h.child<QListWidget>("linv");
        // Entries keep their text as typed, tags and all.
        linv->addItems({QStringLiteral("<b>лампа</b>"), QStringLiteral("ключ")});
        auto *sb = h.child<QLabel>("sb");

        pointAtRow(linv, 0); // the list sorts: "<b>лампа</b>" first
        QCOMPARE(linv->currentItem()->text(), QStringLiteral("<b>лампа</b>"));
        QCOMPARE(sb->text(), QStringLiteral("<b>лампа</b>"));
        QCOMPARE(sb->textFormat(), Qt::PlainText);
        pointAtRow(linv, 1);
        QCOMPARE(sb->text(), QStringLiteral("ключ"));

        sb->setText(QStringLiteral("другой текст"));
        pointAtRow(linv, 5); // below the entries: the selected one is shown again
        QCOMPARE(linv->currentRow(), 1);
        QCOMPARE(sb->text(), QStringLiteral("ключ"));
    }

    void pointingAtAPartlyHiddenRowDoesNotScroll()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QListWidget *lLab = listWithItems(h, "lLab", 200);
        const int footY = lLab->viewport()->height() - 1;
        const int cutRow = footY / lLab->sizeHintForRow(0); // the row cut by the list's foot
        QVERIFY(lLab->visualItemRect(lLab->item(cutRow)).bottom() > footY);
        QTest::mouseMove(lLab->viewport(), QPoint(10, footY));
        QCOMPARE(lLab->currentRow(), cutRow);
        QCOMPARE(lLab->verticalScrollBar()->value(), 0);

        // Scrolled down, the rows count from the first one shown.
        lLab->verticalScrollBar()->setValue(10);
        pointAtRow(lLab, 1);
        QCOMPARE(lLab->currentRow(), lLab->indexAt(QPoint(0, 0)).row() + 1);
    }
};

QTEST_MAIN(TestLayoutWindow)
#include "test_layout_window.moc"
