// Recovery copies across real processes. An editor is a child process showing
// the real main window (this test program started again in the role of an
// editor, typing what it is told on its standard input); it is killed or sent
// a signal, and what it left on disk is restored by a main window here. The
// built program itself is checked to end cleanly on SIGTERM and SIGHUP.
#include "ScriptedDialogs.h"
#include "Typing.h"
#include "WindowHarness.h"
#include "app/RecoveryPrompts.h"
#include "app/TerminationSignals.h"
#include "core/Cp1251.h"
#include "document/RecoveryCopy.h"
#include "document/RecoveryFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
const char kChildRole[] = "--editor-child";
// What the editor types in its loop, one character a step, a save every 10th.
QString loopKeys()
{
    static const QString keys = [] {
        const QString alphabet = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя0123456789 ");
        QString all;
        while (all.size() < 20000)
            all += alphabet;
        return all;
    }();
    return keys;
}

// The editor: args are the program folder, the recovery folder and the quest.
// Commands, one a line on stdin: "type TEXT" types at the end of the text,
// "save" saves, "loop" types and saves until the process ends, saying "saved"
// after each save, "typing" types in bursts without saving until the process
// ends, saying "typed N" once the Nth key is in the window. "ok" answers each
// command.
int runEditor(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScriptedDialogs dialogs; // any box is answered at once, with a cancel
    FrmMain::Context context;
    context.programDir = QString::fromLocal8Bit(argv[2]);
    context.recoveryFolder = QString::fromLocal8Bit(argv[3]);
    context.arguments = {QString::fromLocal8Bit(argv[4])};
    context.dialogs = &dialogs;
    context.quit = [] {
        QCoreApplication::exit(0);
    };
    FrmMain window(std::move(context));
    // As the program wires it.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &window, &FrmMain::terminate);
    window.startUp();
    window.show();
    auto *txt1 = window.findChild<QPlainTextEdit *>(QStringLiteral("txt1"));
    window.buffer().setSelStart(window.buffer().length());

    const auto answer = [] {
        std::fputs("ok\n", stdout);
        std::fflush(stdout);
    };
    int step = 0;
    QTimer loop;
    QObject::connect(&loop, &QTimer::timeout, &window, [&] {
        typeText(txt1, loopKeys().mid(step % loopKeys().size(), 1));
        if (++step % 10 == 0) {
            window.document().saveQ();
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
        }
    });
    // Bursts of keys a few milliseconds apart, with pauses between them.
    QTimer typing;
    typing.setSingleShot(true);
    int typed = 0;
    QRandomGenerator random{quint32(::getpid())};
    QObject::connect(&typing, &QTimer::timeout, &window, [&] {
        typeText(txt1, loopKeys().mid(typed % loopKeys().size(), 1));
        std::printf("typed %d\n", ++typed);
        std::fflush(stdout);
        typing.start(random.bounded(12) == 0 ? int(random.bounded(100, 600))
                                             : int(random.bounded(0, 30)));
    });
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (line.startsWith(QStringLiteral("type ")))
                typeText(txt1, line.mid(5));
            else if (line == QStringLiteral("save"))
                window.document().saveQ();
            else if (line == QStringLiteral("loop"))
                loop.start(0);
            else if (line == QStringLiteral("typing"))
                typing.start(0);
            answer();
        }
    });
    answer(); // up and running
    return app.exec();
}

QProcessEnvironment quietEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    return env;
}

// An editor process on `quest`, its copies in `recoveryFolder`.
class Editor
{
public:
    Editor(const QString &programDir, const QString &recoveryFolder, const QString &quest)
    {
        m_process.setProcessEnvironment(quietEnvironment(programDir));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(kChildRole), programDir, recoveryFolder, quest});
    }
    ~Editor()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits for the answer to the last command (or to the start).
    bool waitForOk()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(120000))
                return false;
        }
        return m_process.readLine() == "ok\n";
    }
    bool command(const QString &line)
    {
        m_process.write(line.toUtf8() + '\n');
        return waitForOk();
    }
    // Waits until the editor has said `line` `count` times more.
    bool waitForLines(const QByteArray &line, int count)
    {
        while (count > 0) {
            while (!m_process.canReadLine()) {
                if (!m_process.waitForReadyRead(120000))
                    return false;
            }
            count -= m_process.readLine() == line;
        }
        return true;
    }
    // Reads what the editor has said so far, for at most `ms`, and gives the
    // lines.
    QList<QByteArray> readLines(int ms)
    {
        QList<QByteArray> lines;
        if (!m_process.canReadLine())
            m_process.waitForReadyRead(ms);
        while (m_process.canReadLine())
            lines.append(m_process.readLine());
        return lines;
    }
    qint64 pid() const { return m_process.processId(); }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

