// "Информация о квесте" in the real window: the report shown in the modal
// information window, closed by releasing Esc, and the message for an empty quest.
#include "WindowHarness.h"
#include "analysis/FrmInfo.h"
#include "analysis/QuestReport.h"
#include "core/PlainTextEditBuffer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// What a test saw of the information window while it was open.
struct Seen
{
    bool shown = false;
    QString objectName;
    QString caption;
    QString text;
    bool modal = false;
    bool tool = false;
    QSize size;
    QSize minimumSize;
    QSize maximumSize;
    bool textHasFocus = false;
    bool scrollBarsOff = false;
    QColor background;
    bool openAfterEscPress = false;
    bool openAfterEscRelease = true;
    // Owns the pending look, so that it ends with the test that asked for it.
    QObject watcher;
};

// Looks at the modal window once it is up, presses and releases Esc in its text
// box, and closes it in any case so that the test never hangs on it.
void inspectInfoWindowWhenShown(Seen &seen)
{
    QTimer::singleShot(0, &seen.watcher, [&seen] {
        auto *window = qobject_cast<FrmInfo *>(QApplication::activeModalWidget());
        if (!window)
            return;
        seen.shown = true;
        seen.objectName = window->objectName();
        // The title as the window system shows it.
        seen.caption = window->windowHandle() ? window->windowHandle()->title() : QString();
        seen.modal = window->isModal();
        seen.tool = (window->windowFlags() & Qt::WindowType_Mask) == Qt::Tool;
        seen.size = window->size();
        seen.minimumSize = window->minimumSize();
        seen.maximumSize = window->maximumSize();
        auto *txtInfo = window->findChild<QPlainTextEdit *>(QStringLiteral("txtInfo"));
        if (txtInfo) {
            seen.text = PlainTextEditBuffer(txtInfo).text();
            seen.textHasFocus = window->focusWidget() == txtInfo;
            seen.scrollBarsOff = txtInfo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                 && txtInfo->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
            // A pixel of the empty lower part of the text box, as drawn.
            const QImage shot = txtInfo->grab().toImage();
            seen.background = shot.pixelColor(shot.width() - 5, shot.height() - 5);
            QTest::keyPress(txtInfo, Qt::Key_Escape);
            seen.openAfterEscPress = window->isVisible();
            QTest::keyRelease(txtInfo, Qt::Key_Escape);
            seen.openAfterEscRelease
                = !QTest::qWaitFor([window] { return !window->isVisible(); }, 2000);
        }
        if (window->isVisible())
            window->close();
    });
}

} // namespace

class TestFrmInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void f1ShowsTheReportInTheModalInformationWindow()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        const QString quest
            = QStringLiteral(":start\r\npln Добро пожаловать\r\nbtn 1, Дальше\r\nend");
        w.buffer().setText(quest);
        w.buffer().setSelStart(9);
        w.buffer().setSelLength(4);
        const QString titleBefore = w.windowTitle();
        QAction *mInfoQ = h.action("mInfoQ");
        QCOMPARE(mInfoQ->shortcut(), QKeySequence(Qt::Key_F1));

        Seen seen;
        inspectInfoWindowWhenShown(seen);
        mInfoQ->trigger();

        QVERIFY(seen.shown);
        const QString report = *QuestReport::AnalyzeQuest(quest, QString());
        QCOMPARE(w.txtInformer(), report);
        QCOMPARE(seen.text, report);
        QCOMPARE(seen.objectName, QStringLiteral("frmInfo"));
        QCOMPARE(seen.caption, QStringLiteral("О квесте"));
        QVERIFY(seen.modal);
        QVERIFY(seen.tool);
        // 9045 x 6555 twips, wider where a rule of the report needs it.
        QVERIFY(seen.size.width() >= 603);
        QCOMPARE(seen.size.height(), 437);
        QCOMPARE(seen.minimumSize, seen.size);
        QCOMPARE(seen.maximumSize, seen.size);
        QVERIFY(seen.textHasFocus);
        QVERIFY(seen.scrollBarsOff);
        QCOMPARE(seen.background, QColor(0xE0, 0xE0, 0xE0));
        // Esc closes the window as it comes up, not as it goes down.
        QVERIFY(seen.openAfterEscPress);
        QVERIFY(!seen.openAfterEscRelease);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // The quest, its selection and the title stay as they were.
        QCOMPARE(w.buffer().text(), quest);
        QCOMPARE(w.buffer().selStart(), 9);
        QCOMPARE(w.buffer().selLength(), 4);
        QCOMPARE(w.windowTitle(), titleBefore);
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void reportValuesStandInOneColumnAndRulesDoNotWrap_data()
    {
        QTest::addColumn<double>("points");
        QTest::newRow("the toolkit's font") << 0.0;
        QTest::newRow("8 points") << 8.0;
        QTest::newRow("11 points") << 11.0;
        QTest::newRow("10 points") << 10.0;
    }
    void reportValuesStandInOneColumnAndRulesDoNotWrap()
    {
        QFETCH(double, points);
        const QFont original = QApplication::font();
        const auto restore = qScopeGuard([&original] { QApplication::setFont(original); });
        if (points > 0) {
            QFont font = original;
            font.setPointSizeF(points);
            QApplication::setFont(font);
        }
        const QString report = *QuestReport::AnalyzeQuest(
            QStringLiteral(":start\r\npln Привет\r\nbtn 1, Дальше\r\ngoto 1\r\nend\r\n"
                           ":1\r\nif a=1 then proc 2\r\nsave\r\nend"),
            QStringLiteral("/home/author/quests/q.qst"));
        FrmInfo window;
        window.setText(report);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *txtInfo = window.findChild<QPlainTextEdit *>(QStringLiteral("txtInfo"));
        QTextDocument *document = txtInfo->document();

        // Where the first character after the tabs of each counted line is drawn.
        QList<int> columns;
        QStringList values;
        for (int line = 1; line <= 10; ++line) {
            const QTextBlock block = document->findBlockByNumber(line);
            const int valueAt = int(block.text().lastIndexOf(u'\t')) + 1;
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + valueAt);
            columns.append(txtInfo->cursorRect(cursor).left());
            values.append(block.text());
        }
        for (int i = 0; i < columns.size(); ++i)
            QVERIFY2(columns.at(i) == columns.constFirst(),
                     qPrintable(QStringLiteral("%1 at %2, the first at %3")
                                    .arg(values.at(i))
                                    .arg(columns.at(i))
                                    .arg(columns.constFirst())));
        // Both rules of 96 underscores stand on one line each, inside the box.
        int rules = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.text() != QString(96, u'_'))
                continue;
            ++rules;
            QCOMPARE(block.layout()->lineCount(), 1);
            QVERIFY(block.layout()->lineAt(0).naturalTextWidth()
                    <= txtInfo->viewport()->width() - 2 * document->documentMargin());
        }
        QCOMPARE(rules, 2);
        QVERIFY(window.rect().contains(txtInfo->geometry()));
    }

    void holdingEscKeepsTheWindowUntilItComesUp()
    {
        FrmInfo window;
        window.setText(QStringLiteral("report"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *txtInfo = window.findChild<QPlainTextEdit *>(QStringLiteral("txtInfo"));
        // X repeats a held key as a release and a press each time, which need
        // not be marked as repeats.
        const auto send = [txtInfo](QEvent::Type type) {
            QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(txtInfo, &key);
        };
        send(QEvent::KeyPress);
        for (int repeat = 0; repeat < 8; ++repeat) {
            send(QEvent::KeyRelease);
            send(QEvent::KeyPress);
            QTest::qWait(FrmInfo::EscRepeatGap / 2);
            QVERIFY(window.isVisible());
        }
        QTest::qWait(FrmInfo::EscRepeatGap * 2);
        QVERIFY(window.isVisible()); // still held
        send(QEvent::KeyRelease);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }

    void anEmptyQuestGetsAMessageInstead()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.buffer().setText(QStringLiteral("x"));
        Seen first;
        inspectInfoWindowWhenShown(first);
        h.action("mInfoQ")->trigger();
        QVERIFY(first.shown);
        const QString kept = w.txtInformer();

        w.buffer().setText(QString());
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        Seen second;
        inspectInfoWindowWhenShown(second);
        h.action("mInfoQ")->trigger();
        QVERIFY(!second.shown);
        QCOMPARE(h.dialogs.asked.size(), 1);
        const ScriptedDialogs::Asked &asked = h.dialogs.asked.constFirst();
        QCOMPARE(asked.text, QuestReport::emptyQuestMessage());
        QCOMPARE(asked.title, QStringLiteral("С О О Б Щ Е Н И Е"));
        QCOMPARE(asked.buttons, Dialogs::Buttons::Ok);
        QCOMPARE(asked.icon, Dialogs::Icon::Error);
        QCOMPARE(w.txtInformer(), kept); // the last report stays
    }

    void showModalTakesAnyCaptionAndTextAndStartsFreshEachTime()
    {
        QWidget owner;
        owner.resize(800, 600);
        owner.show();
        Seen help;
        inspectInfoWindowWhenShown(help);
        FrmInfo::showModal(
            &owner, QStringLiteral("Шаблон [*] диалог"), QStringLiteral("a\r\nb\nc"));
        QCOMPARE(help.caption, QStringLiteral("Шаблон [*] диалог"));
        QCOMPARE(help.text, QStringLiteral("a\r\nb\r\nc"));

        // The close box closes it too; the next showing has its own text only.
        QTimer::singleShot(0, [] {
            if (QWidget *window = QApplication::activeModalWidget())
                window->close();
        });
        FrmInfo::showModal(&owner, QStringLiteral("О квесте"), QStringLiteral("first"));
        Seen next;
        inspectInfoWindowWhenShown(next);
        FrmInfo::showModal(&owner, QStringLiteral("О квесте"), QString());
        QVERIFY(next.shown);
        QCOMPARE(next.text, QString());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

QTEST_MAIN(TestFrmInfo)
#include "test_frminfo.moc"
