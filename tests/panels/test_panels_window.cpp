// The quest structure panels driven through the real main window: the label
// panel, its reference menu, link following with "< назад", the inventory panel,
// and the refresh on Enter.
#include "ListRows.h"
#include "RealQuests.h"
#include "Typing.h"
#include "WindowHarness.h"
#include "app/EditorWidget.h"
#include "core/PlainTextEditBuffer.h"
#include "core/Text.h"
#include "panels/LabelPanel.h"
#include "panels/LinkFollower.h"

#include <QApplication>
#include <QCollator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kKitchenQuest = u":кухня\r\npln Тепло.\r\nend\r\n"
                              u":зал\r\nbtn кухня, Пойти на кухню\r\ngoto сад\r\nend\r\n"
                              u":Use_key\r\nend\r\n:start\r\nend\r\n:Use_map\r\nend"_s;

// A point over character `offset` of the editor, in its viewport.
QPoint pointOf(FrmMain &w, int offset)
{
    auto *txt1 = w.findChild<EditorWidget *>(u"txt1"_s);
    auto &buffer = static_cast<PlainTextEditBuffer &>(w.buffer());
    QTextCursor cursor(txt1->document());
    cursor.setPosition(buffer.toWidget(offset));
    return txt1->cursorRect(cursor).center() + QPoint(2, 0);
}

// Chooses the item `name` of the pop-up menu that the next step opens.
void chooseInNextPopup(const char *name)
{
    QTimer::singleShot(0, [name] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            qWarning("no pop-up menu open");
            return;
        }
        auto *item = menu->findChild<QAction *>(QLatin1String(name));
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

// A key of the Russian layout pressed and released in `target`: its Qt key, the
// X key code of its place on the keyboard and the letter it types.
void typeOnRussianLayout(QWidget *target,
                         int key,
                         quint32 scanCode,
                         const QString &letter,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, letter);
        QApplication::sendEvent(target, &event);
    }
}

} // namespace

class TestPanelsWindow : public QObject
{
    Q_OBJECT

private:
    WindowHarness h;
    FrmMain *w = nullptr;
    QListWidget *lLab = nullptr;
    QListWidget *linv = nullptr;
    EditorWidget *txt1 = nullptr;
    QLabel *sb = nullptr;

    void startWith(const QString &text)
    {
        w->buffer().setText(text);
        w->RefreshLabelPanel();
        w->RefreshInventoryPanel();
    }

private Q_SLOTS:
    void init()
    {
        h.window.reset();
        w = &h.start();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        lLab = h.child<QListWidget>("lLab");
        linv = h.child<QListWidget>("linv");
        txt1 = h.child<EditorWidget>("txt1");
        sb = h.child<QLabel>("sb");
    }

    void labelPanelListsLabelsSortedOrNot()
    {
        startWith(u"pln a\r\n  :b  \r\n:B\r\n\t:tab\r\n:1\r\n:а"_s);
        QCOMPARE(listTexts(lLab), (QStringList{u":b"_s, u":B"_s, u":1"_s, u":а"_s}));
        QCOMPARE(sb->text(), u"В файле содержится 4 метки, размер файла 32 б"_s);

        h.action("mSortL")->trigger();
        QVERIFY(h.action("mSortL")->isChecked());
        QCOMPARE(listTexts(lLab), (QStringList{u":1"_s, u":B"_s, u":b"_s, u":а"_s}));

        w->buffer().setText(u"\t:only tab-led\r\npln"_s);
        h.action("mRefresh")->trigger(); // F7
        QCOMPARE(lLab->count(), 0);
        QCOMPARE(sb->text(), LabelPanel::NoLabelsMessage);
    }

    void doubleClickAndEnterSelectALocation()
    {
        startWith(kKitchenQuest);
        QCOMPARE(lLab->count(), 5);
        doubleClickRow(lLab, 1);
        QCOMPARE(w->buffer().selText(), u":зал\r\nbtn кухня, Пойти на кухню\r\ngoto сад\r\nend"_s);

        lLab->setFocus();
        lLab->setCurrentRow(0);
        QTest::keyClick(lLab, Qt::Key_Return);
        QCOMPARE(w->buffer().selText(), u":кухня\r\npln Тепло.\r\nend"_s);
        QVERIFY(lLab->hasFocus()); // the focus stays in the panel
    }

