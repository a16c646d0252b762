// The private run folder: created closed to others, refused when it is a link,
// not a folder, someone else's, or open to group or others.
#include "run/RunFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks on real folders that RunFolder::prepare returns the path of a folder its owner alone can
// reach, creating it if missing, and returns nullopt for the rest. Modes are read and set through
// system calls, without following a link when reading, so exact permission bits can be compared
// before and after.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Returns void because the fatal assertion inside requires it.
void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

TEST(RunFolder, IsTheUsersOwnFolderInTmp)
{
    EXPECT_EQ(RunFolder::defaultPath(),
              QStringLiteral("/tmp/tarvel-") + QString::number(::getuid()));
}

TEST(RunFolder, AMissingFolderIsCreatedForTheUserAlone)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("run"));
    // With the mask cleared, 0700 can come only from the mode prepare asks for. Under a mask of
    // 077 even a folder requested with 0777 would look private.
    const mode_t oldMask = ::umask(0);
    const auto prepared = RunFolder::prepare(folder);
    ::umask(oldMask);
    ASSERT_EQ(prepared, folder);
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    // A second time it is taken as it is.
    EXPECT_EQ(RunFolder::prepare(folder + QStringLiteral("/")), folder);
}

TEST(RunFolder, AFolderOthersCanReachIsRefused)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // One bit for group or others is enough for refusal: 0710 and 0701 grant nothing but passage.
    for (const mode_t mode : {0770, 0707, 0755, 0777, 0710, 0701, 01777}) {
        setMode(folder, mode);
        EXPECT_EQ(RunFolder::prepare(folder), std::nullopt) << std::oct << mode;
        EXPECT_EQ(modeOf(folder), mode) << "left as it was";
    }
    // The same folder passes once its mode is 0700, so the mode was the sole reason above.
    setMode(folder, 0700);
    EXPECT_EQ(RunFolder::prepare(folder), folder);
}

TEST(RunFolder, ALinkAFileOrAMissingParentIsRefused)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkdir(real));
    // The target itself would be accepted, which leaves the link as the reason.
    setMode(real, 0700);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(RunFolder::prepare(link), std::nullopt);
    // A trailing slash makes the system follow the link, so it has to be dropped before the check.
    EXPECT_EQ(RunFolder::prepare(link + QStringLiteral("/")), std::nullopt);

    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));
    EXPECT_EQ(RunFolder::prepare(dangling), std::nullopt);
    // Nothing was created through the dangling link.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));

    const QString file = dir.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(RunFolder::prepare(file), std::nullopt);

    // Only the last folder of a path is created, never its parents.
    EXPECT_EQ(RunFolder::prepare(dir.filePath(QStringLiteral("no/such"))), std::nullopt);
    EXPECT_EQ(RunFolder::prepare(QString()), std::nullopt);
}

TEST(RunFolder, SomeoneElsesFolderIsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The mode is acceptable, so ownership alone decides.
    setMode(folder, 0700);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    EXPECT_EQ(RunFolder::prepare(folder), std::nullopt);
}

} // namespace
