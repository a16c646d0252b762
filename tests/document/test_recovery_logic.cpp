// Recovery copies on disk: their format and its damage, the folder they live in,
// the writer's thread, the identity of the editor that wrote them, and the
// differences shown against the quest file.
#include "PrintQString.h"
#include "core/TextFile.h"
#include "document/LineDiff.h"
#include "document/ProcessIdentity.h"
#include "document/RecoveryCopy.h"
#include "document/RecoveryFolder.h"
#include "document/RecoveryWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
RecoveryCopy sampleCopy(const QString &text)
{
    RecoveryCopy copy;
    copy.file = QStringLiteral("/home/автор/квесты/замок\n.qst");
    copy.encoding = QStringLiteral("windows-1251");
    copy.text = text;
    copy.caret = 7;
    copy.writer = {4242, 123456, QStringLiteral("0f1e2d3c-aaaa-bbbb-cccc-000011112222")};
    copy.written = QDateTime(QDate(2026, 12, 15), QTime(18, 5, 7, 250), Qt::UTC);
    return copy;
}

int modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
} // namespace

TEST(RecoveryCopy, EveryFieldAndTextSurviveTheRoundTrip)
{
    const QString texts[] = {
        QString(),
        QStringLiteral(":start\r\npln Привет, путник!\r\nbtn end, Конец"),
        QStringLiteral("no final line end\r\n\r\n"),
        QStringLiteral("nbsp\u00A0and emoji \U0001F600 and \u0098"),
        QStringLiteral("Tarvel recovery 1\n{\"length\":0}\n"), // looks like a header itself
    };
    for (const QString &text : texts) {
        const RecoveryCopy copy = sampleCopy(text);
        const auto back = RecoveryCopy::fromBytes(copy.toBytes());
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(back->text, text);
        EXPECT_EQ(back->file, copy.file);
        EXPECT_EQ(back->encoding, copy.encoding);
        EXPECT_EQ(back->caret, 7);
        EXPECT_EQ(back->writer, copy.writer);
        EXPECT_EQ(back->written, copy.written);
    }
}

TEST(RecoveryCopy, ADamagedCopyIsToldFromAWholeOne)
{
    const QByteArray whole = sampleCopy(QStringLiteral(":a\r\npln текст\r\nend")).toBytes();
    const qsizetype bodyStart = whole.indexOf('\n', whole.indexOf('\n') + 1) + 1;
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool headerReadable;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"cut in the header", whole.left(bodyStart - 5), false},
        {"cut by one byte", whole.chopped(1), true},
        {"a byte longer", whole + 'x', true},
        {"a text byte changed", QByteArray(whole).replace(bodyStart + 2, 1, "B"), true},
        {"another format", QByteArray(whole).replace(0, 6, "Других"), false},
        {"header not JSON", QByteArray(whole).replace(18, 1, "["), false},
        {"zeros", QByteArray(4096, '\0'), false},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(RecoveryCopy::fromBytes(c.bytes).has_value()) << c.what;
        EXPECT_EQ(RecoveryCopy::headerFromBytes(c.bytes).has_value(), c.headerReadable) << c.what;
    }
    ASSERT_TRUE(RecoveryCopy::fromBytes(whole).has_value());
}

TEST(ProcessIdentity, TellsARunningProcessFromAnEndedOneAndFromALaterOne)
{
    const ProcessIdentity self = ProcessIdentity::current();
    EXPECT_GT(self.pid, 0);
    EXPECT_GT(self.startTicks, 0);
    EXPECT_FALSE(self.bootId.isEmpty());
    EXPECT_TRUE(self.isRunning());

    ProcessIdentity reused = self; // the same number, another start
    reused.startTicks += 1;
    EXPECT_FALSE(reused.isRunning());
    ProcessIdentity otherBoot = self;
    otherBoot.bootId = QStringLiteral("another boot");
    EXPECT_FALSE(otherBoot.isRunning());

    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const ProcessIdentity running = ProcessIdentity::of(child.processId());
    EXPECT_TRUE(running.isRunning());
    child.kill();
    child.waitForFinished();
    EXPECT_FALSE(running.isRunning());
}

