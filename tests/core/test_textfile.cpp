// Whole-file reading and writing.
#include "FolderLock.h"
#include "core/NativePath.h"
#include "core/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void createFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

} // namespace

TEST(TextFile, FileExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    createFile(dir.filePath(u"file.qst"_s), "text");
    createFile(dir.filePath(u"empty.qst"_s), {});
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));
    ASSERT_TRUE(QFile::link(dir.filePath(u"file.qst"_s), dir.filePath(u"to-file"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"folder"_s), dir.filePath(u"to-folder"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"gone"_s), dir.filePath(u"dangling"_s)));

    struct Case
    {
        QString path;
        bool exists;
    };
    const Case cases[] = {
        {u""_s, false},
        {dir.path(), false},
        {dir.filePath(u"folder"_s), false},
        {dir.filePath(u"missing.qst"_s), false},
        {dir.filePath(u"file.qst"_s), true},
        {dir.filePath(u"empty.qst"_s), true},
        {dir.filePath(u"to-file"_s), true},
        {dir.filePath(u"to-folder"_s), false},
        {dir.filePath(u"dangling"_s), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FileExists(c.path), c.exists);
    }
}

TEST(TextFile, ReadWholeFileFailsOnMissingFileAndFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    createFile(dir.filePath(u"empty.qst"_s), {});

    EXPECT_FALSE(readWholeFile(dir.filePath(u"missing.qst"_s)).has_value());
    EXPECT_FALSE(readWholeFile(dir.path()).has_value());
    EXPECT_FALSE(readWholeFile(QString()).has_value());
    const auto empty = readWholeFile(dir.filePath(u"empty.qst"_s));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

TEST(TextFile, WriteThenReadGivesTheSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"quest.qst"_s);

    QByteArray all(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    const QByteArray large = all.repeated(4096); // 1 MB

    // a new file, a longer one over it, then a shorter one: nothing of the old stays
    for (const QByteArray &bytes : {all, large, QByteArray("\r\n"), QByteArray()}) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(writeWholeFile(path, bytes));
        const auto read = readWholeFile(path);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, bytes);
        EXPECT_EQ(entries(dir.path()), QStringList{u"quest.qst"_s});
    }
}

TEST(TextFile, FailedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray old = "old quest\r\n";
    const QString path = dir.filePath(u"quest.qst"_s);
    createFile(path, old);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));
    createFile(dir.filePath(u"folder/inside.qst"_s), old);

    // the target's folder does not exist; each failure says why
    QString cause;
    EXPECT_FALSE(writeWholeFile(dir.filePath(u"nowhere/quest.qst"_s), "new", nullptr, &cause));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"nowhere"_s)));
    EXPECT_EQ(cause, u"нет папки \""_s + dir.filePath(u"nowhere"_s) + u'"');

    // the target is a folder
    EXPECT_FALSE(writeWholeFile(dir.filePath(u"folder"_s), "new", nullptr, &cause));
    EXPECT_EQ(cause, u"это не обычный файл"_s);
    EXPECT_TRUE(QFileInfo(dir.filePath(u"folder"_s)).isDir());
    EXPECT_EQ(readWholeFile(dir.filePath(u"folder/inside.qst"_s)), old);

    // the disk "fills up" half way through: the file size limit stops the write
    const QByteArray large(256 * 1024, 'x');
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeWholeFile(path, large, nullptr, &cause);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(cause, u"файл больше, чем разрешено записывать"_s);
    EXPECT_EQ(readWholeFile(path), old);

    // no temporary file is left behind by any of the failures
    EXPECT_EQ(entries(dir.path()), (QStringList{u"folder"_s, u"quest.qst"_s}));
}

// Sets a file size limit for the scope, so a write "runs out of disk" past it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

TEST(TextFile, InPlaceOnlyWhereTheFolderRefusesNewFilesAndOnlyWhenTheTextFits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"quest.qst"_s);
    const QByteArray old = QByteArray("old quest\r\n").repeated(100);
    createFile(path, old);
    FolderLock lock(dir.path());
    if (!lock.locked())
        GTEST_SKIP() << lock.why().toStdString();

    // Too long for the "disk": refused before a byte of the old text changes.
    WriteFailure failure = WriteFailure::None;
    bool written = false;
    {
        FileSizeLimit limit(4096);
        written = writeWholeFile(path, QByteArray(256 * 1024, 'x'), &failure);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(failure, WriteFailure::OldFileWhole);
    EXPECT_EQ(readWholeFile(path), old);

    // Longer, then shorter: written whole in place.
    for (const QByteArray &bytes : {old + old + "tail", QByteArray("short")}) {
        EXPECT_TRUE(writeWholeFile(path, bytes, &failure));
        EXPECT_EQ(failure, WriteFailure::None);
        EXPECT_EQ(readWholeFile(path), bytes);
    }
    EXPECT_EQ(entries(dir.path()), QStringList{u"quest.qst"_s});

    // A new file cannot be made there at all.
    EXPECT_FALSE(writeWholeFile(dir.filePath(u"new.qst"_s), "new", &failure));
    EXPECT_EQ(failure, WriteFailure::OldFileWhole);
}

