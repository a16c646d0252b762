// The find-and-replace window and "Искать дальше" driven through the real main
// window: prefill on activation, searching round the text, replacing, the
// history, the field keys and buttons, and undo.
#include "WindowHarness.h"
#include "app/EditorWidget.h"
#include "texttools/FrmFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Waits until `window` is the application's active window. (A tool window counts
// as active as soon as its owner is, so qWaitForWindowActive() does not wait.)
bool becomesActive(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// The main window shown and active, and its find window once opened.
struct FindHarness
{
    WindowHarness h;
    FrmMain *w = nullptr;
    EditorWidget *txt1 = nullptr;

    bool start(const QString &text)
    {
        w = &h.start();
        txt1 = h.child<EditorWidget>("txt1");
        w->buffer().setText(text);
        w->show();
        return becomesActive(w);
    }
    FrmFind *frmFind() const { return w->findChild<FrmFind *>(u"frmFind"_s); }
    QComboBox *cmbSearch() const { return frmFind()->findChild<QComboBox *>(u"cmbSearch"_s); }
    QLineEdit *txtReplace() const { return frmFind()->findChild<QLineEdit *>(u"txtReplace"_s); }
    QPushButton *button(const char *name) const
    {
        return frmFind()->findChild<QPushButton *>(QLatin1String(name));
    }
    void click(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    QStringList history() const
    {
        QStringList items;
        for (int i = 0; i < cmbSearch()->count(); ++i)
            items.append(cmbSearch()->itemText(i));
        return items;
    }
    // "Найти и заменить", as the menu item does it.
    bool openFind() const
    {
        h.action("mFind")->trigger();
        return frmFind() && becomesActive(frmFind());
    }
    // The user clicks into the main window, then back into the find window.
    bool leaveAndReturn() const
    {
        w->activateWindow();
        if (!becomesActive(w))
            return false;
        frmFind()->activateWindow();
        return becomesActive(frmFind());
    }
    // Opens the find window to replace `search` by `with`.
    bool openToReplace(const QString &search, const QString &with) const
    {
        if (!openFind())
            return false;
        cmbSearch()->setEditText(search);
        txtReplace()->setText(with);
        return true;
    }
    void select(int start, int length) const
    {
        w->buffer().setSelStart(start);
        w->buffer().setSelLength(length);
    }
    QString selected() const { return txt1->textCursor().selectedText(); }
    int selStart() const { return w->buffer().selStart(); }
};

const QStringList InitialHistory = {
    u":"_s, u";"_s, u"pln"_s, u"p"_s, u"inv+"_s, u"inv-"_s, u"if"_s, u"then"_s, u"cls"_s, u"rnd"_s};

} // namespace

class TestFrmFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowLooksAsDesigned()
    {
        FindHarness f;
        QVERIFY(f.start(u"abc"_s));
        QVERIFY(!f.frmFind()); // created at the first use
        QVERIFY(f.openFind());
        FrmFind *find = f.frmFind();
        QCOMPARE(find->windowTitle(), u"Поиск текста:"_s);
        QVERIFY(find->windowFlags() & Qt::Tool);
        QVERIFY(
            !(find->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // 5565 x 1185 twips as designed, or larger where the captions need it.
        QVERIFY(find->width() >= 371 && find->height() >= 79);
        QCOMPARE(find->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(f.history(), InitialHistory);
        QCOMPARE(f.cmbSearch()->currentText(), QString());
        const std::pair<const char *, QString> captions[] = {
            {"cmdFind", u"Поиск"_s},
            {"cmdReplace", u"Замена"_s},
            {"cmdVbcrlf", u"Перевод каретки"_s},
            {"cmdVbTab", u"Табуляция"_s},
            {"cmdExit", u"Отмена"_s},
        };
        for (const auto &[name, caption] : captions)
            QCOMPARE(f.button(name)->text(), caption);
        QCOMPARE(find->findChild<QCheckBox *>(u"chkRAll"_s)->text(), u"заменять все"_s);
        QVERIFY(!find->findChild<QCheckBox *>(u"chkRAll"_s)->isChecked());
        QCOMPARE(find->findChild<QLabel *>(u"lbl(0)"_s)->text(), u"Что найти:"_s);
        QCOMPARE(find->findChild<QLabel *>(u"lbl(1)"_s)->text(), u"На что заменить:"_s);
        QVERIFY(f.cmbSearch()->hasFocus());
    }

    void everyCaptionShowsWhole_data()
    {
        QTest::addColumn<double>("points");
        // The window's own 7.5 points at 96 and at 100 dots an inch, and larger.
        QTest::newRow("96 dpi") << 7.5;
        QTest::newRow("100 dpi") << 7.5 * 100 / 96;
        QTest::newRow("9 points") << 9.0;
        QTest::newRow("12 points") << 12.0;
    }
    void everyCaptionShowsWhole()
    {
        QFETCH(double, points);
        FindHarness f;
        QVERIFY(f.start(u"abc"_s));
        QVERIFY(f.openFind());
        FrmFind *find = f.frmFind();
        QFont font = find->font();
        font.setPointSizeF(points);
        find->setFont(font);
        // The window lays itself out again for the new font.
        QApplication::processEvents();

        // The room each control gives its caption, as the style draws it.
        const auto roomFor = [](QWidget *control) {
            if (auto *button = qobject_cast<QPushButton *>(control)) {
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                return button->style()->subElementRect(
                    QStyle::SE_PushButtonContents, &option, button);
            }
            if (auto *check = qobject_cast<QCheckBox *>(control)) {
                QStyleOptionButton option;
                option.initFrom(check);
                option.text = check->text();
                return check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
            }
            return control->contentsRect();
        };
        const auto captionOf = [](QWidget *control) {
            if (auto *button = qobject_cast<QAbstractButton *>(control))
                return button->text();
            return qobject_cast<QLabel *>(control)->text();
        };
        QList<QWidget *> captioned;
        for (QWidget *control : find->findChildren<QAbstractButton *>())
            captioned.append(control);
        for (QWidget *control : find->findChildren<QLabel *>())
            captioned.append(control);
        // The designed eight, and the two switches and the count beside them.
        QCOMPARE(captioned.size(), 11);
        for (QWidget *control : captioned) {
            const QString caption = captionOf(control);
            const QRect room = roomFor(control);
            const int needed = control->fontMetrics().horizontalAdvance(caption);
            QVERIFY2(needed <= room.width(),
                     qPrintable(u"%1: %2 needs %3 px, has %4"_s.arg(control->objectName(), caption)
                                    .arg(needed)
                                    .arg(room.width())));
            QVERIFY2(control->fontMetrics().height() <= control->height(),
                     qPrintable(control->objectName()));
            // Whole controls, inside the window and clear of each other.
            QVERIFY(find->rect().contains(control->geometry()));
            for (QWidget *other : captioned) {
                if (other != control)
                    QVERIFY2(!control->geometry().intersects(other->geometry()),
                             qPrintable(control->objectName() + u" "_s + other->objectName()));
            }
        }
        for (QWidget *field :
             {static_cast<QWidget *>(f.cmbSearch()), static_cast<QWidget *>(f.txtReplace())})
            QVERIFY(find->rect().contains(field->geometry()));
    }

    void prefillsFromTheSelectionOrTheWordAtTheCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("search");

        QTest::newRow("word behind the caret") << u"inv+ меч"_s << 8 << 0 << u"меч"_s;
        QTest::newRow("stops at the underscore") << u"inv_меч"_s << 3 << 0 << u"inv"_s;
        QTest::newRow("behind the underscore") << u"inv_меч"_s << 4 << 0 << u"old"_s;
        QTest::newRow("caret at 0") << u"inv+ меч"_s << 0 << 0 << u"old"_s;
        QTest::newRow("selection") << u"pln Дверь заперта"_s << 4 << 13 << u"Дверь заперта"_s;
    }
    void prefillsFromTheSelectionOrTheWordAtTheCaret()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, search);
        FindHarness f;
        QVERIFY(f.start(text));
        QVERIFY(f.openFind());
        f.cmbSearch()->setEditText(u"old"_s);
        f.click("cmdExit");
        QVERIFY(!f.frmFind()->isVisible());
        f.select(start, length);
        QVERIFY(f.openFind());
        QCOMPARE(f.cmbSearch()->currentText(), search);
        QCOMPARE(f.cmbSearch()->lineEdit()->selectedText(), search); // typing replaces it
        QVERIFY(f.cmbSearch()->hasFocus());
        QCOMPARE(f.w->buffer().selStart(), start); // the editor's selection stays
        QCOMPARE(f.w->buffer().selLength(), length);
    }

    void returningToTheWindowKeepsTheTypedTextInTheHistory()
    {
        FindHarness f;
        QVERIFY(f.start(u"btn дом, Домой"_s));
        QVERIFY(f.openFind());
        QTest::keyClicks(f.cmbSearch(), u"key"_s);
        f.select(4, 3);
        QVERIFY(f.leaveAndReturn());
        QCOMPARE(f.history(), (InitialHistory + QStringList{u"key"_s}));
        QCOMPARE(f.cmbSearch()->currentText(), u"дом"_s);

        // A text already in the list is not added twice; letter case counts.
        f.cmbSearch()->setEditText(u"PLN"_s);
        QVERIFY(f.leaveAndReturn());
        f.cmbSearch()->setEditText(u"pln"_s);
        QVERIFY(f.leaveAndReturn());
        QCOMPARE(f.history(), (InitialHistory + QStringList{u"key"_s, u"PLN"_s}));
    }

    void searchFindsIgnoringCaseAndWrapsAround()
    {
        FindHarness f;
        QVERIFY(f.start(u"Alpha beta ALPHA"_s));
        QVERIFY(f.openFind());
        f.cmbSearch()->setEditText(u"alpha"_s);
        for (const int expected : {0, 11, 0}) {
            f.click("cmdFind");
            QCOMPARE(f.selStart(), expected);
            QCOMPARE(f.selected().toLower(), u"alpha"_s);
            QVERIFY(f.frmFind()->isVisible());
            QVERIFY(f.frmFind()->isActiveWindow());
        }
        QCOMPARE(f.history().last(), u"alpha"_s);
        QCOMPARE(f.history().count(u"alpha"_s), 1);

        // Enter in the search field searches too.
        QTest::keyClick(f.cmbSearch(), Qt::Key_Return);
        QCOMPARE(f.selStart(), 11);

        // Nothing found: the window hides silently and the editor gets the focus.
        f.cmbSearch()->setEditText(u"gamma"_s);
        f.click("cmdFind");
        QVERIFY(!f.frmFind()->isVisible());
        QVERIFY(becomesActive(f.w));
        QVERIFY(f.txt1->hasFocus());
        QCOMPARE(f.history().last(), u"gamma"_s); // kept all the same
        QVERIFY(f.h.dialogs.asked.isEmpty());
    }

    void emptyTextOrSearchTextHidesTheWindow()
    {
        FindHarness f;
        QVERIFY(f.start(QString()));
        QVERIFY(f.openFind());
        f.cmbSearch()->setEditText(u"x"_s);
        f.click("cmdFind");
        QVERIFY(!f.frmFind()->isVisible());

        f.w->buffer().setText(u"abc"_s);
        QVERIFY(f.openFind());
        f.cmbSearch()->setEditText(QString());
        f.click("cmdReplace");
        QVERIFY(!f.frmFind()->isVisible());
        QCOMPARE(f.history(), (InitialHistory + QStringList{u"x"_s}));
        QCOMPARE(f.w->buffer().text(), u"abc"_s);
    }

    void replaceTakesTheOccurrenceShownThenShowsTheNext()
    {
        FindHarness f;
        QVERIFY(f.start(u"a1 a2 a3"_s));
        QVERIFY(f.openToReplace(u"a"_s, u"X"_s));
        f.click("cmdFind");
        QCOMPARE(f.selStart(), 0);
        QCOMPARE(f.selected(), u"a"_s);
        f.click("cmdReplace"); // right after "Поиск": the "a" shown is replaced
        QCOMPARE(f.txt1->toPlainText(), u"X1 a2 a3"_s);
        QCOMPARE(f.selStart(), 3);
        QCOMPARE(f.selected(), u"a"_s);
        QTest::keyClick(f.txtReplace(), Qt::Key_Return); // Enter in the replace field
        QCOMPARE(f.txt1->toPlainText(), u"X1 X2 a3"_s);
        QCOMPARE(f.selStart(), 6);
        f.click("cmdReplace"); // the last one: nothing is left to show
        QCOMPARE(f.txt1->toPlainText(), u"X1 X2 X3"_s);
        QVERIFY(!f.frmFind()->isVisible());
    }

    void replaceShowsTheNextOccurrenceFirstWhenTheSelectionIsNone()
    {
        FindHarness f;
        QVERIFY(f.start(u"a key, a KEY, a Key"_s));
        QVERIFY(f.openToReplace(u"key"_s, u"дверь"_s));
        f.select(7, 1); // "a": no occurrence, so the next one is only shown
        f.click("cmdReplace");
        QCOMPARE(f.txt1->toPlainText(), u"a key, a KEY, a Key"_s);
        QCOMPARE(f.selStart(), 9);
        QCOMPARE(f.selected(), u"KEY"_s);
        f.click("cmdReplace"); // an occurrence in another letter case counts
        QCOMPARE(f.txt1->toPlainText(), u"a key, a дверь, a Key"_s);
        QCOMPARE(f.selected(), u"Key"_s);
        f.select(13, 0); // the caret alone: round to the top after the last one
        f.click("cmdReplace");
        f.click("cmdReplace");
        QCOMPARE(f.txt1->toPlainText(), u"a key, a дверь, a дверь"_s);
        QCOMPARE(f.selStart(), 2);
        QCOMPARE(f.selected(), u"key"_s);
        QVERIFY(f.frmFind()->isVisible());

        // A search text found nowhere: nothing changes and the window closes.
        f.cmbSearch()->setEditText(u"замок"_s);
        f.select(2, 5);
        f.click("cmdReplace");
        QCOMPARE(f.w->buffer().text(), u"a key, a дверь, a дверь"_s);
        QVERIFY(!f.frmFind()->isVisible());
    }

    void replaceAllMatchesCaseAndIsOneUndoStep()
    {
        FindHarness f;
        QVERIFY(f.start(u"Alpha alpha\r\nalpha!"_s));
        QVERIFY(!f.txt1->document()->isUndoAvailable());
        f.select(3, 0);
        QVERIFY(f.openFind());
        f.cmbSearch()->setEditText(u"alpha"_s);
        f.txtReplace()->setText(u"x\r\ny"_s);
        f.frmFind()->findChild<QCheckBox *>(u"chkRAll"_s)->setChecked(true);
        f.click("cmdReplace");
        QCOMPARE(f.w->buffer().text(), u"Alpha x\r\ny\r\nx\r\ny!"_s);
        QCOMPARE(f.txt1->toPlainText(), u"Alpha x\ny\nx\ny!"_s);
        QCOMPARE(f.selStart(), 0);
        QVERIFY(f.frmFind()->isVisible());

        f.w->activateWindow();
        QVERIFY(becomesActive(f.w));
        f.txt1->setFocus();
        QTest::keyClick(f.txt1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.w->buffer().text(), u"Alpha alpha\r\nalpha!"_s);
        QVERIFY(!f.txt1->document()->isUndoAvailable());
    }

    void fieldKeysAndButtonsWriteIntoTheLastField()
    {
        FindHarness f;
        QVERIFY(f.start(u"text"_s));
        QVERIFY(f.openFind());
        QLineEdit *search = f.cmbSearch()->lineEdit();

        // Ctrl+Enter puts a line break at the caret of either field.
        QTest::keyClicks(f.cmbSearch(), u"ab"_s);
        QTest::keyClick(f.cmbSearch(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(f.cmbSearch(), u"c"_s);
        QCOMPARE(f.cmbSearch()->currentText(), u"ab\r\nc"_s);

        // The search field had the focus last: its selected text gets the break
        // (or tab) behind it, and the focus returns there.
        search->setSelection(0, 2);
        f.click("cmdVbcrlf");
        QCOMPARE(f.cmbSearch()->currentText(), u"ab\r\n\r\nc"_s);
        QVERIFY(f.cmbSearch()->hasFocus());
        search->setSelection(0, 1);
        f.click("cmdVbTab");
        QCOMPARE(f.cmbSearch()->currentText(), u"a\tb\r\n\r\nc"_s);
        QVERIFY(f.cmbSearch()->hasFocus());

        // Now the replace field: its selection is replaced.
        QTest::mouseClick(f.txtReplace(), Qt::LeftButton);
        QVERIFY(f.txtReplace()->hasFocus());
        QTest::keyClicks(f.txtReplace(), u"xyz"_s);
        f.txtReplace()->setSelection(1, 1);
        f.click("cmdVbcrlf");
        QCOMPARE(f.txtReplace()->text(), u"x\r\nz"_s);
        QVERIFY(f.txtReplace()->hasFocus());
        f.txtReplace()->setSelection(0, 1);
        f.click("cmdVbTab");
        QCOMPARE(f.txtReplace()->text(), u"\t\r\nz"_s);
        QVERIFY(f.button("cmdVbTab")->hasFocus()); // the tab leaves the focus where it was
        QTest::keyClick(f.txtReplace(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.txtReplace()->text(), u"\t\r\n\r\nz"_s);
        QCOMPARE(f.cmbSearch()->currentText(), u"a\tb\r\n\r\nc"_s);

        // Esc in a field hides the window.
        QTest::keyClick(f.txtReplace(), Qt::Key_Escape);
        QVERIFY(!f.frmFind()->isVisible());
        QCOMPARE(f.w->buffer().text(), u"text"_s);
    }

    void hidingKeepsFieldsHistoryAndPlace()
    {
        FindHarness f;
        QVERIFY(f.start(u"x"_s));
        QVERIFY(f.openFind());
        FrmFind *find = f.frmFind();
        f.cmbSearch()->setEditText(u"ищу"_s);
        f.click("cmdFind"); // not found: hidden, but "ищу" is in the history
        QVERIFY(!find->isVisible());
        QVERIFY(f.openFind());
        f.txtReplace()->setText(u"нашёл"_s);
        find->findChild<QCheckBox *>(u"chkRAll"_s)->setChecked(true);

        // Dragging the background moves the window.
        const QPoint before = find->pos();
        const QPoint grab(5, 5); // above the first label
        QVERIFY(!find->childAt(grab));
        QTest::mousePress(find, Qt::LeftButton, {}, grab);
        QTest::mouseMove(find, grab + QPoint(30, 20));
        QTest::mouseRelease(find, Qt::LeftButton, {}, grab + QPoint(30, 20));
        QCOMPARE(find->pos(), before + QPoint(30, 20));

        QTest::keyClick(f.cmbSearch(), Qt::Key_Escape);
        QVERIFY(!find->isVisible());
        QVERIFY(f.openFind());
        QCOMPARE(f.frmFind(), find);
        QCOMPARE(find->pos(), before + QPoint(30, 20));
        QCOMPARE(f.cmbSearch()->currentText(), u"ищу"_s); // the caret at 0 offers no word
        QCOMPARE(f.history(), (InitialHistory + QStringList{u"ищу"_s}));
        QCOMPARE(f.txtReplace()->text(), u"нашёл"_s);
        QVERIFY(find->findChild<QCheckBox *>(u"chkRAll"_s)->isChecked());
    }

    void findNextUsesTheWindowsSearchTextWithoutShowingIt()
    {
        FindHarness f;
        QVERIFY(f.start(u"Ключ, ключ"_s));
        QCOMPARE(f.h.action("mFindN")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        // The window does not exist yet: it is made hidden, and its empty
        // search text is reported.
        f.h.action("mFindN")->trigger();
        QVERIFY(f.frmFind());
        QVERIFY(!f.frmFind()->isVisible());
        QCOMPARE(f.h.dialogs.asked.size(), 1);
        QCOMPARE(f.h.dialogs.asked[0].text,
                 u"Введите что искать или выберите что-либо из заготовленного списка"_s);

        f.cmbSearch()->setEditText(u"КЛЮЧ"_s);
        QTest::keyClick(f.txt1, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(f.selStart(), 0);
        QCOMPARE(f.selected(), u"Ключ"_s);
        QTest::keyClick(f.txt1, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(f.selStart(), 6);
        QVERIFY(f.txt1->hasFocus());
        QVERIFY(!f.frmFind()->isVisible());

        f.cmbSearch()->setEditText(u"замок"_s);
        f.h.action("mFindN")->trigger();
        QCOMPARE(f.h.dialogs.asked.last().text, u"Строка \"замок\" не найдена!"_s);
        QCOMPARE(f.h.dialogs.asked.size(), 2);
    }

    void regexAndWholeWordFindAndCountMatches()
    {
        FindHarness f;
        QVERIFY(f.start(u"pln кот\r\npln котёл\r\np КОТ и кот"_s));
        QVERIFY(f.openFind());
        auto *chkRegex = f.frmFind()->findChild<QCheckBox *>(u"chkRegex"_s);
        auto *chkWholeWord = f.frmFind()->findChild<QCheckBox *>(u"chkWholeWord"_s);
        auto *lblCount = f.frmFind()->findChild<QLabel *>(u"lblCount"_s);
        QCOMPARE(chkRegex->text(), u"Регулярное выражение"_s);
        QCOMPARE(chkWholeWord->text(), u"Слово целиком"_s);
        QVERIFY(!chkRegex->isChecked() && !chkWholeWord->isChecked());

        f.cmbSearch()->setEditText(u"кот"_s);
        f.frmFind()->refreshMatches();
        QCOMPARE(lblCount->text(), u"Найдено: 4"_s);
        chkWholeWord->click();
        QCOMPARE(lblCount->text(), u"Найдено: 3"_s);
        f.select(0, 0);
        f.click("cmdFind");
        QCOMPARE(f.selected(), u"кот"_s);
        QCOMPARE(f.selStart(), 4);
        f.click("cmdFind"); // "котёл" is passed over
        QCOMPARE(f.selected(), u"КОТ"_s);
        QCOMPARE(f.selStart(), 22);

        chkWholeWord->click();
        chkRegex->click();
        f.cmbSearch()->setEditText(u"^p(ln)? "_s);
        f.frmFind()->refreshMatches();
        QCOMPARE(lblCount->text(), u"Найдено: 3"_s);
        f.select(0, 0);
        f.click("cmdFind");
        QCOMPARE(f.selected(), u"pln "_s);
        QCOMPARE(f.selStart(), 0);
        f.click("cmdFind");
        QCOMPARE(f.selStart(), 9);
        f.click("cmdFind"); // only at the start of a line
        QCOMPARE(f.selected(), u"p "_s);
        QCOMPARE(f.selStart(), 20);

        f.cmbSearch()->setEditText(u"(кот"_s);
        f.frmFind()->refreshMatches();
        QCOMPARE(lblCount->text(), u"Ошибка в выражении"_s);
    }

    void everyMatchIsMarkedWhileTheWindowIsOpen()
    {
        FindHarness f;
        QVERIFY(f.start(u"pln кот\r\npln кот и кот"_s));
        QVERIFY(f.openFind());
        f.cmbSearch()->setEditText(u"кот"_s);
        // Counted and marked shortly after typing.
        auto *lblCount = f.frmFind()->findChild<QLabel *>(u"lblCount"_s);
        QTRY_COMPARE(lblCount->text(), u"Найдено: 3"_s);
        const QList<QTextEdit::ExtraSelection> marks = f.txt1->extraSelections();
        QCOMPARE(marks.size(), 3);
        for (const QTextEdit::ExtraSelection &mark : marks) {
            QCOMPARE(mark.cursor.selectedText(), u"кот"_s);
            QVERIFY(mark.format.background().style() != Qt::NoBrush);
        }
        QCOMPARE(marks[1].cursor.selectionStart(), 12); // the line break is one character here
        // An edit in the editor is counted again.
        f.w->buffer().setSelStart(0);
        f.w->buffer().setSelText(u"кот "_s);
        QTRY_COMPARE(lblCount->text(), u"Найдено: 4"_s);
        QCOMPARE(f.txt1->extraSelections().size(), 4);
        f.click("cmdExit");
        QVERIFY(f.txt1->extraSelections().isEmpty());
    }

    void aLongTextIsCountedWholeAndMarkedWhereItIsSeen()
    {
        FindHarness f;
        QStringList lines;
        for (int i = 0; i < 3000; ++i)
            lines.append(u"pln кот номер %1"_s.arg(i));
        QVERIFY(f.start(lines.join(u"\r\n"_s)));
        QVERIFY(f.openFind());
        f.cmbSearch()->setEditText(u"кот"_s);
        f.frmFind()->refreshMatches();
        auto *lblCount = f.frmFind()->findChild<QLabel *>(u"lblCount"_s);
        QCOMPARE(lblCount->text(), u"Найдено: 3000"_s);
        const auto markedLines = [&f] {
            QList<int> blocks;
            for (const QTextEdit::ExtraSelection &mark : f.txt1->extraSelections())
                blocks.append(mark.cursor.blockNumber());
            return blocks;
        };
        QList<int> seen = markedLines();
        QVERIFY(!seen.isEmpty() && seen.size() < 3000);
        QCOMPARE(seen.first(), 0);
        // Scrolled to the end, the last lines are marked.
        f.txt1->verticalScrollBar()->setValue(f.txt1->verticalScrollBar()->maximum());
        seen = markedLines();
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 2999);
        QVERIFY(!seen.contains(0));
        for (const QTextEdit::ExtraSelection &mark : f.txt1->extraSelections())
            QCOMPARE(mark.cursor.selectedText(), u"кот"_s);
    }

    void replaceAllSaysHowManyItReplaced()
    {
        FindHarness f;
        QVERIFY(f.start(u"кот Кот котёл кот"_s));
        QVERIFY(f.openToReplace(u"кот"_s, u"пёс"_s));
        auto *lblCount = f.frmFind()->findChild<QLabel *>(u"lblCount"_s);
        f.frmFind()->findChild<QCheckBox *>(u"chkRAll"_s)->setChecked(true);
        f.frmFind()->findChild<QCheckBox *>(u"chkWholeWord"_s)->setChecked(true);
        f.click("cmdReplace");
        QCOMPARE(f.w->buffer().text(), u"пёс Кот котёл пёс"_s); // letter case counts
        QCOMPARE(lblCount->text(), u"Заменено: 2"_s);
        // A regular expression puts the groups it caught into the replacement.
        f.frmFind()->findChild<QCheckBox *>(u"chkWholeWord"_s)->setChecked(false);
        f.frmFind()->findChild<QCheckBox *>(u"chkRegex"_s)->setChecked(true);
        f.cmbSearch()->setEditText(u"(\\w+) (Кот)"_s);
        f.txtReplace()->setText(u"\\2 \\1"_s);
        f.click("cmdReplace");
        QCOMPARE(f.w->buffer().text(), u"Кот пёс котёл пёс"_s);
        QCOMPARE(lblCount->text(), u"Заменено: 1"_s);
    }

    void replaceItemOpensTheWindow()
    {
        FindHarness f;
        QVERIFY(f.start(u"abc"_s));
        f.h.action("mRepl")->trigger();
        QVERIFY(f.frmFind());
        QVERIFY(becomesActive(f.frmFind()));
        QCOMPARE(f.w->buffer().text(), u"abc"_s);
        // Opened on its replacement field, ready to be typed over.
        QVERIFY(QTest::qWaitFor([&f] { return f.txtReplace()->hasFocus(); }));
        f.txtReplace()->setText(u"xyz"_s);
        f.txtReplace()->selectAll();
        f.frmFind()->hideToOwner();
        QVERIFY(becomesActive(f.w));
        // Already open and active: "Заменить" moves the focus there.
        QVERIFY(f.openFind());
        QVERIFY(f.cmbSearch()->hasFocus());
        f.h.action("mRepl")->trigger();
        QVERIFY(QTest::qWaitFor([&f] { return f.txtReplace()->hasFocus(); }));
        QCOMPARE(f.txtReplace()->selectedText(), u"xyz"_s);
    }
};

QTEST_MAIN(TestFrmFind)
#include "test_frmfind.moc"