TEST(RecoveryFolder, IsMadePrivateAndRefusedWhenALinkOrAFile)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("state"));
    const RecoveryFolder folder(state + QStringLiteral("/tarvel/recovery"));
    ASSERT_TRUE(folder.prepare());
    EXPECT_EQ(modeOf(folder.path()), 0700);
    EXPECT_EQ(modeOf(state + QStringLiteral("/tarvel")), 0700);

    // Our own folder left open to others is closed again.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    ASSERT_TRUE(folder.prepare());
    EXPECT_EQ(modeOf(folder.path()), 0700);

    // A link, even to a folder of ours, is not used: it could be moved elsewhere.
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QDir().mkpath(linked + QStringLiteral("/tarvel")));
    ASSERT_TRUE(QFile::link(folder.path(), linked + QStringLiteral("/tarvel/recovery")));
    EXPECT_FALSE(RecoveryFolder(linked + QStringLiteral("/tarvel/recovery")).prepare());

    const QString file = dir.filePath(QStringLiteral("file/tarvel"));
    ASSERT_TRUE(QDir().mkpath(file));
    ASSERT_TRUE(writeWholeFile(file + QStringLiteral("/recovery"), "not a folder"));
    EXPECT_FALSE(RecoveryFolder(file + QStringLiteral("/recovery")).prepare());
}

// An editor ended between writing a whole new copy and putting it in the old
// one's place: the next look at the folder puts it there; a torn one goes.
TEST(RecoveryFolder, AWholeNewCopyLeftBehindTakesTheOldOnesPlace)
{
    QTemporaryDir dir;
    const RecoveryFolder folder(dir.filePath(QStringLiteral("recovery")));
    ASSERT_TRUE(folder.prepare());
    ProcessIdentity ended = ProcessIdentity::current();
    ended.pid = 999999; // no such process
    const QString copyPath = folder.copyPathOf(ended);
    RecoveryCopy old;
    old.writer = ended;
    old.text = QStringLiteral("old text");
    ASSERT_TRUE(writeWholeFile(copyPath, old.toBytes()));
    RecoveryCopy newer = old;
    newer.text = QStringLiteral("newer text");
    ASSERT_TRUE(writeWholeFile(copyPath + QStringLiteral(".new"), newer.toBytes()));

    EXPECT_EQ(folder.copies(), QStringList{copyPath});
    EXPECT_FALSE(QFileInfo::exists(copyPath + QStringLiteral(".new")));
    const auto taken = RecoveryCopy::fromBytes(readWholeFile(copyPath).value_or(QByteArray()));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->text, QStringLiteral("newer text"));

    // Half a new copy is no copy: it goes, and the old one stays.
    const QByteArray whole = newer.toBytes();
    ASSERT_TRUE(writeWholeFile(copyPath + QStringLiteral(".new"), whole.left(whole.size() - 3)));
    EXPECT_EQ(folder.copies(), QStringList{copyPath});
    EXPECT_FALSE(QFileInfo::exists(copyPath + QStringLiteral(".new")));
    EXPECT_EQ(RecoveryCopy::fromBytes(readWholeFile(copyPath).value_or(QByteArray()))->text,
              QStringLiteral("newer text"));
}

TEST(RecoveryFolder, FollowsXdgStateHome)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/var/tmp/state-of-tests");
    EXPECT_EQ(RecoveryFolder::defaultPath(),
              QStringLiteral("/var/tmp/state-of-tests/tarvel/recovery"));
    // Relative values are to be ignored.
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(RecoveryFolder::defaultPath(),
              QDir::homePath() + QStringLiteral("/.local/state/tarvel/recovery"));
    qputenv("XDG_STATE_HOME", saved);
}

