// Quest-aware editing on the real main window: colours as display formats,
// check marks while typing, completion, zoom, line numbers and the switches
// of the "Вид" menu kept in tarvel.conf.
#include "ModalDialog.h"
#include "PrintQString.h"
#include "Typing.h"
#include "WindowHarness.h"
#include "app/EditorWidget.h"
#include "core/Cp1251.h"
#include "editing/HoverHelp.h"
#include "editing/LiveCheck.h"
#include "editing/QuestColouring.h"
#include "editing/QuestHighlighter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

namespace {

// The format ranges a block is shown with.
QList<QTextLayout::FormatRange> formatsOf(EditorWidget *edit, int blockNumber)
{
    const QTextBlock block = edit->document()->findBlockByNumber(blockNumber);
    return block.layout() ? block.layout()->formats() : QList<QTextLayout::FormatRange>();
}

QColor colourAt(EditorWidget *edit, int blockNumber, int position)
{
    for (const auto &range : formatsOf(edit, blockNumber)) {
        if (range.start <= position && position < range.start + range.length)
            return range.format.foreground().color();
    }
    return QColor();
}

QColor kindColour(QuestColouring::Kind kind)
{
    return QuestHighlighter::format(int(kind)).foreground().color();
}

void showAndPaint(FrmMain &w, EditorWidget *edit)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    edit->viewport()->repaint();
}

} // namespace

class TestEditingWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coloursAreDisplayFormatsOnly()
    {
        WindowHarness h;
        const QByteArray bytes = Cp1251::encode(QStringLiteral(
            ":начало\r\npln Привет & goto комната ; далее\r\n/* старое\r\nend */ btn a, Б\r\n"));
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, bytes);
        FrmMain &w = h.start({quest});
        auto *edit = h.child<EditorWidget>("txt1");
        showAndPaint(w, edit);

        QCOMPARE(colourAt(edit, 0, 1), kindColour(QuestColouring::Kind::Label));
        QCOMPARE(colourAt(edit, 1, 0), kindColour(QuestColouring::Kind::Operator));
        QCOMPARE(colourAt(edit, 1, 11), kindColour(QuestColouring::Kind::Separator));
        QCOMPARE(colourAt(edit, 1, 20), kindColour(QuestColouring::Kind::Target));
        QCOMPARE(colourAt(edit, 1, 30), kindColour(QuestColouring::Kind::Comment));
        // The comment opened above runs to "*/"; the button behind it is code.
        QCOMPARE(colourAt(edit, 3, 0), kindColour(QuestColouring::Kind::Comment));
        QCOMPARE(colourAt(edit, 3, 7), kindColour(QuestColouring::Kind::Operator));

        // Nothing of it is text: no change, no undo step, the same bytes saved.
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + quest + u']');
        QVERIFY(!edit->document()->isUndoAvailable());
        QVERIFY(!edit->document()->isModified());
        w.document().saveQ();
        QCOMPARE(h.read(quest), bytes);

        // Closing the comment on the line above colours the line below again.
        QTextCursor cursor(edit->document()->findBlockByNumber(2));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral(" */"));
        edit->viewport()->repaint();
        QCOMPARE(colourAt(edit, 3, 0), kindColour(QuestColouring::Kind::Operator));

        // The switch takes every colour away, and brings them back.
        h.action("mHighlight")->trigger();
        QVERIFY(formatsOf(edit, 0).isEmpty());
        edit->viewport()->repaint();
        QVERIFY(formatsOf(edit, 1).isEmpty());
        h.action("mHighlight")->trigger();
        edit->viewport()->repaint();
        QCOMPARE(colourAt(edit, 0, 1), kindColour(QuestColouring::Kind::Label));
    }

    void onlyWhatIsShownIsColoured()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *edit = h.child<EditorWidget>("txt1");
        QString text;
        for (int i = 0; i < 5000; ++i)
            text += QStringLiteral(":l%1\r\npln x\r\n").arg(i);
        // A comment opened near the start reaches far below.
        text.insert(text.indexOf(QStringLiteral(":l3\r\n")), QStringLiteral("/*\r\n"));
        text += QStringLiteral("*/ goto end\r\n");
        w.buffer().setText(text);
        showAndPaint(w, edit);
        QVERIFY(!formatsOf(edit, 0).isEmpty());
        const int last = edit->document()->blockCount() - 2;
        QVERIFY(formatsOf(edit, last).isEmpty());

        // Shown later, the far lines get their colours with the comment state
        // of all the lines above.
        edit->moveCursor(QTextCursor::End);
        edit->viewport()->repaint();
        QCOMPARE(colourAt(edit, last, 0), kindColour(QuestColouring::Kind::Comment));
        QCOMPARE(colourAt(edit, last, 3), kindColour(QuestColouring::Kind::Operator));
        QCOMPARE(colourAt(edit, last - 1, 1), kindColour(QuestColouring::Kind::Comment));
    }

    void typingAMissingJumpIsMarkedUntilTheLabelComes()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *edit = h.child<EditorWidget>("txt1");
        auto *check = w.findChild<LiveCheck *>();
        QVERIFY(check);
        w.buffer().setText(QStringLiteral(":start\r\n"));
        showAndPaint(w, edit);
        edit->moveCursor(QTextCursor::End);
        QSignalSpy shown(check, &LiveCheck::marksShown);
        QTest::keyClicks(edit, QStringLiteral("goto nowhere"));
        // Typing does not wait for the check; the marks come after the pause.
        QVERIFY(edit->extraSelections().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!edit->extraSelections().isEmpty(), 10000);
        const int jump = edit->document()->toRawText().indexOf(QStringLiteral("nowhere"));
        const QList<QTextEdit::ExtraSelection> marks = edit->extraSelections();
        const auto mark = std::find_if(marks.begin(), marks.end(), [&](const auto &m) {
            return m.cursor.selectionStart() <= jump && jump < m.cursor.selectionEnd();
        });
        QVERIFY(mark != marks.end());
        QCOMPARE(mark->format.underlineStyle(), QTextCharFormat::WaveUnderline);
        QCOMPARE(mark->format.underlineColor(),
                 LiveCheck::format(CheckFinding::Severity::Error).underlineColor());

        // Pointing at the mark shows its message.
        QTextCursor at(edit->document());
        at.setPosition(jump + 2);
        const QPoint point = edit->cursorRect(at).center() + QPoint(2, 0);
        QHelpEvent help(QEvent::ToolTip, point, edit->viewport()->mapToGlobal(point));
        QApplication::sendEvent(edit->viewport(), &help);
        QVERIFY(!QToolTip::text().isEmpty());
        QCOMPARE(QToolTip::text(), mark->format.toolTip());
        QVERIFY(QToolTip::text().contains(QStringLiteral("nowhere")));

        // The mark follows the text when a line is put above it.
        QTextCursor top(edit->document());
        top.insertText(QStringLiteral("; new first line\n"));
        QCOMPARE(edit->extraSelections().constFirst().cursor.selectedText().contains(
                     QStringLiteral("nowhere")),
                 true);

        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral(":nowhere"));
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(check->findings().begin(),
                                              check->findings().end(),
                                              [](const CheckFinding &f) {
                                                  return f.kind == QStringLiteral("missing-label");
                                              })
                                     && shown.size() >= 2,
                                 10000);
        const int jumpNow = edit->document()->toRawText().indexOf(QStringLiteral("nowhere"));
        for (const auto &m : edit->extraSelections()) {
            QVERIFY(m.format.underlineColor()
                    != LiveCheck::format(CheckFinding::Severity::Error).underlineColor());
            QVERIFY(!(m.cursor.selectionStart() <= jumpNow && jumpNow < m.cursor.selectionEnd()));
        }
    }

    void aValueReplacedBeforeAComputedJumpIsMarkedAsNoError()
    {
        // n = 1 is replaced before the button reads it: the missing room1
        // is no finding, while the location nothing leads to still is.
        WindowHarness h;
        FrmMain &w = h.start();
        auto *edit = h.child<EditorWidget>("txt1");
        auto *check = w.findChild<LiveCheck *>();
        QVERIFY(check);
        w.buffer().setText(QStringLiteral(":s\r\n"));
        showAndPaint(w, edit);
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, QStringLiteral("n=1"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("n=2"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("btn room#n$, Go"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("end"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral(":room2"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("end"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral(":island"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("end"));
        QTRY_VERIFY_WITH_TIMEOUT(!edit->extraSelections().isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!check->isChecking(), 10000);
        const QString text = edit->document()->toRawText();
        const int island = text.indexOf(QStringLiteral(":island"));
        const int stored = text.indexOf(QStringLiteral("n=1")) + 2;
        bool islandMarked = false;
        for (const QTextEdit::ExtraSelection &mark : edit->extraSelections()) {
            QVERIFY(mark.format.underlineColor()
                    != LiveCheck::format(CheckFinding::Severity::Error).underlineColor());
            QVERIFY(
                !(mark.cursor.selectionStart() <= stored && stored < mark.cursor.selectionEnd()));
            islandMarked = islandMarked
                           || (mark.cursor.selectionStart() == island
                               && mark.format.underlineColor()
                                      == LiveCheck::format(CheckFinding::Severity::Warning)
                                             .underlineColor());
        }
        QVERIFY(islandMarked);
        QCOMPARE(check->findings().size(), 1);
        QCOMPARE(check->findings().constFirst().kind, QStringLiteral("unreachable-location"));
    }

    void pointingAtAnOperatorShowsItsHelp()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *edit = h.child<EditorWidget>("txt1");
        w.buffer().setText(QStringLiteral(":start\r\nbtn кухня, Пойти на кухню\r\nurq_mode = "
                                          "\"ripurq\"\r\npln #count_зал$\r\nend"));
        showAndPaint(w, edit);
        const QString raw = edit->document()->toRawText();
        const auto hover = [&](int position) {
            QTextCursor at(edit->document());
            at.setPosition(position);
            const QPoint point = edit->cursorRect(at).center() + QPoint(2, 0);
            QHelpEvent help(QEvent::ToolTip, point, edit->viewport()->mapToGlobal(point));
            QApplication::sendEvent(edit->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const QString btn = hover(int(raw.indexOf(QStringLiteral("btn"))) + 1);
        QVERIFY2(btn.contains(QStringLiteral("btn метка, надпись")), qPrintable(btn));
        QVERIFY(btn.contains(QStringLiteral("кнопка: переход на метку")));
        QVERIFY(btn.contains(QStringLiteral("Пример: btn кухня, Пойти на кухню")));
        // The dialect switched to above the line is the one in force there.
        const QString count = hover(int(raw.indexOf(QStringLiteral("count_"))) + 2);
        QVERIFY2(count.contains(QStringLiteral("Сейчас действует ripurq")), qPrintable(count));
        // A word of printed text is no operator.
        auto *help = w.findChild<HoverHelp *>(QStringLiteral("hoverHelp"));
        QVERIFY(help->helpAt(int(raw.indexOf(QStringLiteral("Пойти"))) + 1).isEmpty());
        QVERIFY(!help->helpAt(int(raw.indexOf(QStringLiteral("end"))) + 1).isEmpty());
    }

    void aResultForAnOlderTextIsDropped()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *edit = h.child<EditorWidget>("txt1");
        auto *check = w.findChild<LiveCheck *>();
        w.buffer().setText(QStringLiteral(":start\r\ngoto nowhere\r\n"));
        check->checkNow();
        // Changed while the check runs: its marks would stand in the wrong place.
        w.buffer().setText(QStringLiteral(":start\r\nend\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(!check->isChecking(), 10000);
        QVERIFY(edit->extraSelections().isEmpty());
    }

    void completionListsLabelsAndEnterWritesOne()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *edit = h.child<EditorWidget>("txt1");
        w.buffer().setText(QStringLiteral(
            ":start\r\n:Room\r\n:roof ; крыша\r\n:Ёлка\r\n:другое\r\ninv+ 2, Меч\r\n"));
        showAndPaint(w, edit);
        edit->moveCursor(QTextCursor::End);
        edit->setFocus();

        QTest::keyClicks(edit, QStringLiteral("goto ro"));
        // The list is a window of its own.
        QAbstractItemView *popup = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("completer"))
                popup = qobject_cast<QAbstractItemView *>(top);
        }
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        QStringList listed;
        for (int row = 0; row < popup->model()->rowCount(); ++row)
            listed.append(popup->model()->index(row, 0).data().toString());
        QCOMPARE(listed, (QStringList{QStringLiteral("roof"), QStringLiteral("Room")}));
        // The open list has the keyboard.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(edit->textCursor().block().text(), QStringLiteral("goto Room"));

        // Case ignored, Cyrillic and Ё too; Tab writes the name.
        QTest::keyClick(edit, Qt::Key_Return);
        typeText(edit, QStringLiteral("btn "));
        QVERIFY(popup->isVisible());
        typeText(popup, QStringLiteral("ё"));
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->rowCount(), 1);
        QTest::keyClick(popup, Qt::Key_Tab);
        QCOMPARE(edit->textCursor().block().text(), QStringLiteral("btn Ёлка"));

        // Items after "inv- ".
        QTest::keyClick(edit, Qt::Key_Return);
        typeText(edit, QStringLiteral("inv- м"));
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->index(0, 0).data().toString(), QStringLiteral("Меч"));
        QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        QCOMPARE(edit->textCursor().block().text(), QStringLiteral("inv- м"));
    }

    void theLinkEditorOffersTheLabels()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.buffer().setText(QStringLiteral(":start\r\n:Room\r\n:roof\r\n:другое\r\n"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList listed;
        const auto run = ModalDialog::whenShown(QStringLiteral("frmBTN"), [&](QDialog *d) {
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("txtBTNname"));
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("RO"));
            QAbstractItemView *popup = name->completer()->popup();
            QCOMPARE(popup->objectName(), QStringLiteral("completer"));
            QTRY_VERIFY(popup->isVisible());
            for (int row = 0; row < popup->model()->rowCount(); ++row)
                listed.append(popup->model()->index(row, 0).data().toString());
            popup->hide();
            d->reject();
        });
        h.action("mRedBtn")->trigger();
        QVERIFY(run->shown);
        QCOMPARE(listed, (QStringList{QStringLiteral("roof"), QStringLiteral("Room")}));
    }

    void zoomKeysAndWheelChangeTheFontSize()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *edit = h.child<EditorWidget>("txt1");
        showAndPaint(w, edit);
        const qreal chosen = edit->font().pointSizeF();
        QTest::keyClick(edit, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(edit->font().pointSizeF(), chosen + 1);
        QTest::keyClick(edit, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(edit->font().pointSizeF(), chosen + 2);
        QTest::keyClick(edit, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(edit->font().pointSizeF(), chosen + 1);
        QWheelEvent wheel(QPointF(10, 10),
                          edit->viewport()->mapToGlobal(QPointF(10, 10)),
                          QPoint(),
                          QPoint(0, 240),
                          Qt::NoButton,
                          Qt::ControlModifier,
                          Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(edit->viewport(), &wheel);
        QCOMPARE(edit->font().pointSizeF(), chosen + 3);
        QCOMPARE(w.editorOptions().zoom, 3);
        // The chosen font is what tarvel.ini keeps.
        QCOMPARE(edit->chosenFont().pointSizeF(), chosen);
        QTest::keyClick(edit, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(edit->font().pointSizeF(), chosen);
        QCOMPARE(w.editorOptions().zoom, 0);
        // The text itself is untouched by the keys.
        QCOMPARE(w.buffer().text(), QString());
    }

    // The quest named at the start: the colours, the line numbers, the check
    // marks and the panels work on it as on a quest opened later.
    void aQuestOpenedAtTheStartIsShownAndFollowed()
    {
        WindowHarness h;
        QString text = QStringLiteral(":начало\r\npln Привет & goto нигде\r\n");
        for (int i = 0; i < 1200; ++i)
            text += QStringLiteral(":l%1\r\npln x\r\n").arg(i);
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, Cp1251::encode(text));
        FrmMain &w = h.start({quest});
        auto *edit = h.child<EditorWidget>("txt1");
        QCOMPARE(w.buffer().text(), text);
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + quest + u']');
        QVERIFY(!edit->document()->isUndoAvailable());
        QCOMPARE(h.child<QListWidget>("lLab")->count(), 1201);

        auto *margin = edit->findChild<QWidget *>(QStringLiteral("lineNumbers"));
        QVERIFY(margin->width() >= edit->fontMetrics().horizontalAdvance(QStringLiteral("2403")));
        showAndPaint(w, edit);
        QCOMPARE(colourAt(edit, 0, 1), kindColour(QuestColouring::Kind::Label));
        // The mark under the missing label, wherever it stands now.
        const auto markAt = [edit] {
            for (const QTextEdit::ExtraSelection &mark : edit->extraSelections()) {
                if (mark.cursor.selectedText() == QStringLiteral("нигде"))
                    return mark.cursor.selectionStart();
            }
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(markAt() >= 0, 10000);
        QCOMPARE(markAt(), int(text.indexOf(QStringLiteral("нигде"))) - 1); // one CR LF above

        // Typing on it: recoloured, marks moved along, the kept copy in step.
        QTextCursor top(edit->document());
        top.insertText(QStringLiteral("; first\n"));
        QCOMPARE(markAt(), int(text.indexOf(QStringLiteral("нигде"))) + 7);
        edit->viewport()->repaint();
        QCOMPARE(colourAt(edit, 0, 2), kindColour(QuestColouring::Kind::Comment));
        QCOMPARE(w.buffer().deferredText()(), QStringLiteral("; first\r\n") + text);
    }

    void lineNumbersStandBesideTheText()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *edit = h.child<EditorWidget>("txt1");
        w.buffer().setText(QString(QStringLiteral("pln\r\n")).repeated(1234));
        showAndPaint(w, edit);
        auto *margin = edit->findChild<QWidget *>(QStringLiteral("lineNumbers"));
        QVERIFY(margin && margin->isVisible());
        // Wide enough for four digits, left of the text.
        QVERIFY(margin->width() >= edit->fontMetrics().horizontalAdvance(QStringLiteral("1235")));
        QCOMPARE(edit->viewport()->geometry().left(), margin->geometry().right() + 1);
        h.action("mLineNumbers")->trigger();
        QVERIFY(!margin->isVisible());
        QCOMPARE(edit->viewport()->geometry().left(), edit->contentsRect().left());
    }

    // The editor skips Qt's relayout of every line when its width changes, as
    // its lines never wrap: long lines still scroll as in a plain editor of the
    // same size, and the caret at the end of one is in view.
    void resizingKeepsLongLinesAsAPlainEditorShowsThem()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *edit = h.child<EditorWidget>("txt1");
        h.action("mLineNumbers")->trigger();
        h.action("mWrap")->trigger(); // the lines as they stand, unwrapped
        const QString longLine = QStringLiteral("pln ") + QStringLiteral("слово ").repeated(300);
        w.buffer().setText(
            (QStringLiteral(":start\r\n") + longLine + QStringLiteral("\r\n")).repeated(50));
        w.resize(900, 600);
        showAndPaint(w, edit);
        w.resize(500, 600);
        w.resize(1100, 700);
        QCoreApplication::processEvents();

        QPlainTextEdit plain;
        plain.setLineWrapMode(QPlainTextEdit::NoWrap);
        plain.setFont(edit->font());
        plain.setPlainText(edit->toPlainText());
        plain.resize(edit->size());
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        plain.resize(edit->size() + QSize(0, 1)); // a second, real resize
        plain.resize(edit->size());

        for (QPlainTextEdit *e : {static_cast<QPlainTextEdit *>(edit), &plain}) {
            QTextCursor caret(e->document()->findBlockByNumber(21));
            caret.movePosition(QTextCursor::EndOfBlock);
            e->setTextCursor(caret);
            e->ensureCursorVisible();
            QVERIFY(e->viewport()->rect().contains(e->cursorRect()));
            QCOMPARE(e->document()->lineCount(), 101);
        }
        QVERIFY(edit->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(edit->horizontalScrollBar()->maximum(), plain.horizontalScrollBar()->maximum());
        QCOMPARE(edit->horizontalScrollBar()->value(), plain.horizontalScrollBar()->value());
        QCOMPARE(edit->cursorRect().x(), plain.cursorRect().x());
    }

    // "Переносить длинные строки", on for a new user: a long line takes several
    // rows at the window's edge, its number is one, and the saved text keeps it
    // as one line.
    void longLinesWrapForTheEyeOnly()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *edit = h.child<EditorWidget>("txt1");
        QAction *wrap = h.action("mWrap");
        QCOMPARE(wrap->text(), QStringLiteral("Переносить длинные строки"));
        QVERIFY(wrap->isCheckable() && wrap->isChecked());
        const QString text = QStringLiteral(":start\r\npln ")
                             + QStringLiteral("слово ").repeated(200) + QStringLiteral("\r\nend");
        w.buffer().setText(text);
        w.resize(700, 500);
        showAndPaint(w, edit);
        const QTextBlock line = edit->document()->findBlockByNumber(1);
        QVERIFY(line.layout()->lineCount() > 3);
        QCOMPARE(edit->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(edit->document()->blockCount(), 3);
        // The third line's number stands beside the third line, below the rows
        // of the second.
        const int third = edit->cursorRect(QTextCursor(line.next())).top();
        QVERIFY(third > 3 * edit->fontMetrics().height());
        const QString file = h.path(QStringLiteral("q.qst"));
        QVERIFY(w.document().save(file));
        QCOMPARE(h.read(file), Cp1251::encode(text));

        const QByteArray ini = h.read(h.iniPath());
        wrap->trigger();
        QCOMPARE(line.layout()->lineCount(), 1);
        QVERIFY(edit->horizontalScrollBar()->maximum() > 0);
        const QSettings conf(h.path(QStringLiteral("tarvel.conf")), QSettings::IniFormat);
        QCOMPARE(conf.value(QStringLiteral("View/wrapLines")).toBool(), false);
        QVERIFY(w.close());
        QCOMPARE(h.read(h.iniPath()), ini);
        h.start();
        QVERIFY(!h.action("mWrap")->isChecked());
        QCOMPARE(h.child<EditorWidget>("txt1")->lineWrapMode(), QPlainTextEdit::NoWrap);
    }

    void switchesAreKeptInTarvelConfAndTarvelIniStaysAsItWas()
    {
        WindowHarness h;
        const char *names[] = {"mHighlight", "mCheckTyping", "mLineNumbers"};
        const QStringList captions = {QStringLiteral("Подсветка синтаксиса"),
                                      QStringLiteral("Проверять при наборе"),
                                      QStringLiteral("Номера строк")};
        {
            FrmMain &w = h.start();
            const QByteArray ini = h.read(h.iniPath());
            for (int i = 0; i < 3; ++i) {
                QAction *a = h.action(names[i]);
                QCOMPARE(a->text(), captions[i]);
                QVERIFY(a->isCheckable() && a->isChecked());
                a->trigger();
            }
            auto *edit = h.child<EditorWidget>("txt1");
            QTest::keyClick(edit, Qt::Key_Equal, Qt::ControlModifier);
            QVERIFY(w.close());
            // The same 24 lines, the chosen font size among them.
            QCOMPARE(h.read(h.iniPath()), ini);
            QCOMPARE(ini.count("\r\n"), 23);
        }
        const QSettings conf(h.path(QStringLiteral("tarvel.conf")), QSettings::IniFormat);
        QCOMPARE(conf.value(QStringLiteral("View/highlighting")).toBool(), false);

        FrmMain &again = h.start();
        for (const char *name : names)
            QVERIFY(!h.action(name)->isChecked());
        auto *edit = h.child<EditorWidget>("txt1");
        QCOMPARE(edit->font().pointSize(), 10);
        QCOMPARE(edit->chosenFont().pointSize(), 9);
        QVERIFY(!edit->highlighter()->isEnabled());
        QVERIFY(!again.findChild<LiveCheck *>()->isEnabled());
        QVERIFY(!edit->lineNumbersShown());
    }
};

QTEST_MAIN(TestEditingWindow)
#include "test_editing_window.moc"
