// Where the program keeps its settings and finds its templates: beside itself
// when it may write there, else in the user's XDG folders.
#include "FolderLock.h"
#include "PrintQString.h"
#include "app/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks how the settings folder is chosen and in which order template folders are listed. The
// fixture gives each test its own temporary directory with an empty program folder, and the tests
// then add a settings file or lock paths to see whether the program's or the user's folder is
// picked. The template tests work on path strings alone, passed in directly or taken from the
// environment, and expect the least important folder first.
class SettingsFolder : public testing::Test
{
protected:
    QString program() const { return dir.filePath(u"bin"_s); }
    // Only a path: the fixture does not create this folder, so the choice is tested without it
    // being there beforehand.
    QString user() const { return dir.filePath(u"config/tarvel"_s); }
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkdir(u"bin"_s)); }
    // Leaves an empty file, closed when the QFile goes out of scope. A failed assertion here
    // returns from this helper only, not from the calling test.
    void writeIni() const
    {
        QFile ini(program() + u"/tarvel.ini"_s);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
};

TEST_F(SettingsFolder, aWritableProgramFolderKeepsThem)
{
    EXPECT_EQ(ProgramFolders::settingsFolder(program(), user()), program());
    writeIni();
    EXPECT_EQ(ProgramFolders::settingsFolder(program(), user()), program());
}

TEST_F(SettingsFolder, aReadOnlyProgramFolderSendsThemToTheUser)
{
    FolderLock lock(program());
    // Without a working lock the folder would stay writable and the expectation below would not
    // apply, so the test is skipped.
    if (!lock.locked())
        GTEST_SKIP() << lock.why().toStdString();
    EXPECT_EQ(ProgramFolders::settingsFolder(program(), user()), user());
    // A program folder that does not exist counts like a read-only one, even though its parent is
    // not locked.
    EXPECT_EQ(ProgramFolders::settingsFolder(dir.filePath(u"missing"_s), user()), user());
}

TEST_F(SettingsFolder, aWritableSettingsFileInAReadOnlyFolderKeepsThemThere)
{
    // Must come before the lock, since a read-only folder would refuse the new file.
    writeIni();
    FolderLock lock(program());
    if (!lock.locked())
        GTEST_SKIP() << lock.why().toStdString();
    EXPECT_EQ(ProgramFolders::settingsFolder(program(), user()), program());
}

TEST_F(SettingsFolder, aReadOnlySettingsFileInAReadOnlyFolderSendsThemToTheUser)
{
    writeIni();
    const QString ini = program() + u"/tarvel.ini"_s;
    FolderLock fileLock(ini); // a file takes the immutable attribute as well
    FolderLock lock(program());
    // Both locks are needed: with the file still writable, the program folder would be chosen, as
    // in the previous test.
    if (!lock.locked() || !fileLock.locked())
        GTEST_SKIP() << lock.why().toStdString();
    EXPECT_EQ(ProgramFolders::settingsFolder(program(), user()), user());
}

// System folders arrive most important first and come out reversed, with the user's own last. In
// the third case the reversed list is share, local, share, local; keeping the last place of each
// leaves share, then local. Trailing slashes do not make a folder different, and an empty home
// adds no entry.
TEST(TemplateFolders, programThenSystemLastToFirstThenTheUsersOwn)
{
    struct Case
    {
        const char *what;
        QStringList dataDirs;
        QString dataHome;
        QStringList folders;
    };
    const Case cases[] = {
        {"XDG defaults",
         {u"/usr/local/share"_s, u"/usr/share"_s},
         u"/home/a/.local/share"_s,
         {u"/opt/tarvel/bin"_s,
          u"/usr/share/tarvel/templates"_s,
          u"/usr/local/share/tarvel/templates"_s,
          u"/home/a/.local/share/tarvel/templates"_s}},
        {"no system folders, no home", {}, QString(), {u"/opt/tarvel/bin"_s}},
        {"a folder named twice keeps its most important place",
         {u"/usr/share/"_s, u"/usr/local/share"_s, u"/usr/share"_s},
         u"/usr/local/share"_s,
         {u"/opt/tarvel/bin"_s,
          u"/usr/share/tarvel/templates"_s,
          u"/usr/local/share/tarvel/templates"_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ProgramFolders::templateFolders(u"/opt/tarvel/bin/"_s, c.dataDirs, c.dataHome),
                  c.folders)
            << c.what;
    }
}

TEST(TemplateFolders, comeFromTheEnvironment)
{
    // Set before the calls below, which must take their folders from these variables; "/first"
    // outranks "/second" and so is listed after it.
    qputenv("XDG_DATA_HOME", "/tmp/home-data");
    qputenv("XDG_DATA_DIRS", "/first:/second");
    qputenv("XDG_CONFIG_HOME", "/tmp/home-config");
    EXPECT_EQ(ProgramFolders::userTemplateFolders(u"/opt/bin"_s),
              (QStringList{u"/opt/bin"_s,
                           u"/second/tarvel/templates"_s,
                           u"/first/tarvel/templates"_s,
                           u"/tmp/home-data/tarvel/templates"_s}));
    EXPECT_EQ(ProgramFolders::userConfigFolder(), u"/tmp/home-config/tarvel"_s);
}

} // namespace
