// "Информация о квесте" in the real window: the report shown in the modal
// information window, closed by releasing Esc, and the message for an empty quest.
#include "WindowHarness.h"
#include "analysis/FrmInfo.h"
#include "analysis/QuestReport.h"
#include "core/PlainTextEditBuffer.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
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
            seen.openAfterEscRelease = window->isVisible();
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
        QCOMPARE(seen.size, QSize(603, 437));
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
