// The link editor frmBTN and the location editor frmLoc through their real
// dialogs on the main window.
#include "ListRows.h"
#include "ModalDialog.h"
#include "Typing.h"
#include "WindowHarness.h"
#include "core/Cp1251.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The body offered for a label that is to be created, with the line breaks the buffer holds. A
// QPlainTextEdit returns "\n" instead, so a comparison with the box has to convert them first.
const QString newBody = u"pln Эта метка находится в стадии разработки...\r\nend\r\n"_s;

// Focus and selection checks depend on an active window, so this waits for one. On a timeout it
// only warns and the test goes on; a later focus failure may then come from the desktop and not
// from the editor.
FrmMain &startShown(WindowHarness &h, const QStringList &arguments = {})
{
    FrmMain &w = h.start(arguments);
    w.show();
    if (!QTest::qWaitForWindowActive(&w))
        qWarning("the window did not become active");
    return w;
}

// Looks a control up by type and object name. The result is null when either does not match, so a
// wrong type fails just like a wrong name.
template<typename T>
T *in(QDialog *d, const char *name)
{
    return d->findChild<T *>(QLatin1String(name));
}

// Drags the dialog by a point of its surface that holds no control.
void drag(QDialog *d, const QPoint &at, const QPoint &by)
{
    // Global points are worked out once, from where the dialog stands at the press. Mapping again
    // after the move would give other values, as the dialog has shifted by then.
    const QPoint global = d->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(d, &press);
    // No button causes a move event, so the left one appears only among the buttons held down.
    QMouseEvent move(QEvent::MouseMove, at + by, global + by, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(d, &move);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at + by, global + by, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(d, &release);
}
// A quest file `q.qst` holding `text`, opened in the shown main window.
QString openQuest(WindowHarness &h, const QString &text)
{
    // The file is written before the window starts, because its path goes in as a start argument.
    // The text is encoded as Windows-1251, the same encoding the saved bytes are compared in.
    const QString file = h.path(u"q.qst"_s);
    h.write(file, Cp1251::encode(text));
    startShown(h, {file});
    return file;
}

// Writes a link to `name` captioned `caption` with the link editor, "создать" chosen.
std::shared_ptr<ModalDialog::Run>
writeLinkCreating(WindowHarness &h, const QString &name, const QString &caption)
{
    // The steps are registered before the action is triggered: the dialog is modal, so they have
    // to run while trigger() is still under way.
    const auto run = ModalDialog::whenShown(u"frmBTN"_s, [=](QDialog *d) {
        // Typing replaces the name already in the box because entering the box selects it; the
        // caption is set outright and needs no selection.
        typeText(in<QLineEdit>(d, "txtBTNname"), name);
        in<QLineEdit>(d, "txtLabName")->setText(caption);
        QTest::mouseClick(in<QRadioButton>(d, "optYes"), Qt::LeftButton);
        QTest::mouseClick(in<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    });
    h.action("mRedBtn")->trigger();
    return run;
}

// "Записать", as the "Квест" menu offers it; the bytes then on disk.
QByteArray saveQuest(WindowHarness &h, const QString &file)
{
    // The menu is opened first so that the action is in the state the open menu gives it; a
    // disabled QAction ignores trigger().
    h.openMenu("mQ");
    h.action("mSaveQ")->trigger();
    return h.read(file);
}
} // namespace

// Each test starts its own window and hands the dialog steps to ModalDialog::whenShown before
// opening the editor. QVERIFY and QCOMPARE inside such a callback return from the callback only:
// its remaining steps are skipped, while the test function itself carries on. The checks on run
// after the trigger belong to the test function.
class TestInsertDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkEditorShowsItsControls()
    {
        WindowHarness h;
        FrmMain &w = startShown(h);
        const auto run = ModalDialog::whenShown(u"frmBTN"_s, [&](QDialog *d) {
            QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(d->isModal());
            // The disabled boxes hold the fixed words around the two fields the user fills in, so
            // "btn", the name, the comma and the caption read as one link command.
            const struct
            {
                const char *name;
                const char *text;
                bool enabled;
            } boxes[] = {
                {"txtLab(0)", "btn", false},
                {"txtBTNname", "<имя метки>", true},
                {"txtLab(1)", ",", false},
                {"txtLabName", "<заголовок ссылки>", true},
                {"txtLab(2)", "если метка не найдена, то...", false},
                {"txtNameLab", ":<имя метки>", false},
                {"txtLab(3)", "...будет создана следующая метка:", false},
            };
            for (const auto &b : boxes) {
                auto *box = in<QLineEdit>(d, b.name);
                QVERIFY2(box, b.name);
                // The table keeps its texts as UTF-8 char strings, Cyrillic included, so they need
                // fromUtf8 here; the control names are plain ASCII.
                QCOMPARE(box->text(), QString::fromUtf8(b.text));
                QCOMPARE(box->isEnabled(), b.enabled);
            }
            QCOMPARE(in<QPlainTextEdit>(d, "txtNextLab")->toPlainText(),
                     QString(newBody).replace(u"\r\n"_s, u"\n"_s));
            QCOMPARE(in<QRadioButton>(d, "optNot")->text(), u"ничего не делать..."_s);
            QVERIFY(in<QRadioButton>(d, "optNot")->isChecked());
            QCOMPARE(in<QRadioButton>(d, "optYes")->text(), u"создать"_s);
            QCOMPARE(in<QPushButton>(d, "cmdOK")->text(), u"ГОТОВО"_s);
            QCOMPARE(in<QLineEdit>(d, "txtBTNname")->toolTip(),
                     u"имя метки на которую указывает ссылка"_s);
            QCOMPARE(in<QPlainTextEdit>(d, "txtNextLab")->toolTip(),
                     u"содержание метки, на которую будет поставлена ссылка"_s);
            // Centred on the main window; only the rows down to "ГОТОВО" show.
            QCOMPARE(d->frameGeometry().center().x(), w.frameGeometry().center().x());
            // 106 is the folded height, with "ничего не делать..." chosen. Choosing "создать"
            // unfolds the dialog to 206.
            QCOMPARE(d->height(), 106);
            // Entering the name selects it, so typing replaces it.
            QCOMPARE(in<QLineEdit>(d, "txtBTNname")->selectedText(), u"<имя метки>"_s);
            // The dialog has to be closed here, or the trigger below would not return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        h.action("mRedBtn")->trigger();
        QVERIFY(run->shown);
        QVERIFY(!run->closedByTest);
    }

    void linkEditorWritesTheLinkAndAppendsAMissingLocation()
    {
        WindowHarness h;
        FrmMain &w = startShown(h);
        w.buffer().setText(u"pln a\r\nend"_s);
        // Offset 5 is the end of "pln a", before its line break, so the link lands on the first
        // line.
        w.buffer().setSelStart(5);
        auto *txt1 = h.child<QWidget>("txt1");
        // Focus is put on the editor before the dialog opens, to be compared with the focus after
        // it closes.
        txt1->setFocus();
        const auto run = ModalDialog::whenShown(u"frmBTN"_s, [&](QDialog *d) {
            auto *name = in<QLineEdit>(d, "txtBTNname");
            typeText(name, u"кухня"_s);
            // The label line to be created follows the name while it is being typed, with the
            // colon added.
            QCOMPARE(in<QLineEdit>(d, "txtNameLab")->text(), u":кухня"_s);
            // Leaving by Tab gives the caption the focus and selects it, so the typing below
            // replaces its placeholder.
            QTest::keyClick(name, Qt::Key_Tab);
            auto *caption = in<QLineEdit>(d, "txtLabName");
            QCOMPARE(caption->selectedText(), u"<заголовок ссылки>"_s);
            typeText(caption, u"Пойти на кухню"_s);
            QTest::mouseClick(in<QRadioButton>(d, "optYes"), Qt::LeftButton);
            QCOMPARE(d->height(), 206);
            // Enter on the radio button accepts the dialog, without a click on "ГОТОВО".
            QTest::keyClick(in<QRadioButton>(d, "optYes"), Qt::Key_Return);
        });
        h.action("mRedBtn")->trigger();
        QVERIFY(!run->closedByTest);
        // The link goes in at the caret, the new location at the end of the text. The text ended
        // in "end" without a line break, so one is added before ":кухня".
        QCOMPARE(w.buffer().text(),
                 u"pln abtn кухня, Пойти на кухню\r\nend\r\n:кухня\r\n"_s + newBody);
        // The caret ends behind the link: "btn кухня, Пойти на кухню" has 4 + 5 + 2 + 14 = 25
        // characters. The location appended further down does not move it.
        QCOMPARE(w.buffer().selStart(), 5 + 25);
        QVERIFY(!ModalDialog::find(u"frmBTN"_s));
        // The editor takes the keys again, though it was disabled for a moment.
        QCOMPARE(w.focusWidget(), txt1);
        QVERIFY(w.buffer().isEnabled());
    }

    void linkEditorFindsAnExistingLabelAndKeepsItsState()
    {
        WindowHarness h;
        FrmMain &w = startShown(h);
        // The label differs from the typed name in case only. It must still count as found, so
        // nothing is appended although "создать" is chosen.
        w.buffer().setText(u":КУХНЯ\r\nend\r\n"_s);
        // With the caret at the very end, the link follows the last line break and the text before
        // it stays as it was.
        w.buffer().setSelStart(w.buffer().length());
        auto run = writeLinkCreating(h, u"кухня"_s, u"Пойти"_s);
        QVERIFY(!run->closedByTest);
        QCOMPARE(w.buffer().text(), u":КУХНЯ\r\nend\r\nbtn кухня, Пойти"_s);

        // Opened again: what was typed and chosen is still there, the name selected.
        run = ModalDialog::whenShown(u"frmBTN"_s, [&](QDialog *d) {
            QCOMPARE(in<QLineEdit>(d, "txtBTNname")->selectedText(), u"кухня"_s);
            QVERIFY(in<QRadioButton>(d, "optYes")->isChecked());
            QCOMPARE(d->height(), 206);
            // Back to the other choice: the dialog folds to its small height again, so the resize
            // works in both directions on a reopened dialog.
            QTest::mouseClick(in<QRadioButton>(d, "optNot"), Qt::LeftButton);
            QCOMPARE(d->height(), 106);
            QTest::keyClick(in<QRadioButton>(d, "optNot"), Qt::Key_Escape);
        });
        // This second opening goes through the tool bar, which must reach the same editor with the
        // same kept state as the menu action.
        QTest::mouseClick(h.window->findChild<QWidget *>(u"lblToolBar(4)"_s), Qt::LeftButton);
        QVERIFY(run->shown);
        QVERIFY(!run->closedByTest);
    }

    void linkEditorFindsALabelOnTheLastLine()
    {
        // The quest's last line is the label, without a line break behind it.
        WindowHarness h;
        // Loaded from a file and not set in the buffer, so that the search for the label, the
        // label list and the saved bytes are all tested on a text that ends without a line break.
        const QString file = openQuest(h, u"pln a\r\nend\r\n:Кухня"_s);
        FrmMain &w = *h.window;
        w.buffer().setSelStart(5);
        const auto run = writeLinkCreating(h, u"кухня"_s, u"На кухню"_s);
        QVERIFY(!run->closedByTest);
        // Only the link is new. A label missed on the last line would show up here as a second
        // location, and a line break added at the end would fail the comparison too.
        QCOMPARE(saveQuest(h, file),
                 Cp1251::encode(u"pln abtn кухня, На кухню\r\nend\r\n:Кухня"_s));
        // The list keeps the label's spelling from the text, not the one typed in the editor.
        QCOMPARE(listTexts(h.child<QListWidget>("lLab")), QStringList{u":Кухня"_s});
    }

    void escapeWritesNothingAndKeepsTheTypedName()
    {
        WindowHarness h;
        FrmMain &w = startShown(h);
        w.buffer().setText(u"abc"_s);
        auto run = ModalDialog::whenShown(u"frmBTN"_s, [&](QDialog *d) {
            typeText(in<QLineEdit>(d, "txtBTNname"), u"зал"_s);
            // Enter in the body starts a line there; Esc anywhere closes.
            auto *body = in<QPlainTextEdit>(d, "txtNextLab");
            body->setFocus();
            QTest::keyClick(body, Qt::Key_Return);
            // Still visible means that Enter did not accept the dialog, unlike Enter on the radio
            // button.
            QVERIFY(d->isVisible());
            QTest::keyClick(body, Qt::Key_Escape);
        });
        h.action("mRedBtn")->trigger();
        QVERIFY(!run->closedByTest);
        QCOMPARE(w.buffer().text(), u"abc"_s);
        run = ModalDialog::whenShown(u"frmBTN"_s, [&](QDialog *d) {
            // Closing with Esc drops the link but not the input: the next opening in the same
            // window shows the name again.
            QCOMPARE(in<QLineEdit>(d, "txtBTNname")->text(), u"зал"_s);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        h.action("mRedBtn")->trigger();
        QVERIFY(run->shown);
    }

    void editorsMoveWhenTheirSurfaceIsDragged()
    {
        WindowHarness h;
        startShown(h);
        const struct
        {
            const char *action;
            const char *dialog;
        } rows[] = {{"mRedBtn", "frmBTN"}, {"mRedLoc", "frmLoc"}};
        for (const auto &row : rows) {
            // Filled inside the callback, since the dialog's position is of use only while it is
            // open, and compared after it has closed.
            QPoint before, after;
            const auto run = ModalDialog::whenShown(QLatin1String(row.dialog), [&](QDialog *d) {
                before = d->pos();
                // The point lies three pixels inside the bottom right corner, clear of the
                // controls, so the dialog itself takes the drag.
                drag(d, QPoint(d->width() - 3, d->height() - 3), QPoint(30, 20));
                after = d->pos();
                // Closes the dialog directly, so this test does not depend on either editor's
                // keys.
                d->reject();
            });
            h.action(row.action)->trigger();
            QVERIFY(run->shown);
            QCOMPARE(after, before + QPoint(30, 20));
        }
    }

    void locationEditorRebuildsTheBodyFromItsCheckBoxes()
    {
        WindowHarness h;
        startShown(h);
        const auto run = ModalDialog::whenShown(u"frmLoc"_s, [&](QDialog *d) {
            auto *body = in<QPlainTextEdit>(d, "txtLabPlus");
            auto *pln = in<QCheckBox>(d, "chkPln");
            auto *end = in<QCheckBox>(d, "chkEnd");
            QCOMPARE(in<QLineEdit>(d, "txtLab")->text(), u":"_s);
            QCOMPARE(in<QLineEdit>(d, "txtLabName")->text(), u"<имя метки>"_s);
            QCOMPARE(in<QPushButton>(d, "cmdOk")->text(), u"OK"_s);
            // The opening text ends with a line break. The body rebuilt from the same two boxes
            // further down has none, so the two are not interchangeable.
            QCOMPARE(body->toPlainText(), u"pln \nend\n"_s);
            QVERIFY(pln->isChecked() && end->isChecked());
            QCOMPARE(d->size(), QSize(312, 129));
            // Text typed by hand does not survive a click on a check box: the body is built anew
            // from the boxes, not edited.
            body->setPlainText(u"typed"_s);
            QTest::mouseClick(pln, Qt::LeftButton);
            // Each box adds its own part, "pln " and "\nend". With only the second left, the body
            // begins with an empty line.
            QCOMPARE(body->toPlainText(), u"\nend"_s);
            QTest::mouseClick(end, Qt::LeftButton);
            QCOMPARE(body->toPlainText(), u""_s);
            QTest::mouseClick(pln, Qt::LeftButton);
            QCOMPARE(body->toPlainText(), u"pln "_s);
            QTest::mouseClick(end, Qt::LeftButton);
            // Both boxes are checked again, but the result is "pln \nend" without the final line
            // break of the opening text.
            QCOMPARE(body->toPlainText(), u"pln \nend"_s);
            // Esc closes from the two text boxes only.
            end->setFocus();
            QTest::keyClick(end, Qt::Key_Escape);
            QVERIFY(d->isVisible());
            auto *name = in<QLineEdit>(d, "txtLabName");
            // Focus moves to one of the two text boxes, where Esc does close; without this the
            // dialog would stay open.
            name->setFocus();
            QTest::keyClick(name, Qt::Key_Escape);
        });
        h.action("mRedLoc")->trigger();
        QVERIFY(run->shown);
        QVERIFY(!run->closedByTest);
    }

    void locationEditorWritesAtTheCaretOnEnterInTheBody()
    {
        WindowHarness h;
        FrmMain &w = startShown(h);
        w.buffer().setText(u"pln a\r\n\r\nend"_s);
        // "pln a" and its line break take 7 characters, so the caret stands at the start of the
        // empty second line.
        w.buffer().setSelStart(7);
        auto *txt1 = h.child<QWidget>("txt1");
        txt1->setFocus();
        const auto run = ModalDialog::whenShown(u"frmLoc"_s, [&](QDialog *d) {
            auto *name = in<QLineEdit>(d, "txtLabName");
            QCOMPARE(name->selectedText(), u"<имя метки>"_s);
            typeText(name, u"кухня"_s);
            // Enter in this body accepts the dialog. In the link editor's body the same key starts
            // a new line.
            QTest::keyClick(in<QPlainTextEdit>(d, "txtLabPlus"), Qt::Key_Return);
        });
        // Opened from the tool bar here, while the other location tests use the menu action.
        QTest::mouseClick(h.window->findChild<QWidget *>(u"lblToolBar(0)"_s), Qt::LeftButton);
        QVERIFY(!run->closedByTest);
        // The body as it opens ends in a line break of its own, so the empty line that was at the
        // caret follows right after it.
        QCOMPARE(w.buffer().text(), u"pln a\r\n:кухня\r\npln \r\nend\r\n\r\nend"_s);
        // The caret ends behind "pln ", ready for the text: ":кухня" is 6 characters, the line
        // break 2 and "pln " 4, together 12.
        QCOMPARE(w.buffer().selStart(), 7 + 12);
        QCOMPARE(w.focusWidget(), txt1);
    }

    // The rows vary where the caret stands and how the body ends. In each, the new location begins
    // and ends on lines of its own, with a line break added only where the text or the body lacks
    // one.
    void locationEditorKeepsTheLinesAroundItWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QStringList>("clicks"); // check boxes clicked, in this order
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("caretAfter");
        QTest::addColumn<QStringList>("labels");

        // Off and on again leaves both boxes checked but rebuilds the body, which thereby loses
        // its final line break.
        const QStringList bothAgain = {u"chkPln"_s, u"chkPln"_s};
        // No break is added: the caret already starts a line and the opening body ends with one.
        // The caret moves by 4 + 2 + 4, from 3 to 13.
        QTest::newRow("start of a line, the body as it opens")
            << u"a\r\nb"_s << 3 << QStringList() << u"a\r\n:дом\r\npln \r\nend\r\nb"_s << 13
            << QStringList{u":дом"_s};
        // The rebuilt body ends in "end", so a break has to be added, or ":кухня" would run on
        // behind it and be no label any more.
        QTest::newRow("before a label, pln and end")
            << u":кухня\r\nend"_s << 0 << bothAgain << u":дом\r\npln \r\nend\r\n:кухня\r\nend"_s
            << 10 << QStringList{u":дом"_s, u":кухня"_s};
        // Splitting a line takes a break on both sides. The caret counts the first one too: 3 + 2
        // + 4 + 2 + 4 = 15.
        QTest::newRow("inside a line, pln only")
            << u"aaabbb"_s << 3 << QStringList{u"chkEnd"_s} << u"aaa\r\n:дом\r\npln \r\nbbb"_s << 15
            << QStringList{u":дом"_s};
        // Without "pln " the caret stops at the start of the empty line above "end": 3 + 2 + 4 + 2
        // = 11.
        QTest::newRow("inside a line, end only")
            << u"aaabbb"_s << 3 << QStringList{u"chkPln"_s} << u"aaa\r\n:дом\r\n\r\nend\r\nbbb"_s
            << 11 << QStringList{u":дом"_s};
        // The line break already behind the caret serves as the one after "end", so there is no
        // empty line before ":кухня".
        QTest::newRow("end of a line before a label, end only")
            << u"aaa\r\n:кухня"_s << 3 << QStringList{u"chkPln"_s}
            << u"aaa\r\n:дом\r\n\r\nend\r\n:кухня"_s << 11 << QStringList{u":дом"_s, u":кухня"_s};
        // The text has no break to reuse, so one goes in before the label; the body brings the
        // last one.
        QTest::newRow("end of the text without a line break, the body as it opens")
            << u"aaa"_s << 3 << QStringList() << u"aaa\r\n:дом\r\npln \r\nend\r\n"_s << 15
            << QStringList{u":дом"_s};
        // With no body, the label line still gets its line break and the caret stops behind it, at
        // 3 + 2 + 4 + 2 = 11.
        QTest::newRow("end of the text without a line break, no body")
            << u"aaa"_s << 3 << QStringList{u"chkPln"_s, u"chkEnd"_s} << u"aaa\r\n:дом\r\n"_s << 11
            << QStringList{u":дом"_s};
        // The boxes are cleared in the other order than above; the body ends up empty either way.
        QTest::newRow("before a label, no body")
            << u":кухня"_s << 0 << QStringList{u"chkEnd"_s, u"chkPln"_s} << u":дом\r\n:кухня"_s << 6
            << QStringList{u":дом"_s, u":кухня"_s};
    }
    void locationEditorKeepsTheLinesAroundItWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QStringList, clicks);
        QFETCH(QString, saved);
        QFETCH(int, caretAfter);
        QFETCH(QStringList, labels);

        WindowHarness h;
        const QString file = openQuest(h, text);
        FrmMain &w = *h.window;
        w.buffer().setSelStart(caret);
        const auto run = ModalDialog::whenShown(u"frmLoc"_s, [&](QDialog *d) {
            auto *name = in<QLineEdit>(d, "txtLabName");
            name->setText(u"дом"_s);
            // The clicks follow the row's order, because the body depends on whether the boxes
            // were touched at all, not just on how they end up.
            for (const QString &box : std::as_const(clicks))
                QTest::mouseClick(in<QCheckBox>(d, box.toLatin1().constData()), Qt::LeftButton);
            // The clicks moved the focus to a check box, so it returns to the name before Enter is
            // sent there.
            name->setFocus();
            QTest::keyClick(name, Qt::Key_Return);
        });
        h.action("mRedLoc")->trigger();
        QVERIFY(!run->closedByTest);
        QCOMPARE(w.buffer().selStart(), caretAfter);
        QCOMPARE(listTexts(h.child<QListWidget>("lLab")), labels);
        // Saved bytes are compared, so a missing or doubled line break anywhere in the file fails
        // the row.
        QCOMPARE(saveQuest(h, file), Cp1251::encode(saved));
    }

    void locationEditorSelectsAnExistingLocation()
    {
        WindowHarness h;
        FrmMain &w = startShown(h);
        w.buffer().setText(u"x\r\n:Кухня\r\nend"_s);
        w.buffer().setSelStart(1);
        const auto run = ModalDialog::whenShown(u"frmLoc"_s, [&](QDialog *d) {
            // The lower case name must match ":Кухня". The editor then writes nothing and selects
            // the label that is there.
            in<QLineEdit>(d, "txtLabName")->setText(u"кухня"_s);
            QTest::keyClick(in<QLineEdit>(d, "txtLabName"), Qt::Key_Return);
        });
        h.action("mRedLoc")->trigger();
        QVERIFY(!run->closedByTest);
        QCOMPARE(w.buffer().text(), u"x\r\n:Кухня\r\nend"_s);
        // "x" and its line break take 3 characters, so the selection starts at the colon.
        QCOMPARE(w.buffer().selStart(), 3);
        QCOMPARE(w.buffer().selText(), u":Кухня"_s);

        // The label as the last line, without a line break behind it.
        w.buffer().setText(u"x\r\n :КУХНЯ"_s);
        const auto again = ModalDialog::whenShown(u"frmLoc"_s, [&](QDialog *d) {
            // No name is entered this time: the one from the first opening is still in the box.
            QTest::keyClick(in<QLineEdit>(d, "txtLabName"), Qt::Key_Return);
        });
        h.action("mRedLoc")->trigger();
        QVERIFY(!again->closedByTest);
        QCOMPARE(w.buffer().text(), u"x\r\n :КУХНЯ"_s);
        // The line is indented, so the colon stands at 1 + 2 + 1 = 4. The selection leaves the
        // space out and runs to the end of the text.
        QCOMPARE(w.buffer().selStart(), 4);
        QCOMPARE(w.buffer().selText(), u":КУХНЯ"_s);
    }
};

QTEST_MAIN(TestInsertDialogs)
#include "test_insertdialogs.moc"