TEST(RecoveryFolder, ListsCopiesAndSetsADamagedOneAsideWhole)
{
    QTemporaryDir dir;
    const RecoveryFolder folder(dir.filePath(QStringLiteral("tarvel/recovery")));
    ASSERT_TRUE(folder.prepare());
    const QString a = folder.copyPathOf({11, 22, QStringLiteral("bootbootboot")});
    const QString b = folder.copyPathOf({12, 22, QStringLiteral("bootbootboot")});
    EXPECT_NE(a, b);
    ASSERT_TRUE(writeWholeFile(a, "damaged"));
    ASSERT_TRUE(writeWholeFile(b, sampleCopy(QStringLiteral("x")).toBytes()));
    ASSERT_TRUE(writeWholeFile(folder.path() + QStringLiteral("/notes.txt"), "other"));
    EXPECT_EQ(folder.copies(), (QStringList{a, b}));

    const QString aside = folder.setAside(a);
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_EQ(readWholeFile(aside).value_or(QByteArray()), QByteArray("damaged"));
    EXPECT_EQ(folder.copies(), QStringList{b});
    // A second damaged copy of the same name keeps the first one set aside.
    ASSERT_TRUE(writeWholeFile(a, "damaged again"));
    const QString second = folder.setAside(a);
    EXPECT_NE(second, aside);
    EXPECT_EQ(readWholeFile(aside).value_or(QByteArray()), QByteArray("damaged"));
    EXPECT_EQ(readWholeFile(second).value_or(QByteArray()), QByteArray("damaged again"));
}

TEST(RecoveryWriter, TheLastTextWinsAndARemovalComesAfterTheWriteInFlight)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.recovery"));
    RecoveryWriter writer(path);

    // A large text keeps the thread busy while newer ones arrive.
    const QString big = QString(4'000'000, QLatin1Char('a'));
    writer.write(sampleCopy({}), [big] { return big; });
    for (int i = 0; i < 50; ++i) {
        writer.write(sampleCopy({}), [i] { return QStringLiteral("версия %1").arg(i); });
    }
    writer.waitForDone();
    const auto copy = RecoveryCopy::fromBytes(readWholeFile(path).value_or(QByteArray()));
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->text, QStringLiteral("версия 49"));

    writer.write(sampleCopy({}), [big] { return big; });
    writer.remove();
    writer.waitForDone();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(LineDiff, ShowsChangedStretchesWithTheirContext)
{
    const struct
    {
        const char *what;
        QString before;
        QString after;
        QString diff;
    } cases[] = {
        {"equal", QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb"), QString()},
        {"both empty", QString(), QString(), QString()},
        {"one line changed",
         QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9"),
         QStringLiteral("1\r\n2\r\n3\r\n4\r\nпять\r\n6\r\n7\r\n8\r\n9"),
         QStringLiteral(
             "@@ -2,7 +2,7 @@\r\n  2\r\n  3\r\n  4\r\n- 5\r\n+ пять\r\n  6\r\n  7\r\n  8")},
        {"added to an empty file",
         QString(),
         QStringLiteral(":start\r\nend"),
         QStringLiteral("@@ -1,0 +1,2 @@\r\n+ :start\r\n+ end")},
        {"line ends do not count",
         QStringLiteral("a\nb\rc"),
         QStringLiteral("a\r\nb\r\nc"),
         QString()},
        {"two stretches far apart",
         QStringLiteral("x\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\ny"),
         QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8"),
         QStringLiteral("@@ -1,4 +1,3 @@\r\n- x\r\n  1\r\n  2\r\n  3\r\n@@ -7,4 +6,3 @@\r\n  6\r\n "
                        " 7\r\n  8\r\n- y")},
        {"a line inserted between equal ones",
         QStringLiteral("a\r\nb"),
         QStringLiteral("a\r\nnew\r\nb"),
         QStringLiteral("@@ -1,2 +1,3 @@\r\n  a\r\n+ new\r\n  b")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lineDiff(c.before, c.after), c.diff) << c.what;
}
