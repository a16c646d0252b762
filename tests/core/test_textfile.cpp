// Whole-file reading and writing.
#include "core/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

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

    // the target's folder does not exist
    EXPECT_FALSE(writeWholeFile(dir.filePath(u"nowhere/quest.qst"_s), "new"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"nowhere"_s)));

    // the target is a folder
    EXPECT_FALSE(writeWholeFile(dir.filePath(u"folder"_s), "new"));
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
    const bool written = writeWholeFile(path, large);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readWholeFile(path), old);

    // no temporary file is left behind by any of the failures
    EXPECT_EQ(entries(dir.path()), (QStringList{u"folder"_s, u"quest.qst"_s}));
}