std::optional<RecoveryCopy> onlyCopyIn(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.recovery")}, QDir::Files);
    if (names.size() != 1)
        return std::nullopt;
    return RecoveryCopy::fromBytes(
        readWholeFile(folder + QLatin1Char('/') + names.constFirst()).value_or(QByteArray()));
}

// A quest of about `bytes` bytes in long lines, Cyrillic and Latin.
QByteArray largeQuest(qsizetype bytes)
{
    const QByteArray line = Cp1251::encode(
        QStringLiteral("pln Долгая строка квеста, long line of the quest; ").repeated(40)
        + QStringLiteral("\r\n"));
    QByteArray quest = ":start\r\n";
    while (quest.size() < bytes)
        quest += line;
    return quest;
}
} // namespace

class TestRecoveryProcess : public QObject
{
    Q_OBJECT

    static void terminationSignalRows()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    // Restores what the killed editor left, in a main window here, saves it and
    // gives the bytes on disk.
    static QByteArray restoreAndSave(const QString &recoveryFolder, const QString &quest)
    {
        WindowHarness h;
        h.recoveryFolder = recoveryFolder;
        h.dialogs.answerChoice(RecoveryPrompts::Restore);
        FrmMain &w = h.start();
        QCoreApplication::processEvents();
        if (h.dialogs.asked.size() != 1 || w.document().curFile() != quest || !w.document().saveQ())
            return "<not restored>";
        return h.read(quest);
    }

private Q_SLOTS:
    void aKilledEditorsTextIsRestoredByteForByte()
    {
        QTemporaryDir dir;
        const QString quest = dir.filePath(QStringLiteral("квест.qst"));
        const QString recovery = dir.filePath(QStringLiteral("state/tarvel/recovery"));
        QVERIFY(writeWholeFile(quest, ":start\r\n"));
        const QString typed = QStringLiteral("pln Привет, «мир»! ё Ё №1 — конец");
        {
            Editor editor(dir.path(), recovery, quest);
            QVERIFY(editor.waitForOk());
            QVERIFY(editor.command(QStringLiteral("type ") + typed));
            // Killed the moment the copy holds the text.
            QTRY_VERIFY_WITH_TIMEOUT(
                onlyCopyIn(recovery) && onlyCopyIn(recovery)->text.endsWith(typed), 20000);
            editor.signal(SIGKILL);
            QVERIFY(editor.process().waitForFinished(10000));
            QCOMPARE(editor.process().exitStatus(), QProcess::CrashExit);
        }
        QCOMPARE(readWholeFile(quest).value_or(QByteArray()), QByteArray(":start\r\n"));
        QCOMPARE(restoreAndSave(recovery, quest),
                 Cp1251::encode(QStringLiteral(":start\r\n") + typed));
    }

    void aSignalWritesTheLatestTextAndEndsTheEditor_data() { terminationSignalRows(); }
    void aSignalWritesTheLatestTextAndEndsTheEditor()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString quest = dir.filePath(QStringLiteral("q.qst"));
        const QString recovery = dir.filePath(QStringLiteral("state/tarvel/recovery"));
        QVERIFY(writeWholeFile(quest, ":start\r\n"));
        {
            Editor editor(dir.path(), recovery, quest);
            QVERIFY(editor.waitForOk());
            QVERIFY(editor.command(QStringLiteral("type first")));
            QTRY_VERIFY_WITH_TIMEOUT(onlyCopyIn(recovery), 20000);
            // Typed within the pause before the next copy: only the signal writes it.
            QVERIFY(editor.command(QStringLiteral("type  and second")));
            editor.signal(signal);
            QVERIFY(editor.process().waitForFinished(10000));
            QCOMPARE(editor.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(editor.process().exitCode(), 0);
        }
        const auto copy = onlyCopyIn(recovery);
        QVERIFY(copy);
        QCOMPARE(copy->text, QStringLiteral(":start\r\nfirst and second"));
        QCOMPARE(restoreAndSave(recovery, quest), QByteArray(":start\r\nfirst and second"));
    }

    void anotherEditorsUnsavedQuestIsNamedBeforeOpening()
    {
        QTemporaryDir dir;
        const QString quest = dir.filePath(QStringLiteral("q.qst"));
        QVERIFY(writeWholeFile(quest, ":start\r\n"));
        WindowHarness h;
        Editor editor(dir.path(), h.recoveryFolder, quest);
        QVERIFY(editor.waitForOk());
        QVERIFY(editor.command(QStringLiteral("type x")));
        QTRY_VERIFY_WITH_TIMEOUT(onlyCopyIn(h.recoveryFolder), 20000);

        h.dialogs.answerMessage(Dialogs::Answer::Yes);
        FrmMain &w = h.start({quest});
        QCoreApplication::processEvents();
        QCOMPARE(h.dialogs.asked.size(), 1); // the running editor's copy is not offered
        QVERIFY(h.dialogs.asked.constFirst().text.startsWith(
            QStringLiteral("Квест открыт в другом окне Tarvel с несохранёнными изменениями")));
        QCOMPARE(w.document().curFile(), quest);
    }