TEST(TextFile, AFileTooLargeIsRefusedWithoutBeingReadAndAPipeWithoutBlocking)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString huge = dir.filePath(u"huge.qst"_s);
    createFile(huge, "x");
    ASSERT_TRUE(QFile::resize(huge, MaxTextFileBytes + 1)); // sparse
    ReadFailure failure = ReadFailure::None;
    EXPECT_FALSE(readWholeFile(huge, &failure).has_value());
    EXPECT_EQ(failure, ReadFailure::TooLarge);
    EXPECT_FALSE(FileExists(dir.filePath(u"pipe"_s)));

    const QByteArray pipe = QFile::encodeName(dir.filePath(u"pipe"_s));
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    EXPECT_FALSE(readWholeFile(dir.filePath(u"pipe"_s), &failure).has_value());
    EXPECT_EQ(failure, ReadFailure::Unreadable);
    EXPECT_FALSE(FileExists(dir.filePath(u"pipe"_s)));
}

TEST(NativePath, NamesThatAreNotUtf8GoBackToTheirBytes)
{
    const QByteArray cases[] = {
        "/tmp/quest.qst",
        "/tmp/\xD0\xBA\xD0\xB2\xD0\xB5\xD1\x81\xD1\x82.qst", // UTF-8 "квест"
        "/tmp/\xEA\xE2\xE5\xF1\xF2.qst",                     // Windows-1251 "квест"
        "\xED\xB2\x80 \xC0\xAF \xF4\x90\x80\x80 \xE2\x82", // encoded surrogate, overlong, too high,
                                                           // cut
        "mixed \xD0\xBA \xEA \xF0\x9F\x98\x80",            // UTF-8, a stray byte, an emoji
        "",
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_EQ(NativePath::encode(NativePath::decode(bytes)), bytes);
    }
    EXPECT_EQ(NativePath::decode("/tmp/\xD0\xBA.qst"), u"/tmp/к.qst"_s);
    EXPECT_EQ(NativePath::encode(u"/tmp/к😀.qst"_s),
              QByteArray("/tmp/\xD0\xBA\xF0\x9F\x98\x80.qst"));

    // A file with such a name is read and written under it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xEA\xE2.qst";
    const QString path = NativePath::decode(name);
    ASSERT_TRUE(writeWholeFile(path, "text"));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(readWholeFile(path), QByteArray("text"));
    struct stat info
    {
    };
    EXPECT_EQ(::stat(name.constData(), &info), 0);
    EXPECT_EQ(info.st_size, 4);
    // Qt cannot name the file to remove it.
    EXPECT_EQ(::unlink(name.constData()), 0);
}

TEST(TextFile, AFolderAndFileThatTakeNoByteAreNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray old = "old quest\r\n";
    const QString path = dir.filePath(u"quest.qst"_s);
    createFile(path, old);
    QString cause = u"(untouched)"_s;
    WriteFailure failure = WriteFailure::None;
    {
        FolderLock folder(dir.path());
        FolderLock file(path);
        if (!folder.locked() || !file.locked())
            GTEST_SKIP() << folder.why().toStdString();
        EXPECT_FALSE(writeWholeFile(path, "new", &failure, &cause));
    }
    EXPECT_EQ(failure, WriteFailure::OldFileWhole);
    if (geteuid() == 0)
        EXPECT_EQ(cause,
                  u"запись запрещена: файл или папка \""_s + dir.path()
                      + u"\" защищены от изменений"_s);
    else
        EXPECT_EQ(cause,
                  u"нет прав на запись ни в папку \""_s + dir.path() + u"\", ни в сам файл"_s);
    EXPECT_EQ(readWholeFile(path), old);

    // A write that succeeds says nothing.
    EXPECT_TRUE(writeWholeFile(path, "new", nullptr, &cause));
    EXPECT_EQ(cause, QString());
}
