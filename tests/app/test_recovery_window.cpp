// Recovery copies through the real main window: the copies offered at start,
// the copy the window keeps of its own unsaved text, a quest another editor
// holds unsaved, and a quest changed on disk by another program.
#include "ModalDialog.h"
#include "Typing.h"
#include "WindowHarness.h"
#include "app/QtDialogs.h"
#include "app/RecoveryPrompts.h"
#include "core/Cp1251.h"
#include "document/RecoveryCopy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/mount.h>

namespace {
using Answer = Dialogs::Answer;
using Kind = ScriptedDialogs::Kind;

// An editor that has ended: this process's number with another start.
ProcessIdentity endedEditor()
{
    ProcessIdentity ended = ProcessIdentity::current();
    ended.startTicks -= 1;
    return ended;
}

RecoveryCopy copyOf(const QString &file, const QString &text, const ProcessIdentity &writer)
{
    RecoveryCopy copy;
    copy.file = file;
    copy.encoding = QStringLiteral("Windows-1251");
    copy.text = text;
    copy.caret = 3;
    copy.writer = writer;
    copy.written = QDateTime(QDate(2026, 12, 14), QTime(23, 59, 58), Qt::UTC);
    return copy;
}

// Puts a copy into the harness's recovery folder under `name`.
QString placeCopy(WindowHarness &h, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(h.recoveryFolder);
    const QString path = h.recoveryFolder + QLatin1Char('/') + name + QStringLiteral(".recovery");
    h.write(path, bytes);
    return path;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The start-up questions run once the event loop turns.
FrmMain &startAndOffer(WindowHarness &h, const QStringList &arguments = {})
{
    FrmMain &w = h.start(arguments);
    QCoreApplication::processEvents();
    return w;
}

void activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Once the program's message box shows, gives its text and acts on it.
struct BoxAnswer
{
    QString text;
    bool shown = false;
};
std::shared_ptr<BoxAnswer> whenBoxShown(const std::function<void(QMessageBox *)> &act)
{
    auto answer = std::make_shared<BoxAnswer>();
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answer->shown = true;
        answer->text = box->text();
        poll->deleteLater();
        act(box);
    });
    poll->start();
    return answer;
}

// A tmpfs of `size` mounted on `path` while it lives; mounted() is false where
// this process may not mount one.
class SmallTmpfs
{
public:
    SmallTmpfs(const QString &path, const QByteArray &size)
        : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        m_mounted
            = ::mount("tmpfs", m_path.constData(), "tmpfs", 0, ("size=" + size).constData()) == 0;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_path;
    bool m_mounted = false;
};
} // namespace

class TestRecoveryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restoringBringsTheTextBackUnderItsFile()
    {
        WindowHarness h;
        const QString quest = h.path(QStringLiteral("замок.qst"));
        h.write(quest, Cp1251::encode(QStringLiteral(":start\r\npln Старый текст")));
        const QString text = QStringLiteral(":start\r\npln Новый текст\u00A0— с неразрывным\r\n");
        const RecoveryCopy copy = copyOf(quest, text, endedEditor());
        const QString copyPath = placeCopy(h, QStringLiteral("a"), copy.toBytes());

        h.dialogs.answerChoice(RecoveryPrompts::Restore);
        FrmMain &w = startAndOffer(h);
        QCOMPARE(h.dialogs.asked.size(), 1);
        const auto &asked = h.dialogs.asked.constFirst();
        QCOMPARE(asked.kind, Kind::Choice);
        QCOMPARE(asked.text,
                 QStringLiteral("Найден несохранённый текст квеста ") + quest
                     + QStringLiteral(" от ")
                     + copy.written.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                     + QStringLiteral(". Восстановить?"));
        QCOMPARE(asked.choices,
                 (QStringList{QStringLiteral("Восстановить"),
                              QStringLiteral("Показать отличия"),
                              QStringLiteral("Удалить"),
                              QStringLiteral("Позже")}));

        QCOMPARE(w.buffer().text(), text);
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + quest + QStringLiteral("*]"));
        QCOMPARE(w.buffer().selStart(), 3);
        // The window keeps its own copy now; the old one goes once that is written.
        QTRY_VERIFY(QFile::exists(w.recovery().copyPath()));
        QTRY_VERIFY(!QFile::exists(copyPath));

        h.openMenu("mQ");
        h.action("mSaveQ")->trigger();
        QCOMPARE(h.read(quest), Cp1251::encode(text));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + quest + QLatin1Char(']'));
        QTRY_COMPARE(filesIn(h.recoveryFolder), QStringList());
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void differencesAreShownReadOnlyAndLaterKeepsTheCopy()
    {
        WindowHarness h;
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, "a\r\nb\r\nc");
        const QString copyPath
            = placeCopy(h,
                        QStringLiteral("a"),
                        copyOf(quest, QStringLiteral("a\r\nБ\r\nc"), endedEditor()).toBytes());
        const QByteArray copyBytes = h.read(copyPath);

        QString shown;
        bool readOnly = false;
        const auto run = ModalDialog::whenShown(QStringLiteral("frmRecoveryDiff"), [&](QDialog *d) {
            auto *txt = d->findChild<QPlainTextEdit *>(QStringLiteral("txtDiff"));
            shown = txt->toPlainText();
            readOnly = txt->isReadOnly();
            d->reject();
        });
        h.dialogs.answerChoice(RecoveryPrompts::ShowDifferences);
        h.dialogs.answerChoice(RecoveryPrompts::Later);
        FrmMain &w = startAndOffer(h);
        QVERIFY(run->shown);
        QVERIFY(readOnly);
        QCOMPARE(shown, QStringLiteral("@@ -1,3 +1,3 @@\n  a\n- b\n+ Б\n  c"));
        // Asked again after the differences, then left for the next start.
        QCOMPARE(h.dialogs.asked.size(), 2);
        QCOMPARE(h.read(copyPath), copyBytes);
        QCOMPARE(w.buffer().length(), 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void copiesAreOfferedOneAfterAnotherAndADamagedOneIsSetAside()
    {
        WindowHarness h;
        const QString a = h.path(QStringLiteral("a.qst"));
        const QString b = h.path(QStringLiteral("b.qst"));
        const QByteArray damagedBytes
            = copyOf(a, QStringLiteral("x"), endedEditor()).toBytes().chopped(1);
        const QString damaged = placeCopy(h, QStringLiteral("1"), damagedBytes);
        const QString copyA = placeCopy(
            h, QStringLiteral("2"), copyOf(a, QStringLiteral("A"), endedEditor()).toBytes());
        const QString copyB = placeCopy(
            h, QStringLiteral("3"), copyOf(b, QStringLiteral("B"), endedEditor()).toBytes());
        const QString copyC
            = placeCopy(h,
                        QStringLiteral("4"),
                        copyOf(QString(), QStringLiteral("C"), endedEditor()).toBytes());

        h.dialogs.answerMessage(Answer::Ok);
        h.dialogs.answerChoice(RecoveryPrompts::Delete);
        h.dialogs.answerChoice(RecoveryPrompts::Restore);
        h.dialogs.answerChoice(RecoveryPrompts::Restore);
        h.dialogs.answerMessage(Answer::Cancel); // "save B first?" - keep B in the window
        FrmMain &w = startAndOffer(h);

        QCOMPARE(h.dialogs.asked.size(), 5);
        const auto &warning = h.dialogs.asked.at(0);
        QCOMPARE(warning.kind, Kind::Message);
        QVERIFY2(warning.text.contains(damaged), qPrintable(warning.text));
        QVERIFY2(warning.text.contains(damaged + QStringLiteral(".damaged")),
                 qPrintable(warning.text));
        QCOMPARE(h.read(damaged + QStringLiteral(".damaged")), damagedBytes);
        QVERIFY(!QFile::exists(damaged));

        QVERIFY(h.dialogs.asked.at(1).text.contains(a));
        QVERIFY(!QFile::exists(copyA)); // deleted
        QVERIFY(h.dialogs.asked.at(2).text.contains(b));
        QVERIFY(h.dialogs.asked.at(3).text.contains(QStringLiteral("квеста без имени")));
        QCOMPARE(h.dialogs.asked.at(4).text,
                 QStringLiteral("Текст, вроде, изменялся... Может все же сохранить его?"));
        QCOMPARE(w.buffer().text(), QStringLiteral("B"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + b + QStringLiteral("*]"));
        QTRY_VERIFY(!QFile::exists(copyB));
        QVERIFY(QFile::exists(copyC)); // not restored: offered again next time
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void theWindowsOwnCopyFollowsItsUnsavedText()
    {
        WindowHarness h;
        h.recoveryTiming = {100, 400};
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, ":start\r\n");
        FrmMain &w = startAndOffer(h, {quest});
        w.show();
        auto *txt1 = h.child<QPlainTextEdit>("txt1");
        const QString copyPath = w.recovery().copyPath();
        QVERIFY(copyPath.startsWith(h.recoveryFolder + QLatin1Char('/')));
        const auto copyText = [&] {
            const auto copy = RecoveryCopy::fromBytes(h.read(copyPath));
            return copy ? copy->text : QStringLiteral("<no copy>");
        };

        w.buffer().setSelStart(w.buffer().length());
        typeText(txt1, QStringLiteral("pln Привет"));
        QTRY_COMPARE(copyText(), QStringLiteral(":start\r\npln Привет"));
        const auto copy = RecoveryCopy::fromBytes(h.read(copyPath));
        QCOMPARE(copy->file, quest);
        QCOMPARE(copy->encoding, QStringLiteral("Windows-1251"));
        QCOMPARE(copy->caret, w.buffer().selStart());
        QVERIFY(copy->writer.isRunning());

        QVERIFY(w.document().saveQ());
        QTRY_VERIFY(!QFile::exists(copyPath));

        typeText(txt1, QStringLiteral("!"));
        QTRY_COMPARE(copyText(), QStringLiteral(":start\r\npln Привет!"));
        // "Нет" to the unsaved question: nothing of that text is kept.
        h.dialogs.answerMessage(Answer::No);
        h.action("Mnew")->trigger();
        QTRY_COMPARE(filesIn(h.recoveryFolder), QStringList());
        QCOMPARE(h.read(quest), Cp1251::encode(QStringLiteral(":start\r\npln Привет")));

        // A normal exit takes the copy with it too.
        typeText(txt1, QStringLiteral("новое"));
        QTRY_VERIFY(QFile::exists(copyPath));
        h.dialogs.answerMessage(Answer::No);
        h.action("mEx")->trigger();
        QCOMPARE(h.quitCalls, 1);
        QTRY_COMPARE(filesIn(h.recoveryFolder), QStringList());
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void theEndOfTheSessionCopiesAtOnceAndAsksWhereItMay()
    {
        WindowHarness h;
        h.recoveryTiming = {60000, 60000}; // no copy but the first, unless asked for
        FrmMain &w = startAndOffer(h);
        w.show();
        auto *txt1 = h.child<QPlainTextEdit>("txt1");
        const QString copyPath = w.recovery().copyPath();
        typeText(txt1, QStringLiteral("a"));
        QTRY_VERIFY(QFile::exists(copyPath));
        typeText(txt1, QStringLiteral("bc"));

        // No one to ask: the copy is written at once and stays.
        QVERIFY(w.endSession(false));
        QCOMPARE(RecoveryCopy::fromBytes(h.read(copyPath))->text, QStringLiteral("abc"));
        QVERIFY(h.dialogs.asked.isEmpty());

        typeText(txt1, QStringLiteral("d"));
        h.dialogs.answerMessage(Answer::Cancel);
        QVERIFY(!w.endSession(true)); // cancelled: the session goes on
        QCOMPARE(RecoveryCopy::fromBytes(h.read(copyPath))->text, QStringLiteral("abcd"));

        h.dialogs.answerMessage(Answer::No);
        QVERIFY(w.endSession(true));
        QTRY_VERIFY(!QFile::exists(copyPath));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void aQuestUnsavedInAnotherRunningEditorIsOpenedOnlyWhenAsked()
    {
        WindowHarness h;
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, ":start\r\n");
        QProcess other; // stands for the other editor: a process that runs
        other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(other.waitForStarted());
        const QString theirs = placeCopy(
            h,
            QStringLiteral("a"),
            copyOf(quest, QStringLiteral("their text"), ProcessIdentity::of(other.processId()))
                .toBytes());

        h.dialogs.answerMessage(Answer::No);
        FrmMain &w = startAndOffer(h, {quest});
        // Their copy is theirs to keep: not offered here.
        QCOMPARE(h.dialogs.asked.size(), 1);
        QVERIFY(h.dialogs.asked.constFirst().text.startsWith(
            QStringLiteral("Квест открыт в другом окне Tarvel с несохранёнными изменениями")));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel"));
        QCOMPARE(w.buffer().length(), 0);

        h.dialogs.answerMessage(Answer::Yes);
        QVERIFY(w.document().load(quest));
        QCOMPARE(w.buffer().text(), QStringLiteral(":start\r\n"));

        // Once the other editor has ended, nothing is said any more.
        other.kill();
        other.waitForFinished();
        QVERIFY(w.document().load(quest));
        QCOMPARE(h.dialogs.asked.size(), 2);
        QVERIFY(QFile::exists(theirs));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    // Enter answers the reload question with "Нет"; reading the file again is
    // one edit Ctrl+Z takes back, and the replaced text's copy stays until
    // the next save.
    void enterKeepsTheTextAndAReloadIsUndone()
    {
        WindowHarness h;
        QtDialogs boxes;
        h.realDialogs = &boxes;
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, ":start\r\npln один\r\n");
        FrmMain &w = startAndOffer(h, {quest});
        QWidget elsewhere;
        activate(w);
        auto *txt1 = h.child<QPlainTextEdit>("txt1");
        w.buffer().setSelStart(w.buffer().length());
        typeText(txt1, QStringLiteral("мой текст"));
        const QString mine = QStringLiteral(":start\r\npln один\r\nмой текст");
        QCOMPARE(w.buffer().text(), mine);
        QTRY_VERIFY(QFile::exists(w.recovery().copyPath()));

        activate(elsewhere);
        h.write(quest, Cp1251::encode(QStringLiteral(":start\r\npln два")));
        auto asked = whenBoxShown([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
        activate(w);
        QTRY_VERIFY(asked->shown);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(
            asked->text.startsWith(QStringLiteral("Файл изменён другой программой. Перечитать?")));
        QCOMPARE(w.buffer().text(), mine);
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + quest + QStringLiteral("*]"));

        // Read again after all, then undone.
        activate(elsewhere);
        h.write(quest, Cp1251::encode(QStringLiteral(":start\r\npln три")));
        asked = whenBoxShown([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        activate(w);
        QTRY_COMPARE(w.buffer().text(), QStringLiteral(":start\r\npln три"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + quest + QLatin1Char(']'));
        // The replaced text is kept in a copy of its own.
        w.recovery().waitForDone();
        const QStringList kept = filesIn(h.recoveryFolder);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(
            RecoveryCopy::fromBytes(h.read(h.recoveryFolder + QLatin1Char('/') + kept[0]))->text,
            mine);
        QVERIFY(
            !w.recovery().orphanedCopies().contains(h.recoveryFolder + QLatin1Char('/') + kept[0]));

        txt1->setFocus();
        QTest::keyClick(txt1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.buffer().text(), mine);
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + quest + QStringLiteral("*]"));
        QTest::keyClick(txt1, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.buffer().text(), QStringLiteral(":start\r\npln три"));

        // Saved: no copy is left.
        QVERIFY(w.document().saveQ());
        QTRY_COMPARE(filesIn(h.recoveryFolder), QStringList());
    }

    // On a full disk the status line says once why no copy is written, and the
    // copy is written, the message gone, once there is room again.
    void aCopyThatCannotBeWrittenIsSaidUntilOneIs()
    {
        WindowHarness h;
        const QString mountPoint = h.stateDir.filePath(QStringLiteral("small"));
        SmallTmpfs tmpfs(mountPoint, "64k");
        if (!tmpfs.mounted())
            QSKIP("a tmpfs cannot be mounted here (no privilege to mount)");
        h.recoveryFolder = mountPoint + QStringLiteral("/tarvel/recovery");
        h.recoveryTiming = {100, 400};
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, ":start\r\n");
        FrmMain &w = startAndOffer(h, {quest});
        w.show();
        QVERIFY(w.recovery().isActive());
        // The disk filled by another file.
        const QString filler = mountPoint + QStringLiteral("/filler");
        {
            QFile file(filler);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (file.write(block) == block.size() && file.flush()) {
            }
        }
        auto *sb = h.child<QLabel>("sb");
        auto *txt1 = h.child<QPlainTextEdit>("txt1");
        QSignalSpy said(&w.recovery(), &RecoveryKeeper::failureChanged);
        w.buffer().setSelStart(w.buffer().length());
        const QString typed = QStringLiteral("pln ") + QString(3000, QChar(u'ж'));
        typeText(txt1, typed.left(10));
        const QString failure
            = QStringLiteral("Копия для восстановления не записана: нет места на диске");
        QTRY_COMPARE(sb->text(), failure);
        // Typing on, with the copy tried again: said once, and it stays in sight.
        typeText(txt1, typed.mid(10));
        QTest::qWait(2500);
        QCOMPARE(sb->text(), failure);
        QCOMPARE(said.count(), 1);

        QVERIFY(QFile::remove(filler));
        QTRY_VERIFY_WITH_TIMEOUT(sb->text() != failure, 5000);
        QVERIFY(sb->text().startsWith(QStringLiteral("В файле содержится")));
        QCOMPARE(said.count(), 2);
        w.recovery().waitForDone();
        const auto copy = RecoveryCopy::fromBytes(h.read(w.recovery().copyPath()));
        QVERIFY(copy);
        QCOMPARE(copy->text, QStringLiteral(":start\r\n") + typed);
        QVERIFY(w.document().saveQ());
        QTRY_COMPARE(filesIn(h.recoveryFolder), QStringList());
    }

    // A quest deleted on disk is said once, when the window is activated.
    void aQuestDeletedOnDiskIsSaidOnce()
    {
        WindowHarness h;
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, ":start\r\n");
        FrmMain &w = startAndOffer(h, {quest});
        QWidget elsewhere;
        activate(w);
        activate(elsewhere);
        QVERIFY(QFile::remove(quest));
        h.dialogs.answerMessage(Answer::Ok);
        activate(w);
        QTRY_COMPARE(h.dialogs.asked.size(), 1);
        QCOMPARE(h.dialogs.asked.at(0).text,
                 QStringLiteral("Файл квеста удалён с диска; «Записать» создаст его снова"));
        QCOMPARE(w.buffer().text(), QStringLiteral(":start\r\n"));
        activate(elsewhere);
        activate(w);
        QTest::qWait(50);
        QCOMPARE(h.dialogs.asked.size(), 1);
        // "Записать" makes it again; deleted once more, it is said again.
        QVERIFY(w.document().saveQ());
        QCOMPARE(h.read(quest), QByteArray(":start\r\n"));
        activate(elsewhere);
        QVERIFY(QFile::remove(quest));
        h.dialogs.answerMessage(Answer::Ok);
        activate(w);
        QTRY_COMPARE(h.dialogs.asked.size(), 2);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void aQuestChangedOnDiskIsNoticedWhenTheWindowIsActivated()
    {
        WindowHarness h;
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, ":start\r\npln один");
        FrmMain &w = startAndOffer(h, {quest});
        QWidget elsewhere;
        activate(w);
        activate(elsewhere);

        // Unchanged text, read again.
        h.write(quest, Cp1251::encode(QStringLiteral(":start\r\npln два")));
        h.dialogs.answerMessage(Answer::Yes);
        activate(w);
        QTRY_COMPARE(h.dialogs.asked.size(), 1);
        QCOMPARE(h.dialogs.asked.at(0).text,
                 QStringLiteral("Файл изменён другой программой. Перечитать?\r\n") + quest);
        QCOMPARE(w.buffer().text(), QStringLiteral(":start\r\npln два"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + quest + QLatin1Char(']'));

        // Unsaved changes: the question says they would go; "Нет" keeps them.
        w.buffer().setSelText(QStringLiteral("; мой текст\r\n"));
        activate(elsewhere);
        h.write(quest, Cp1251::encode(QStringLiteral(":start\r\npln три, длиннее")));
        h.dialogs.answerMessage(Answer::No);
        activate(w);
        QTRY_COMPARE(h.dialogs.asked.size(), 2);
        QVERIFY(h.dialogs.asked.at(1).text.contains(
            QStringLiteral("Несохранённые изменения в этом окне будут потеряны.")));
        QCOMPARE(h.dialogs.asked.at(1).defaultButton, Answer::No);
        QCOMPARE(w.buffer().text(), QStringLiteral("; мой текст\r\n:start\r\npln два"));
        // The same change is not asked about again.
        activate(elsewhere);
        activate(w);
        QTest::qWait(50);
        QCOMPARE(h.dialogs.asked.size(), 2);

        // Saving over it asks first.
        h.dialogs.answerMessage(Answer::No);
        QVERIFY(!w.document().saveQ());
        QVERIFY(h.dialogs.asked.at(2).text.contains(QStringLiteral("изменён другой программой")));
        QCOMPARE(h.read(quest), Cp1251::encode(QStringLiteral(":start\r\npln три, длиннее")));
        h.dialogs.answerMessage(Answer::Yes);
        QVERIFY(w.document().saveQ());
        QCOMPARE(h.read(quest), Cp1251::encode(QStringLiteral("; мой текст\r\n:start\r\npln два")));
        // Our own save is no change by another program.
        activate(elsewhere);
        activate(w);
        QTest::qWait(50);
        QCOMPARE(h.dialogs.asked.size(), 4);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }
};

QTEST_MAIN(TestRecoveryWindow)
#include "test_recovery_window.moc"