    // Killed at random moments while typing and saving a large quest: the quest
    // on disk is always one whole text that was saved, and a copy always whole.
    // The quest is 20 MB, so saves and copies take long enough to be cut short.
    // A kill comes a random while after one or two saves, so that a slow or
    // busy machine still has the editor saving and copying when it lands.
    void killsNeverLeaveHalfAFileOrHalfACopy()
    {
        QTemporaryDir dir;
        const QString quest = dir.filePath(QStringLiteral("big.qst"));
        const QString recovery = dir.filePath(QStringLiteral("state/tarvel/recovery"));
        QVERIFY(writeWholeFile(quest, largeQuest(20 * 1024 * 1024)));
        const QByteArray keys = Cp1251::encode(loopKeys());
        QRandomGenerator random(24);
        int copiesSeen = 0, savesSeen = 0;
        for (int round = 0; round < 50; ++round) {
            const QByteArray base = readWholeFile(quest).value_or(QByteArray());
            {
                Editor editor(dir.path(), recovery, quest);
                QVERIFY(editor.waitForOk());
                QVERIFY(editor.command(QStringLiteral("loop")));
                QVERIFY(editor.waitForLines("saved\n", int(random.bounded(1, 3))));
                QTest::qSleep(int(random.bounded(0, 400)));
                editor.signal(SIGKILL);
                QVERIFY(editor.process().waitForFinished(10000));
            }
            const QByteArray onDisk = readWholeFile(quest).value_or(QByteArray());
            QVERIFY2(onDisk.startsWith(base) && keys.startsWith(onDisk.mid(base.size())),
                     qPrintable(QStringLiteral("round %1: the quest is no saved text").arg(round)));
            savesSeen += onDisk.size() > base.size();

            // What the next editor finds: a whole new copy killed between
            // being written and taking the old one's place takes it then.
            RecoveryFolder(recovery).copies();
            const QStringList left = QDir(recovery).entryList(QDir::Files | QDir::Hidden);
            QVERIFY2(left.size() <= 1, qPrintable(left.join(QLatin1Char(' '))));
            if (left.isEmpty())
                continue;
            const QString copyPath = recovery + QLatin1Char('/') + left.constFirst();
            const auto copy
                = RecoveryCopy::fromBytes(readWholeFile(copyPath).value_or(QByteArray()));
            QVERIFY2(copy, qPrintable(QStringLiteral("round %1: a damaged copy").arg(round)));
            const QString baseText = Cp1251::decode(base);
            QVERIFY(copy->text.startsWith(baseText));
            QVERIFY(loopKeys().startsWith(copy->text.mid(baseText.size())));
            ++copiesSeen;
            QFile::remove(copyPath);
        }
        qInfo("saves seen: %d, copies seen: %d", savesSeen, copiesSeen);
        QVERIFY(savesSeen > 0);
        QVERIFY(copiesSeen > 0);
    }