    void letterKeysWalkTheLabels()
    {
        startWith(kKitchenQuest);
        lLab->setFocus();
        lLab->setCurrentRow(3); // ":start"
        QTest::keyClick(lLab, Qt::Key_U);
        QCOMPARE(lLab->currentItem()->text(), u":Use_key"_s);
        QCOMPARE(sb->text(), u":Use_key"_s);
        QTest::keyClick(lLab, Qt::Key_U);
        QCOMPARE(lLab->currentItem()->text(), u":Use_map"_s);
        QTest::keyClick(lLab, Qt::Key_U);
        QCOMPARE(lLab->currentItem()->text(), u":Use_map"_s);
        QTest::keyClick(lLab, Qt::Key_S); // the letter typed reaches ":start"
        QCOMPARE(lLab->currentItem()->text(), u":start"_s);

        // On the Russian layout the U key types "г": no label begins with it,
        // so its place on the keyboard counts.
        lLab->setCurrentRow(3);
        typeOnRussianLayout(lLab, 0x0413, 30, u"г"_s);
        QCOMPARE(lLab->currentItem()->text(), u":Use_key"_s);
    }

    void typedCyrillicLettersWalkTheLabels()
    {
        startWith(u":Use_key\r\nend\r\n:дом\r\nend\r\n:Ёлка\r\nend\r\n"
                  u":Дверь\r\nend\r\n:ёж\r\nend\r\n:елка\r\nend"_s);
        lLab->setFocus();
        lLab->setCurrentRow(0);
        // "д" lies on the L key, "ё" on the grave key, "е" on the T key.
        typeOnRussianLayout(lLab, 0x0414, 46, u"д"_s);
        QCOMPARE(lLab->currentItem()->text(), u":дом"_s);
        typeOnRussianLayout(lLab, 0x0414, 46, u"д"_s);
        QCOMPARE(lLab->currentItem()->text(), u":Дверь"_s);
        QCOMPARE(sb->text(), u":Дверь"_s);
        typeOnRussianLayout(lLab, 0x0414, 46, u"Д"_s, Qt::ShiftModifier);
        QCOMPARE(lLab->currentItem()->text(), u":Дверь"_s); // the last of them
        typeOnRussianLayout(lLab, 0x0401, 49, u"ё"_s);
        QCOMPARE(lLab->currentItem()->text(), u":Ёлка"_s);
        typeOnRussianLayout(lLab, 0x0401, 49, u"ё"_s);
        QCOMPARE(lLab->currentItem()->text(), u":ёж"_s);
        typeOnRussianLayout(lLab, 0x0415, 28, u"е"_s);
        QCOMPARE(lLab->currentItem()->text(), u":елка"_s);
        // The label reference menu follows the walk.
        QCOMPARE(h.action("menGoto")->text(), u"goto елка"_s);
    }

