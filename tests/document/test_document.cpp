// The quest document's commands through the real main window, with scripted
// dialogs and real files in a temporary folder.
#include "FolderLock.h"
#include "ModalDialog.h"
#include "RealQuests.h"
#include "WindowHarness.h"
#include "app/EditorWidget.h"
#include "app/QtDialogs.h"
#include "core/Cp1251.h"
#include "core/NativePath.h"
#include "core/Text.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {
using Answer = Dialogs::Answer;

QByteArray allBytesButLineEnds()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    return bytes;
}

// A file system mounted on `folder` for the test (root only) by `mount` with
// each argument list in turn; unmounted when it goes.
class TestMount
{
public:
    TestMount(const QString &folder, const QList<QStringList> &steps)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        if (geteuid() != 0)
            return;
        for (const QStringList &arguments : steps) {
            if (QProcess::execute(QStringLiteral("mount"), arguments) != 0)
                return;
            m_mounted = true;
        }
        m_ready = true;
    }
    ~TestMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    bool mounted() const { return m_ready; }

    // A small tmpfs.
    static QList<QStringList> tmpfs(const QString &folder, const QString &options)
    {
        return {{QStringLiteral("-t"),
                 QStringLiteral("tmpfs"),
                 QStringLiteral("-o"),
                 options,
                 QStringLiteral("tarvel-test"),
                 folder}};
    }
    // The folder over itself, read-only, its files as they were.
    static QList<QStringList> readOnlyBind(const QString &folder)
    {
        return {{QStringLiteral("--bind"), folder, folder},
                {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), folder}};
    }

private:
    QString m_folder;
    bool m_mounted = false; // the first step was done: there is something to unmount
    bool m_ready = false;   // every step was done
};
} // namespace

class TestDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realQuestsSurviveOpenAndSave_data()
    {
        QTest::addColumn<QString>("quest");
        TARVEL_QTEST_NEEDS_SHARED(realQuestsMissing());
        const QStringList names = realQuestFiles();
        if (names.isEmpty())
            QSKIP("no real quests at " TARVEL_QUESTS_DIR);
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << realQuestPath(name);
    }
    void realQuestsSurviveOpenAndSave()
    {
        QFETCH(QString, quest);
        WindowHarness h;
        const QString copy = h.path(QStringLiteral("quest.qst"));
        QVERIFY(QFile::copy(quest, copy));
        FrmMain &w = h.start({copy});
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + copy + QLatin1Char(']'));

        const QString saved = h.path(QStringLiteral("saved.qst"));
        h.dialogs.answerSave(saved);
        QVERIFY(w.document().saveAs());
        const QByteArray original = h.read(quest);
        // Bare LF and bare CR line ends come back as CR LF; every other byte as it was.
        const QByteArray expected = Cp1251::encode(normalizeLineEnds(Cp1251::decode(original)));
        QCOMPARE(h.read(saved), expected);
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + saved + QLatin1Char(']'));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void everyByteValueSurvivesOpenAndSave()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("bytes.qst"));
        const QByteArray bytes = "line one\r\n" + allBytesButLineEnds() + "\r\n:end";
        h.write(file, bytes);
        FrmMain &w = h.start({file});
        QVERIFY(w.document().saveQ());
        QCOMPARE(h.read(file), bytes);
    }

    void openThroughTheDialog()
    {
        WindowHarness h;
        QDir(h.dir.path()).mkdir(QStringLiteral("game.qst"));
        const QString file = h.path(QStringLiteral("game.qst/game.qst"));
        h.write(file, Cp1251::encode(QStringLiteral("pln Привет\n:start\r\nend")));
        FrmMain &w = h.start();
        h.dialogs.answerOpen(file);
        h.action("mOpenQ")->trigger();
        const auto &asked = h.dialogs.asked.constLast();
        QCOMPARE(asked.title, QStringLiteral("Открытие файла"));
        QCOMPARE(asked.request.filter, QStringLiteral("Quests (*.qst)|*.qst|All Files(*.*)|*.*|"));
        QCOMPARE(asked.request.initialDir, h.dir.path()); // no quest folder yet
        QCOMPARE(w.buffer().text(), QStringLiteral("pln Привет\r\n:start\r\nend"));
        QCOMPARE(w.document().curFile(), file);
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + file + QLatin1Char(']'));
        // The folder is cut before the first occurrence of the file's name.
        QCOMPARE(w.settings().parQST, h.dir.path() + QLatin1Char('/'));
        QVERIFY(h.read(h.iniPath())
                    .contains(Cp1251::encode(QStringLiteral("[QST]=") + h.dir.path()
                                             + QStringLiteral("/\r\n"))));

        // The next open starts in that folder; cancelling changes nothing.
        h.dialogs.answerOpen(std::nullopt);
        h.action("mOpenQ")->trigger();
        QCOMPARE(h.dialogs.asked.constLast().request.initialDir, h.dir.path() + QLatin1Char('/'));
        QCOMPARE(w.document().curFile(), file);
        QCOMPARE(w.buffer().text(), QStringLiteral("pln Привет\r\n:start\r\nend"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void commandLineOpensOnlyAnExistingUnquotedPath_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("opens");
        QTest::newRow("path with a space, in two arguments")
            << QStringList{QStringLiteral("my"), QStringLiteral("quest.qst")} << true;
        QTest::newRow("quoted") << QStringList{QStringLiteral("\"my quest.qst\"")} << false;
        QTest::newRow("missing") << QStringList{QStringLiteral("none.qst")} << false;
        QTest::newRow("a folder") << QStringList{QStringLiteral(".")} << false;
    }
    void commandLineOpensOnlyAnExistingUnquotedPath()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, opens);
        WindowHarness h;
        h.write(h.path(QStringLiteral("my quest.qst")), ":a\r\n");
        // Arguments are relative to the program folder here.
        arguments.first().prepend(h.dir.path() + QLatin1Char('/'));
        FrmMain &w = h.start(arguments);
        if (opens) {
            QCOMPARE(w.buffer().text(), QStringLiteral(":a\r\n"));
            QCOMPARE(w.title(),
                     QStringLiteral("Tarvel [") + arguments.join(QLatin1Char(' '))
                         + QLatin1Char(']'));
        } else {
            QCOMPARE(w.buffer().length(), 0);
            QCOMPARE(w.title(), QStringLiteral("Tarvel"));
        }
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void saveIsOfferedOnlyForAChange()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("q.qst"));
        h.write(file, "abc");
        FrmMain &w = h.start();
        QAction *save = h.action("mSaveQ");
        w.buffer().setSelText(QStringLiteral("new"));
        h.openMenu("mQ");
        QVERIFY(save->isEnabled()); // changed, but no file: it asks for a name

        QVERIFY(w.document().load(file));
        h.openMenu("mQ");
        QVERIFY(!save->isEnabled()); // a file, but no change

        w.buffer().setSelText(QStringLiteral("x"));
        h.openMenu("mQ");
        QVERIFY(save->isEnabled());
        save->trigger();
        QCOMPARE(h.read(file), QByteArray("xabc"));
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + file + QLatin1Char(']'));
    }

    void aStarInThePathIsNoChangeMark()
    {
        WindowHarness h;
        QDir(h.dir.path()).mkdir(QStringLiteral("a*b"));
        const QString file = h.path(QStringLiteral("a*b/q*.qst"));
        h.write(file, "abc");
        FrmMain &w = h.start({file});
        QVERIFY(w.title().contains(QLatin1Char('*')));
        h.openMenu("mQ");
        QVERIFY(!h.action("mSaveQ")->isEnabled());
        QVERIFY(!w.document().isChanged());
        QVERIFY(w.close()); // nothing to ask about
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void saveAsOntoAnExistingFile()
    {
        WindowHarness h;
        const QString mine = h.path(QStringLiteral("mine.qst"));
        const QString other = h.path(QStringLiteral("other.qst"));
        h.write(mine, "mine");
        h.write(other, "other");
        FrmMain &w = h.start({mine});
        w.buffer().setSelText(QStringLiteral("edited "));

        // Declined: nothing is written anywhere and the change stays marked.
        h.dialogs.answerSave(other);
        h.dialogs.answerMessage(Answer::No);
        QVERIFY(!w.document().saveAs());
        QCOMPARE(h.dialogs.asked.constLast().title, QStringLiteral("Э?!"));
        QCOMPARE(h.dialogs.asked.constLast().text,
                 QStringLiteral("Файл ") + other
                     + QStringLiteral(" уже существует. Записать поверх него?"));
        QCOMPARE(h.read(mine), QByteArray("mine"));
        QCOMPARE(h.read(other), QByteArray("other"));
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + mine + QStringLiteral("*]"));

        // The dialog starts with the quest's own file, not the one chosen last.
        h.dialogs.answerSave(other);
        h.dialogs.answerMessage(Answer::Yes);
        QVERIFY(w.document().saveAs());
        QCOMPARE(h.dialogs.asked.at(h.dialogs.asked.size() - 2).request.fileName, mine);
        QCOMPARE(h.read(other), QByteArray("edited mine"));
        QCOMPARE(w.document().curFile(), other);

        // A document without a file, declined: nothing written, no message.
        h.action("Mnew")->trigger(); // saved just now: nothing to ask
        w.buffer().setSelText(QStringLiteral("fresh"));
        h.dialogs.answerSave(mine);
        h.dialogs.answerMessage(Answer::No);
        QVERIFY(!w.document().saveAs());
        QCOMPARE(h.read(mine), QByteArray("mine"));
        QVERIFY2(h.dialogs.unexpected.isEmpty(), qPrintable(h.dialogs.unexpected.join(u',')));
        QCOMPARE(h.dialogs.pending(), 0);
    }

    void cancelledSaveDialogWritesNothing()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.buffer().setSelText(QStringLiteral("text"));
        h.dialogs.answerSave(std::nullopt);
        h.action("mSaveAsQ")->trigger();
        QCOMPARE(QDir(h.dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("tarvel.ini")});
        QCOMPARE(w.title(), QStringLiteral("Tarvel [*]"));
    }

    void unsavedChangesAreAskedAbout()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("q.qst"));
        h.write(file, "abc");
        FrmMain &w = h.start({file});
        w.buffer().setSelText(QStringLiteral("1"));

        // Cancel stops the command before its dialog.
        h.dialogs.answerMessage(Answer::Cancel);
        h.action("mOpenQ")->trigger();
        QCOMPARE(h.dialogs.asked.size(), 1);
        h.dialogs.answerMessage(Answer::Cancel);
        h.action("Mnew")->trigger();
        QCOMPARE(w.buffer().text(), QStringLiteral("1abc"));

        // Yes saves first, then the command goes on.
        h.dialogs.answerMessage(Answer::Yes);
        h.dialogs.answerOpen(std::nullopt);
        h.action("mOpenQ")->trigger();
        QCOMPARE(h.read(file), QByteArray("1abc"));
        QCOMPARE(h.dialogs.asked.constLast().kind, ScriptedDialogs::Kind::Open);

        // Nothing changed since: nothing asked.
        h.action("Mnew")->trigger();
        QCOMPARE(w.title(), QStringLiteral("Tarvel [*]")); // emptying the text is a change
        QCOMPARE(w.buffer().length(), 0);
        h.action("Mnew")->trigger(); // an empty document without a file: nothing to lose
        QCOMPARE(w.title(), QStringLiteral("Tarvel []"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
        QCOMPARE(h.dialogs.pending(), 0);
    }

    void newOnChangedTextAnsweredYesThenCancelledKeepsTheText()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.buffer().setSelText(QStringLiteral("draft"));
        h.dialogs.answerMessage(Answer::Yes);
        h.dialogs.answerSave(std::nullopt);
        h.action("Mnew")->trigger();
        QCOMPARE(w.buffer().text(), QStringLiteral("draft"));
        QCOMPARE(w.title(), QStringLiteral("Tarvel [*]"));
    }

    void charactersOutsideTheCodePageAreAskedAbout()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("q.qst"));
        h.write(file, "old");
        FrmMain &w = h.start({file});
        w.buffer().setText(QStringLiteral("smile \U0001F600 and 中"));

        h.dialogs.answerMessage(Answer::No);
        QVERIFY(!w.document().saveQ());
        const auto &asked = h.dialogs.asked.constLast();
        QCOMPARE(asked.title, QStringLiteral("П Р Е Д У П Р Е Ж Д Е Н И Е"));
        QVERIFY(asked.text.contains(QStringLiteral("\U0001F600 中")));
        QCOMPARE(h.read(file), QByteArray("old"));
        QVERIFY(w.document().isChanged());

        h.dialogs.answerMessage(Answer::Yes);
        QVERIFY(w.document().saveQ());
        QCOMPARE(h.read(file), QByteArray("smile ? and ?"));
        QVERIFY(!w.document().isChanged());
    }

    void aFailedSaveKeepsTheStarAndTheFile()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("q.qst"));
        h.write(file, "old");
        FrmMain &w = h.start({file});
        w.buffer().setSelText(QStringLiteral("new "));
        const QString unwritable = h.path(QStringLiteral("missing-folder/q.qst"));
        h.dialogs.answerSave(unwritable);
        h.dialogs.answerMessage(Answer::Ok);
        QVERIFY(!w.document().saveAs());
        QCOMPARE(h.dialogs.asked.constLast().icon, Dialogs::Icon::Error);
        QCOMPARE(w.document().curFile(), file);
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + file + QStringLiteral("*]"));
        QCOMPARE(h.read(file), QByteArray("old"));
    }

    void windowTitleFollowsEveryChangeOfTheFile()
    {
        WindowHarness h;
        const QString empty = h.path(QStringLiteral("empty.qst"));
        h.write(empty, "");
        FrmMain &w = h.start({empty});
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + empty + QLatin1Char(']'));

        // "Записать как..." of an unchanged document names the new file at once.
        const QString other = h.path(QStringLiteral("other.qst"));
        h.dialogs.answerSave(other);
        h.action("mSaveAsQ")->trigger();
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + other + QLatin1Char(']'));

        // "Новый" on an empty document that has a file.
        h.action("Mnew")->trigger();
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel []"));
        QCOMPARE(w.document().curFile(), QString());
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void aSaveThatCannotBeWrittenLeavesTheOldFileWholeAndSaysSo_data()
    {
        QTest::addColumn<QString>("options"); // of a tmpfs; "" for a read-only bind mount
        QTest::addColumn<bool>("fillInodes");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no free inode")
            << QStringLiteral("size=1m,nr_inodes=8") << true
            << QStringLiteral("нет свободных индексных дескрипторов (inode) на диске");
        QTest::newRow("no free space")
            << QStringLiteral("size=64k") << false << QStringLiteral("нет места на диске");
        QTest::newRow("read-only file system")
            << QString() << false << QStringLiteral("файловая система только для чтения");
    }
    void aSaveThatCannotBeWrittenLeavesTheOldFileWholeAndSaysSo()
    {
        QFETCH(QString, options);
        QFETCH(bool, fillInodes);
        QFETCH(QString, cause);
        WindowHarness h;
        const QString folder = h.path(QStringLiteral("tiny"));
        QDir().mkpath(folder);
        const QString quest = folder + QStringLiteral("/q.qst");
        const QByteArray old = QByteArray("old quest line\r\n").repeated(100);
        std::optional<TestMount> mount;
        if (!options.isEmpty()) {
            mount.emplace(folder, TestMount::tmpfs(folder, options));
            if (!mount->mounted())
                QSKIP("a tmpfs cannot be mounted here (the test needs root)");
            h.write(quest, old);
            // Filled up: every inode, or every block.
            for (int i = 0;; ++i) {
                QFile filler(folder + QStringLiteral("/fill%1").arg(i));
                if (!filler.open(QIODevice::WriteOnly))
                    break;
                if (!fillInodes && filler.write(QByteArray(64 * 1024, 'x')) < 64 * 1024)
                    break;
            }
        } else {
            h.write(quest, old);
            mount.emplace(folder, TestMount::readOnlyBind(folder));
            if (!mount->mounted())
                QSKIP("a folder cannot be bind-mounted read-only here (the test needs root)");
        }
        FrmMain &w = h.start({quest});
        w.buffer().setText(QStringLiteral("new text\r\n").repeated(20000));

        h.dialogs.answerMessage(Answer::No);
        QVERIFY(!w.document().saveQ());
        QCOMPARE(h.read(quest), old);
        const ScriptedDialogs::Asked said = h.dialogs.asked.constLast();
        QCOMPARE(said.text,
                 QStringLiteral("Не удалось записать файл ") + quest + QStringLiteral(": ") + cause
                     + QStringLiteral(". Текст не сохранен; файл на диске остался прежним.\r\n"
                                      "Записать текст в другой файл (\"Записать как...\")?"));
        QCOMPARE(said.icon, Dialogs::Icon::Error);
        QCOMPARE(said.defaultButton, Answer::No);
        QVERIFY(w.document().isChanged());
        QCOMPARE(QDir(folder).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("q.qst")),
                 QStringList{QStringLiteral("q.qst")}); // no temporary file left

        // Yes offers "Записать как...".
        const QString elsewhere = h.path(QStringLiteral("elsewhere.qst"));
        h.dialogs.answerMessage(Answer::Yes);
        h.dialogs.answerSave(elsewhere);
        QVERIFY(w.document().saveQ());
        QCOMPARE(h.read(elsewhere), Cp1251::encode(w.buffer().text()));
        QCOMPARE(h.read(quest), old);
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + elsewhere + QLatin1Char(']'));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void theRealOverwriteQuestionIsAnsweredNoByEnter()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("game.exe"));
        QFile(file).open(QIODevice::WriteOnly);
        QtDialogs dialogs;
        const auto run = ModalDialog::whenShown(
            QStringLiteral("MsgBox"), [](QDialog *box) { QTest::keyClick(box, Qt::Key_Return); });
        QVERIFY(!mayOverwrite(dialogs, file));
        QVERIFY(run->shown);
        QVERIFY(!run->closedByTest);
    }

    void aRelativeCommandLinePathIsMadeAbsoluteAtOnce()
    {
        WindowHarness h;
        h.write(h.path(QStringLiteral("q.qst")), ":a\r\n");
        const QString absolute = h.path(QStringLiteral("q.qst"));
        const QString savedCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(h.dir.path()));
        const auto restore = qScopeGuard([&] { QDir::setCurrent(savedCwd); });
        FrmMain &w = h.start({QStringLiteral("q.qst")});
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + absolute + QLatin1Char(']'));
        QCOMPARE(h.action("mLast(1)")->text(), absolute);
        w.buffer().setText(QStringLiteral(":b\r\n"));
        QVERIFY(w.document().saveQ());
        QCOMPARE(h.read(absolute), QByteArray(":b\r\n"));
        QVERIFY(!QFileInfo::exists(QDir::temp().filePath(QStringLiteral("q.qst"))));
    }

    void f2AndCtrlSSaveStraightAfterTyping()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("q.qst"));
        h.write(file, "abc");
        FrmMain &w = h.start({file});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *txt1 = h.child<EditorWidget>("txt1");
        txt1->setFocus();
        QTRY_VERIFY(txt1->hasFocus());
        QVERIFY(!h.action("mSaveQ")->isEnabled()); // nothing to save yet
        QTest::keyClicks(txt1, QStringLiteral("x"));
        QVERIFY(h.action("mSaveQ")->isEnabled());
        QTest::keyClick(txt1, Qt::Key_F2); // the menu was never opened
        QCOMPARE(h.read(file), QByteArray("xabc"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + file + QLatin1Char(']'));
        QVERIFY(!h.action("mSaveQ")->isEnabled());
        QTest::keyClicks(txt1, QStringLiteral("y"));
        QTest::keyClick(txt1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(h.read(file), QByteArray("xyabc"));

        // A new quest with text is something to save: F2 asks where.
        h.action("Mnew")->trigger();
        QTest::keyClicks(txt1, QStringLiteral("new"));
        QVERIFY(h.action("mSaveQ")->isEnabled());
        h.dialogs.answerSave(h.path(QStringLiteral("fresh.qst")));
        QTest::keyClick(txt1, Qt::Key_F2);
        QCOMPARE(h.read(h.path(QStringLiteral("fresh.qst"))), QByteArray("new"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void saveAsStartsFromTheQuestAndAddsTheExtension()
    {
        WindowHarness h;
        const QString tool = h.path(QStringLiteral("urq_dos"));
        h.write(tool, "");
        const QString mine = h.path(QStringLiteral("mine.qst"));
        h.write(mine, "mine");
        FrmMain &w = h.start({mine});
        h.dialogs.answerOpen(tool); // chosen last, for something else
        w.findChild<QAction *>(QStringLiteral("mOpenQ"))->trigger();
        QCOMPARE(w.document().curFile(), tool);
        h.action("Mnew")->trigger();
        w.buffer().setText(QStringLiteral("fresh"));

        // A new quest: no name; a name typed without an extension gets ".qst".
        h.dialogs.answerSave(h.path(QStringLiteral("моя игра")));
        QVERIFY(w.document().saveAs());
        QCOMPARE(h.dialogs.asked.constLast().request.fileName, QString());
        const QString saved = h.path(QStringLiteral("моя игра.qst"));
        QCOMPARE(h.read(saved), QByteArray("fresh"));
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + saved + QLatin1Char(']'));

        // A quest with a file starts from it; onto an existing file the question
        // defaults to No. A name with an extension stays as typed.
        h.dialogs.answerSave(h.path(QStringLiteral("mine")));
        h.dialogs.answerMessage(Answer::No);
        QVERIFY(!w.document().saveAs());
        QCOMPARE(h.dialogs.asked.at(h.dialogs.asked.size() - 2).request.fileName, saved);
        QCOMPARE(h.dialogs.asked.constLast().title, QStringLiteral("Э?!"));
        QCOMPARE(h.dialogs.asked.constLast().text,
                 QStringLiteral("Файл ") + mine
                     + QStringLiteral(" уже существует. Записать поверх него?"));
        QCOMPARE(h.dialogs.asked.constLast().defaultButton, Answer::No);
        QCOMPARE(h.read(mine), QByteArray("mine"));
        h.dialogs.answerSave(h.path(QStringLiteral("copy.txt")));
        QVERIFY(w.document().saveAs());
        QCOMPARE(h.read(h.path(QStringLiteral("copy.txt"))), QByteArray("fresh"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void aFileTooLargeToHoldIsRefusedWithAMessage()
    {
        WindowHarness h;
        const QString huge = h.path(QStringLiteral("huge.qst"));
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(3) << 30)); // sparse: takes no room on disk
        file.close();
        h.dialogs.answerMessage(Answer::Ok);
        FrmMain &w = h.start({huge});
        QCOMPARE(w.title(), QStringLiteral("Tarvel"));
        QCOMPARE(w.buffer().length(), 0);
        QCOMPARE(h.dialogs.asked.size(), 1);
        QCOMPARE(h.dialogs.asked.constFirst().text,
                 QStringLiteral("Файл ") + huge
                     + QStringLiteral(" слишком велик: Tarvel открывает файлы не больше 1 ГБ "
                                      "(1073741824 байт)."));
        QCOMPARE(h.dialogs.asked.constFirst().icon, Dialogs::Icon::Error);
    }

    void aWindows1251FileNameOpensAndSavesFromTheCommandLine()
    {
        WindowHarness h;
        // "квест.qst" in Windows-1251: not UTF-8, as old archives unpack it.
        const QByteArray name = QFile::encodeName(h.dir.path()) + "/\xEA\xE2\xE5\xF1\xF2.qst";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, ":a\r\n", 4), 4);
        ::close(fd);
        // Qt cannot name the file to remove it.
        const auto remove = qScopeGuard([&] { ::unlink(name.constData()); });
        const QString path = NativePath::decode(name);
        QCOMPARE(NativePath::encode(path), name);
        FrmMain &w = h.start({path});
        QCOMPARE(w.buffer().text(), QStringLiteral(":a\r\n"));
        w.buffer().setText(QStringLiteral(":b\r\n"));
        QVERIFY(w.document().saveQ());
        QFile back;
        const int readFd = ::open(name.constData(), O_RDONLY);
        QVERIFY(readFd >= 0);
        QVERIFY(back.open(readFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(back.readAll(), QByteArray(":b\r\n"));
    }

    void aWritableQuestInAFolderThatRefusesNewFilesIsSaved()
    {
        // The program folder holds tarvel.ini and the quest; both files can be
        // written, but the folder takes no new file (no temporary file beside them).
        WindowHarness h;
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, "old");
        h.write(h.iniPath(), "[num]=1");
        FolderLock lock(h.dir.path());
        if (!lock.locked())
            QSKIP(qPrintable(lock.why()));
        QVERIFY(!QFile(h.path(QStringLiteral("probe"))).open(QIODevice::WriteOnly));

        FrmMain &w = h.start({quest});
        QVERIFY(h.read(h.iniPath()).startsWith("[num]=2\r\n")); // written at start-up
        w.buffer().setText(QStringLiteral("new\r\nquest"));
        QVERIFY(w.document().saveQ());
        QCOMPARE(h.read(quest), QByteArray("new\r\nquest"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + quest + QLatin1Char(']'));
        QVERIFY(h.dialogs.asked.isEmpty());
    }
};

QTEST_MAIN(TestDocument)
#include "test_document.moc"