    // Killed at random moments while typing into a quest of 1 MB and of 20 MB:
    // the copy left holds every key the window had shown 200 ms before the
    // kill, and its text is one the window showed. TARVEL_KILL_ROUNDS sets
    // the kills for each size (100 for the full run, with QTEST_FUNCTION_TIMEOUT
    // raised to 1500000; a few by default).
    void killsWhileTypingLoseNothingShownBefore_data()
    {
        QTest::addColumn<int>("megabytes");
        QTest::newRow("1 MB") << 1;
        QTest::newRow("20 MB") << 20;
    }
    void killsWhileTypingLoseNothingShownBefore()
    {
        QFETCH(int, megabytes);
        const int rounds = qEnvironmentVariableIsSet("TARVEL_KILL_ROUNDS")
                               ? qEnvironmentVariableIntValue("TARVEL_KILL_ROUNDS")
                               : 4;
        QTemporaryDir dir;
        const QString quest = dir.filePath(QStringLiteral("q.qst"));
        const QString recovery = dir.filePath(QStringLiteral("state/tarvel/recovery"));
        const QByteArray base = largeQuest(qsizetype(megabytes) * 1024 * 1024);
        QVERIFY(writeWholeFile(quest, base));
        const QString baseText = Cp1251::decode(base);
        QRandomGenerator random{quint32(megabytes)};
        int copies = 0;
        qint64 keys = 0, keysAfterMargin = 0, lostWithin = 0;
        for (int round = 0; round < rounds; ++round) {
            // When the window showed each count of keys, on this clock: a key
            // is told after it is shown, so each time is no earlier than the key.
            QElapsedTimer clock;
            QList<std::pair<qint64, int>> shown;
            int lastShown = 0;
            const auto take = [&](const QList<QByteArray> &lines) {
                for (const QByteArray &line : lines) {
                    if (line.startsWith("typed ")) {
                        lastShown = line.mid(6).trimmed().toInt();
                        shown.append({clock.elapsed(), lastShown});
                    }
                }
            };
            {
                Editor editor(dir.path(), recovery, quest);
                QVERIFY(editor.waitForOk());
                QVERIFY(editor.command(QStringLiteral("typing")));
                clock.start();
                const qint64 killAt = random.bounded(100, 3000);
                while (clock.elapsed() < killAt)
                    take(editor.readLines(int(std::max<qint64>(1, killAt - clock.elapsed()))));
                editor.signal(SIGKILL);
                const qint64 killed = clock.elapsed();
                QVERIFY(editor.process().waitForFinished(10000));
                take(editor.readLines(0));
                // Every key the window had shown by 200 ms before the kill.
                int due = 0;
                for (const auto &[at, count] : std::as_const(shown)) {
                    if (at <= killed - 200)
                        due = count;
                }
                const auto copy = onlyCopyIn(recovery);
                const QString text = copy ? copy->text : baseText;
                QVERIFY2(!QDir(recovery).entryList(QDir::Files).isEmpty() || lastShown == 0
                             || due == 0,
                         qPrintable(
                             QStringLiteral("round %1: no copy, %2 keys due").arg(round).arg(due)));
                QVERIFY2(copy || QDir(recovery).entryList(QDir::Files).isEmpty(),
                         qPrintable(QStringLiteral("round %1: a damaged copy").arg(round)));
                QVERIFY2(
                    text.startsWith(baseText),
                    qPrintable(QStringLiteral("round %1: the quest's text is changed").arg(round)));
                const qsizetype restored = text.size() - baseText.size();
                // The key being typed as the kill came may be in the window,
                // and in the copy, without having been told.
                QVERIFY2(text.sliced(baseText.size()) == loopKeys().left(restored)
                             && restored <= lastShown + 1,
                         qPrintable(QStringLiteral("round %1: a text the window never showed "
                                                   "(%2 keys restored, %3 told)")
                                        .arg(round)
                                        .arg(restored)
                                        .arg(lastShown)));
                QVERIFY2(restored >= due,
                         qPrintable(QStringLiteral("round %1: %2 keys shown 200 ms before the "
                                                   "kill, %3 restored")
                                        .arg(round)
                                        .arg(due)
                                        .arg(restored)));
                copies += copy.has_value();
                keys += lastShown;
                keysAfterMargin += lastShown - due;
                lostWithin += lastShown - restored;
            }
            for (const QString &name : QDir(recovery).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(recovery + QLatin1Char('/') + name);
        }
        qInfo("%d kills on %d MB: %d copies, %lld keys typed, %lld of them within 200 ms of "
              "the kill, %lld not in the copy",
              rounds,
              megabytes,
              copies,
              keys,
              keysAfterMargin,
              lostWithin);
    }

    // The built program ends cleanly on SIGTERM and SIGHUP, leaving no copy when
    // nothing was unsaved, and keeps the copies it has not offered yet.
    void theProgramEndsCleanlyOnASignal_data() { terminationSignalRows(); }
    void theProgramEndsCleanlyOnASignal()
    {
        QFETCH(int, signal);
        QTemporaryDir home;
        const QString program = home.filePath(QStringLiteral("tarvel"));
        QVERIFY(QFile::copy(QStringLiteral(TARVEL_BINARY), program));
        const QString quest = home.filePath(QStringLiteral("q.qst"));
        QVERIFY(writeWholeFile(quest, ":start\r\n"));
        const QString recovery = home.filePath(QStringLiteral("state/tarvel/recovery"));

        QProcess process;
        process.setProcessEnvironment(quietEnvironment(home.path()));
        process.start(program, {quest});
        QVERIFY(process.waitForStarted(10000));
        // Up once it has written its settings and made its recovery folder.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recovery).isDir()
                                     && QFile::exists(home.filePath(QStringLiteral("tarvel.ini"))),
                                 20000);
        QTest::qWait(300);
        QCOMPARE(process.state(), QProcess::Running);
        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QDir(recovery).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(readWholeFile(quest).value_or(QByteArray()), QByteArray(":start\r\n"));
    }
};

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], kChildRole) == 0)
        return runEditor(argc, argv);
    QApplication app(argc, argv);
    TestRecoveryProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery_process.moc"