    void referenceMenuWritesTheSelectedLabel()
    {
        startWith(kKitchenQuest);
        // Before any selection the items write their first captions.
        w->buffer().setText(QString());
        h.action("menGoto")->trigger();
        QCOMPARE(w->buffer().text(), u"goto <метка>"_s);

        startWith(kKitchenQuest + u"\r\n"_s);
        const int end = w->buffer().length();
        lLab->setCurrentRow(0);
        QCOMPARE(sb->text(), u":кухня"_s);
        QCOMPARE(h.action("menGoto")->text(), u"goto кухня"_s);
        w->buffer().setSelStart(end);
        h.action("menbtn")->trigger();
        QCOMPARE(w->buffer().textRange(end, 100), u"btn кухня, <имя>"_s);
        QCOMPARE(w->buffer().selText(), u"<имя>"_s);
        QVERIFY(txt1->hasFocus());

        // A right click in the panel opens the menu; its captions survive a refresh.
        h.action("mRefresh")->trigger();
        QCOMPARE(lLab->selectedItems().size(), 0);
        w->buffer().setSelStart(w->buffer().length());
        chooseInNextPopup("menCount");
        QTest::mouseClick(lLab->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(w->buffer().text().endsWith(u"count_кухня"_s));
    }

    void labelsWithAmpersandsShowAndWriteThemWhole()
    {
        startWith(u":a & b ;сюда\r\nend"_s);
        lLab->setCurrentRow(0);
        QCOMPARE(h.action("menLab")->text(), u"a && b ;сюда"_s); // shown as "a & b ;сюда"
        w->buffer().setSelStart(w->buffer().length());
        h.action("menLab")->trigger();
        QVERIFY(w->buffer().text().endsWith(u"enda & b ;сюда"_s));
    }

    void tabsInNamesShowAsSpacesAndAreWrittenAsTabs()
    {
        startWith(u":a\tb\r\nend\r\ninv+ нож\tострый\r\n"_s);
        lLab->setCurrentRow(0);
        linv->setCurrentRow(0);
        for (const char *name : {"menLab",
                                 "menbtn",
                                 "menGoto",
                                 "menProc",
                                 "menCount",
                                 "menInv",
                                 "menInvPlus",
                                 "menInvUse",
                                 "menInvUseJump"}) {
            QAction *item = h.action(name);
            // A tab in a menu text would start the column of shortcut keys.
            QVERIFY2(!item->text().contains(u'\t'), name);
            QVERIFY2(item->text().contains(u"a b"_s) || item->text().contains(u"нож острый"_s),
                     qPrintable(item->text()));
        }
        QCOMPARE(h.action("menGoto")->text(), u"goto a b"_s);
        const int end = w->buffer().length();
        w->buffer().setSelStart(end);
        h.action("menGoto")->trigger();
        QCOMPARE(w->buffer().textRange(end, 100), u"goto a\tb"_s);
        w->buffer().setSelStart(w->buffer().length());
        h.action("menInvPlus")->trigger();
        QVERIFY(w->buffer().text().endsWith(u"inv+ нож\tострый"_s));
    }

    void rightClickFollowsALinkAndBackReturns()
    {
        startWith(kKitchenQuest);
        const int onKitchen = int(kKitchenQuest.indexOf(u"кухня, Пойти")) + 2;
        chooseInNextPopup("mnuBTN");
        QTest::mouseClick(txt1->viewport(), Qt::RightButton, {}, pointOf(*w, onKitchen));
        QCOMPARE(w->buffer().selText(), u":кухня\r\npln Тепло.\r\nend"_s);
        auto *follower = w->findChild<LinkFollower *>();
        QVERIFY(!follower->clic());

        QTest::mouseClick(h.child<QLabel>("lblTools(0)"), Qt::LeftButton);
        QCOMPARE(w->buffer().selStart(), onKitchen);
        QCOMPARE(w->buffer().selLength(), 0);

        // "последнее положение" on an empty history changes nothing.
        w->buffer().setSelStart(3);
        h.action("mnuLastPos")->trigger();
        QCOMPARE(w->buffer().selStart(), 3);
    }

    void theEnterThatChoseTheLinkIsNoPositionAndATrailingTabIsNoObstacle()
    {
        // The label line ends in a tab, as typed lines often do.
        const QString quest = u":зал\r\nbtn кухня, Пойти\r\nend\r\n:кухня\t\r\npln Тепло.\r\nend"_s;
        startWith(quest);
        txt1->setFocus();
        const int onKitchen = int(quest.indexOf(u"кухня, Пойти")) + 2;
        chooseInNextPopup("mnuBTN");
        QTest::mouseClick(txt1->viewport(), Qt::RightButton, {}, pointOf(*w, onKitchen));
        QCOMPARE(w->buffer().selText(), u":кухня\t\r\npln Тепло.\r\nend"_s);
        // The Enter that chose the item comes up in the editor; its press went to
        // the menu.
        QTest::keyRelease(txt1, Qt::Key_Return);
        auto *follower = w->findChild<LinkFollower *>();
        QCOMPARE(follower->history().slot(2), onKitchen);
        QCOMPARE(follower->history().slot(3), 0);
        // So the first "< назад" goes back to the link.
        QTest::mouseClick(h.child<QLabel>("lblTools(0)"), Qt::LeftButton);
        QCOMPARE(w->buffer().selStart(), onKitchen);

        // A key pressed and released in the editor still counts.
        w->buffer().setSelStart(0);
        QTest::keyClick(txt1, Qt::Key_End);
        QCOMPARE(follower->history().slot(2), 4);
    }

    void keyAndMouseReleasesFeedTheHistory()
    {
        startWith(kKitchenQuest);
        txt1->setFocus();
        w->buffer().setSelStart(0);
        QTest::keyClick(txt1, Qt::Key_End);  // to 6: remembered
        QTest::keyClick(txt1, Qt::Key_Left); // one step: not remembered
        const int far = int(kKitchenQuest.indexOf(u"goto"));
        QTest::mouseClick(txt1->viewport(), Qt::LeftButton, {}, pointOf(*w, far));
        QCOMPARE(w->buffer().selStart(), far);
        auto *follower = w->findChild<LinkFollower *>();
        QCOMPARE(follower->history().slot(2), 6);
        QCOMPARE(follower->history().slot(3), far);
        QCOMPARE(follower->history().slot(4), 0);

        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        h.child<QPushButton>("Command1")->click();
        QCOMPARE(h.dialogs.asked.constLast().text,
                 u"0\r\n6\r\n%1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0"_s.arg(far));

        // The debug mode lists the whole history in the label panel.
        h.child<QPushButton>("Command1")->show();
        h.action("mnuLastPos")->trigger();
        QCOMPARE(w->buffer().selStart(), far);
        QCOMPARE(lLab->count(), 500);
        QCOMPARE(lLab->item(1)->text(), u"6"_s);
        QCOMPARE(lLab->item(2)->text(), u"0"_s);
    }

    void backLabelLightsUpAndExplains()
    {
        auto *back = h.child<QLabel>("lblTools(0)");
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(5, 5),
                         back->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton,
                         Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(back, &move);
        QCOMPARE(back->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QCOMPARE(back->palette().color(QPalette::Window), QColor(0, 0, 128));
        QCOMPARE(sb->text(), LinkFollower::BackHelp);
    }

    void typingALabelLineAndEnterRefreshesThePanel()
    {
        txt1->setFocus();
        typeText(txt1, u" :зал"_s);
        QTest::keyClick(txt1, Qt::Key_Return);
        QCOMPARE(lLab->count(), 0); // a blank in front: no refresh
        typeText(txt1, u":кухнъ"_s);
        QTest::keyClick(txt1, Qt::Key_Backspace);
        typeText(txt1, u"я"_s);
        QCOMPARE(h.child<QLineEdit>("txtTest")->text(), u":кухня"_s);
        QTest::keyClick(txt1, Qt::Key_Return);
        QCOMPARE(listTexts(lLab), (QStringList{u":зал"_s, u":кухня"_s}));
        QCOMPARE(h.child<QLineEdit>("txtTest")->text(), QString());
    }

    void typingAnItemAndEnterRefreshesTheInventory()
    {
        txt1->setFocus();
        typeText(txt1, u"inv+ Меч"_s);
        QTest::keyClick(txt1, Qt::Key_Return);
        QCOMPARE(listTexts(linv), QStringList{u"Меч"_s});

        // A command that wrote "inv+ " asks for the refresh through b_INV.
        w->buffer().setSelText(u"inv+ апельсин"_s);
        w->setB_INV(true);
        QTest::keyClick(txt1, Qt::Key_Return);
        QVERIFY(!w->b_INV());
        QCOMPARE(listTexts(linv), (QStringList{u"апельсин"_s, u"Меч"_s}));

        // Hidden, the panel stays empty and b_INV waits.
        h.action("mvInv")->trigger();
        QVERIFY(linv->isHidden());
        QCOMPARE(linv->count(), 0);
        w->setB_INV(true);
        typeText(txt1, u"inv+ щит"_s);
        QTest::keyClick(txt1, Qt::Key_Return);
        h.action("mRefreshInv")->trigger(); // F8
        h.action("mRefreshAll")->trigger(); // F6
        QCOMPARE(linv->count(), 0);
        QVERIFY(w->b_INV());
        h.action("mvInv")->trigger();
        QVERIFY(!linv->isHidden());
        QCOMPARE(listTexts(linv), (QStringList{u"апельсин"_s, u"Меч"_s, u"щит"_s}));
    }

    void inventoryListsItemsInRussianOrderIgnoringCase()
    {
        startWith(u"inv+ Яблоко\r\ninv+ b\r\ninv+ Ёлка\r\ninv+ апельсин\r\ninv+ A\r\n"
                  u"inv+ ЯБЛОКО\r\ninv+ 2, ёж"_s);
        QCOMPARE(listTexts(linv),
                 (QStringList{u"апельсин"_s, u"ёж"_s, u"Ёлка"_s, u"Яблоко"_s, u"A"_s, u"b"_s}));
    }

    void inventoryMenuWritesCommandsForTheSelectedItem()
    {
        startWith(u"inv+ меч\r\n:Use_меч\r\npln Взмах!\r\nend\r\n"_s);
        linv->setCurrentRow(0);
        QCOMPARE(sb->text(), u"меч"_s);
        QCOMPARE(h.action("menInvUseJump")->text(), u"=> :Use_меч"_s);
        const int end = w->buffer().length();
        w->buffer().setSelStart(end);
        h.action("menInvPlusS")->trigger();
        QCOMPARE(w->buffer().textRange(end, 100), u"inv+ <штук>,меч"_s);
        QCOMPARE(w->buffer().selText(), u"<штук>"_s);

        // After a refresh the list has no selection; the placeholder is still found.
        h.action("mRefreshInv")->trigger();
        w->buffer().setSelStart(w->buffer().length());
        h.action("menInvMinusS")->trigger();
        QCOMPARE(w->buffer().selText(), u"<штук>"_s);

        w->buffer().setSelStart(0);
        h.action("menInvUseJump")->trigger();
        QCOMPARE(w->buffer().selText(), u":Use_меч\r\npln Взмах!\r\nend"_s);

        w->buffer().setSelStart(w->buffer().length());
        chooseInNextPopup("menInvUse");
        QTest::mouseClick(linv->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(w->buffer().text().endsWith(u":Use_меч"_s));
    }

    void realQuestsListEveryLabelAndItem_data()
    {
        QTest::addColumn<QString>("file");
        TARVEL_QTEST_NEEDS_SHARED(realQuestsMissing());
        for (const QString &file : realQuestFiles())
            QTest::newRow(qPrintable(file)) << file;
    }
    void realQuestsListEveryLabelAndItem()
    {
        QFETCH(QString, file);
        const QString copy = h.path(u"quest.qst"_s);
        QFile::remove(copy);
        QVERIFY(QFile::copy(realQuestPath(file), copy));
        const QString text = realQuestText(file);

        QStringList labels;
        QStringList gifts;
        QStringList seen;
        static const QRegularExpression invPlus(u"inv\\+ "_s,
                                                QRegularExpression::CaseInsensitiveOption);
        for (const QString &line : splitCrLf(text)) {
            const QString trimmed = trimSpaces(line);
            if (trimmed.startsWith(u':'))
                labels.append(trimmed);
            const QRegularExpressionMatch gift = invPlus.match(trimmed);
            if (!gift.hasMatch())
                continue;
            // From the space of "inv+ " up to a chained command or an else branch.
            QString item = trimmed.mid(gift.capturedEnd() - 1).section(u'&', 0, 0);
            item = trimSpaces(item.section(u" else "_s, 0, 0));
            if (item.contains(u','))
                item = trimSpaces(item.section(u',', 1));
            if (!item.isEmpty() && !seen.contains(item.toLower())) {
                seen.append(item.toLower());
                gifts.append(item);
            }
        }

        QVERIFY(!labels.isEmpty());
        h.window.reset();
        FrmMain &opened = h.start({copy});
        QCOMPARE(opened.document().curFile(), copy);
        QCOMPARE(listTexts(h.child<QListWidget>("lLab")), labels);
        QStringList listed = listTexts(h.child<QListWidget>("linv"));
        QCollator russian(QLocale(QLocale::Russian, QLocale::Russia));
        russian.setCaseSensitivity(Qt::CaseInsensitive);
        for (qsizetype i = 1; i < listed.size(); ++i)
            QVERIFY(russian.compare(listed[i - 1], listed[i]) <= 0);
        listed.sort();
        gifts.sort();
        QCOMPARE(listed, gifts);
    }
};

QTEST_MAIN(TestPanelsWindow)
#include "test_panels_window.moc"
