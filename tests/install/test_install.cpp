// What `cmake --install` and `cpack -G DEB` make of this build: the files and
// their places, the desktop entry, file type and AppStream data checked by their
// own tools, and the installed program run from a read-only folder.
#include "FolderLock.h"
#include "core/Cp1251.h"
#include "core/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Checks what the build delivers by running real tools and the real programs on it. The Installed
// fixture makes a new install in a temporary prefix before each of its tests, which compare the
// file list, read the installed data files and hand them to validators. InstalledProgram adds an
// environment with its own config and data folders and runs the editor until its settings file
// holds an expected line. The package test works from the build folder through cpack. A test whose
// system tool is absent is skipped, but checks made before the skip still count.
struct ToolRun
{
    int exitCode = -1;
    QString out; // stdout and stderr together
};

// Waits up to 120 seconds and merges both output streams into one text. An exit code of -1 stands
// for a run without a normal end, so a test that expects 0 fails on a timeout, a failed start and
// a crash alike.
ToolRun run(const QString &program,
            const QStringList &arguments,
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        // The wait also returns false when the program could not be started. The second wait lets
        // the killed process end before its QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return {-1, u"did not finish: "_s + program + u' ' + arguments.join(u' ')};
    }
    // After a crash exitCode has no valid meaning, so it is read only for a normal exit.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAll())};
}

// The path of a tool of the system, or "" when it is not installed.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// Every file under `root`, relative to it, in order.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    // Hidden files are listed too, so a stray dot file in the install shows up in the comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // QDirIterator promises no order; sorting makes the list comparable with another sorted one.
    files.sort();
    return files;
}

// When readWholeFile has no value the text is empty, so an absent file shows up as a failed
// contains check in the caller.
QString fileText(const QString &path)
{
    return QString::fromUtf8(readWholeFile(path).value_or(QByteArray()));
}

// A fresh `cmake --install` of the build into a temporary prefix.
class Installed : public testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so nothing written below one prefix
    // reaches another test. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const ToolRun install
            = run(QStringLiteral(TARVEL_CMAKE),
                  {u"--install"_s, QStringLiteral(TARVEL_BUILD_DIR), u"--prefix"_s, prefix()});
        ASSERT_EQ(install.exitCode, 0) << install.out.toStdString();
    }
    // One level below the temporary folder, so the quest, settings and portable copy of the
    // program test stay outside the installed tree.
    QString prefix() const { return dir.filePath(u"prefix"_s); }
    QString installed(const QString &path) const { return prefix() + u'/' + path; }

    // Removes the folder with its contents when the fixture is destroyed, so paths built from it
    // hold only that long.
    QTemporaryDir dir;
};

TEST_F(Installed, PutsEveryFileInItsPlace)
{
    // The two lists must be equal, so an extra file fails the test just as a missing one does. A
    // newly installed file needs a line here unless it is a template, as those are read from the
    // source folder.
    QStringList expected{
        u"bin/tarvel"_s,
        u"bin/tarvel-cli"_s,
        u"share/applications/tarvel.desktop"_s,
        u"share/doc/tarvel/LICENSE"_s,
        u"share/doc/tarvel/copyright"_s,
        u"share/icons/hicolor/scalable/apps/tarvel.svg"_s,
        u"share/man/man1/tarvel-cli.1"_s,
        u"share/man/man1/tarvel.1"_s,
        u"share/metainfo/tarvel.metainfo.xml"_s,
        u"share/mime/packages/tarvel.xml"_s,
    };
    const QStringList templates = QDir(QStringLiteral(TARVEL_SOURCE_DIR "/templates"))
                                      .entryList({u"*.tmpl"_s}, QDir::Files);
    // Without this check, no templates in the source and none in the install would compare as
    // equal.
    ASSERT_FALSE(templates.isEmpty());
    for (const QString &name : templates)
        expected.append(u"share/tarvel/templates/"_s + name);
    expected.sort();
    EXPECT_EQ(filesUnder(prefix()), expected);

    for (const char *program : {"bin/tarvel", "bin/tarvel-cli"})
        EXPECT_TRUE(QFileInfo(installed(QString::fromLatin1(program))).isExecutable()) << program;
    const QString licence = fileText(installed(u"share/doc/tarvel/LICENSE"_s));
    EXPECT_TRUE(licence.contains(u"GNU GENERAL PUBLIC LICENSE"_s)
                && licence.contains(u"Version 3, 29 June 2007"_s));
    EXPECT_TRUE(fileText(installed(u"share/doc/tarvel/copyright"_s))
                    .contains(u"License: GPL-3.0-or-later"_s));
    // The output is compared whole after trimming, so a message on standard error would fail it
    // too. The adjacent literals join into one, and the empty last piece is there to carry the _s
    // suffix behind the macro.
    const ToolRun version = run(installed(u"bin/tarvel-cli"_s), {u"--version"_s});
    EXPECT_EQ(version.out.trimmed(), u"tarvel-cli " TARVEL_VERSION ""_s);
}

TEST_F(Installed, DesktopEntryOpensQuestsAndPassesItsValidator)
{
    const QString entry = installed(u"share/applications/tarvel.desktop"_s);
    const QStringList lines = fileText(entry).split(u'\n');
    // Whole lines are compared, so a key with a longer or different value does not pass.
    for (const QString &line : {u"Exec=tarvel %f"_s,
                                u"Icon=tarvel"_s,
                                u"MimeType=text/x-urq-quest;"_s,
                                u"Comment[ru]=Редактор текстовых квестов на языке URQ"_s,
                                u"GenericName[ru]=Редактор квестов"_s})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    const QString validator = tool(u"desktop-file-validate"_s);
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    const ToolRun check = run(validator, {entry});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    // The word error in the output fails the test even when the exit code is 0.
    EXPECT_FALSE(check.out.contains(u"error"_s)) << check.out.toStdString();
}

TEST_F(Installed, QuestFileTypeIsKnownToTheMimeDatabase)
{
    const QString xmllint = tool(u"xmllint"_s);
    const QString update = tool(u"update-mime-database"_s);
    // Both tools are looked up before the first check, so a missing one skips the whole test.
    if (xmllint.isEmpty() || update.isEmpty())
        GTEST_SKIP() << "xmllint (libxml2-utils) or update-mime-database (shared-mime-info) "
                        "is not installed";
    const QString package = installed(u"share/mime/packages/tarvel.xml"_s);
    const ToolRun wellFormed = run(xmllint, {u"--noout"_s, package});
    EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.out.toStdString();

    // The database built from our file alone knows the type, its glob, its
    // parent and its Russian comment.
    const QString mime = installed(u"share/mime"_s);
    // The tool writes its results into the folder it is given, so this run must come before
    // globs2, subclasses and the type file are read.
    const ToolRun built = run(update, {u"-V"_s, mime});
    EXPECT_EQ(built.exitCode, 0) << built.out.toStdString();
    // Leaving out the first letters makes the search match Error and error, Warning and warning.
    EXPECT_FALSE(built.out.contains(u"rror"_s) || built.out.contains(u"arning"_s))
        << built.out.toStdString();
    // A globs2 line holds weight, type and glob with colons between them. The search starts at the
    // first colon and so leaves the weight open.
    EXPECT_TRUE(fileText(mime + u"/globs2"_s).contains(u":text/x-urq-quest:*.qst"_s));
    EXPECT_TRUE(fileText(mime + u"/subclasses"_s).contains(u"text/x-urq-quest text/plain"_s));
    const QString type = fileText(mime + u"/text/x-urq-quest.xml"_s);
    EXPECT_TRUE(type.contains(u"<comment xml:lang=\"ru\">Квест URQ</comment>"_s))
        << type.toStdString();
}

TEST_F(Installed, MetainfoPassesAppstreamValidation)
{
    const QString metainfo = installed(u"share/metainfo/tarvel.metainfo.xml"_s);
    const QString text = fileText(metainfo);
    EXPECT_TRUE(text.contains(u"<project_license>GPL-3.0-or-later</project_license>"_s));
    // A release entry for the version being built must exist, so raising TARVEL_VERSION calls for
    // an entry in the metainfo as well.
    EXPECT_TRUE(text.contains(u"<release version=\"" TARVEL_VERSION "\""_s));
    EXPECT_TRUE(text.contains(u"<launchable type=\"desktop-id\">tarvel.desktop</launchable>"_s));
    const QString appstream = tool(u"appstreamcli"_s);
    if (appstream.isEmpty())
        GTEST_SKIP() << "appstreamcli (appstream) is not installed";
    // With --no-net the validator does not use the network, so the result does not depend on a
    // connection.
    const ToolRun check = run(appstream, {u"validate"_s, u"--no-net"_s, u"--pedantic"_s, metainfo});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
}

TEST_F(Installed, ManualPagesFormatWithoutWarnings)
{
    const QString man = tool(u"man"_s);
    if (man.isEmpty())
        GTEST_SKIP() << "man (man-db) is not installed";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed locale and width keep the pages from changing with the user's settings, and give the
    // UTF-8 that the decoding below expects.
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    env.insert(u"MANWIDTH"_s, u"80"_s);
    for (const QString &page : {u"tarvel"_s, u"tarvel-cli"_s}) {
        // run would merge the two streams, but here they are needed apart: the page comes from
        // standard output, and a warning must show as text on standard error.
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(man,
                      {u"--warnings"_s, u"-l"_s, installed(u"share/man/man1/"_s + page + u".1"_s)});
        ASSERT_TRUE(process.waitForFinished(60000));
        // Kept unchanged for the title check at the end of the loop; the licence check strips the
        // whitespace from a copy.
        const QString shown = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 0) << page.toStdString();
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), QString())
            << page.toStdString();
        // Lines may break anywhere in the licence's name.
        EXPECT_TRUE(
            QString(shown).remove(QRegularExpression(u"\\s"_s)).contains(u"GPL-3.0-or-later"_s))
            << page.toStdString();
        // The space before the hyphen tells the pages apart: "tarvel - " is not found in
        // "tarvel-cli - ".
        EXPECT_TRUE(shown.contains(page + u" - "_s)) << shown.left(400).toStdString();
    }
}

// The installed program started for real, as a user starts it: its settings
// file, once it holds `line`, read before the program is stopped.
class InstalledProgram : public Installed
{
protected:
    // The offscreen platform needs no display. The config and data homes point into the temporary
    // folder, so the user's own settings are neither read nor changed, and shared data is looked
    // up in the installed tree.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
        env.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
        env.insert(u"XDG_DATA_DIRS"_s, installed(u"share"_s));
        return env;
    }

    // Returns the settings file as it was when it first held the line. A failed start or a timeout
    // gives a text in angle brackets instead, which fails the caller's comparison and shows the
    // reason in its message.
    static QByteArray startUntil(const QString &program,
                                 const QStringList &arguments,
                                 const QProcessEnvironment &env,
                                 const QString &settingsFile,
                                 const QByteArray &line)
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        if (!process.waitForStarted(10000))
            return "<not started>";
        QByteArray settings;
        // Each poll reads the file anew into settings, so the last content is at hand for the
        // result or the failure text.
        const bool written = QTest::qWaitFor(
            [&] {
                settings = readWholeFile(settingsFile).value_or(QByteArray());
                return settings.contains(line);
            },
            30000);
        // A killed program cannot save on its way out, so the settings must have been written
        // while it ran. Waiting for its end keeps two starts from overlapping on the same files.
        process.kill();
        process.waitForFinished(5000);
        return written ? settings : "<never held " + line + ">: " + settings;
    }
};

TEST_F(InstalledProgram, KeepsSettingsInTheUsersFolderWhenItsOwnIsReadOnly)
{
    const QString quest = dir.filePath(u"квест.qst"_s);
    ASSERT_TRUE(writeWholeFile(quest, Cp1251::encode(u":начало\r\npln Привет\r\nend\r\n"_s)));
    // The line breaks on both sides make sure the path stands on a line of its own, in the
    // encoding of the settings file.
    const QByteArray questLine = "\r\n" + Cp1251::encode(quest) + "\r\n";

    // A portable copy in a writable folder: the bytes the settings file must have.
    const QString portable = dir.filePath(u"portable"_s);
    ASSERT_TRUE(QDir().mkpath(portable));
    ASSERT_TRUE(QFile::copy(installed(u"bin/tarvel"_s), portable + u"/tarvel"_s));
    // This run gives the reference content. It uses the same environment as the later ones, so
    // only the place of the program decides where the settings go.
    const QByteArray besideTheProgram = startUntil(
        portable + u"/tarvel"_s, {quest}, environment(), portable + u"/tarvel.ini"_s, questLine);
    ASSERT_TRUE(besideTheProgram.startsWith("[num]=1\r\n")) << besideTheProgram.toStdString();
    // Must be checked before the installed program starts, as that run is expected to create this
    // folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"config/tarvel"_s)));

    const QString bin = installed(u"bin"_s);
    // Stays in scope to the end of the test, so both starts below meet the locked folder.
    FolderLock lock(bin);
    if (!lock.locked())
        GTEST_SKIP() << lock.why().toStdString();
    const QString userSettings = dir.filePath(u"config/tarvel/tarvel.ini"_s);
    const QByteArray first
        = startUntil(bin + u"/tarvel"_s, {quest}, environment(), userSettings, questLine);
    // Byte for byte the same content is expected, whichever folder the file is in.
    EXPECT_EQ(first, besideTheProgram);

    // The next start counts on and keeps the recent quest.
    const QByteArray second
        = startUntil(bin + u"/tarvel"_s, {}, environment(), userSettings, "[num]=2\r\n");
    EXPECT_TRUE(second.contains(questLine)) << second.toStdString();
    // Skips the counter line, which is 9 bytes in both runs: 7 for [num]=1 or [num]=2 and 2 for CR
    // LF. The rest must not change between starts.
    EXPECT_EQ(second.mid(9), first.mid(9));
    EXPECT_FALSE(QFileInfo::exists(bin + u"/tarvel.ini"_s));
}

TEST(DebianPackage, HoldsTheInstalledFilesAndNamesItsDependencies)
{
    const QString dpkgDeb = tool(u"dpkg-deb"_s);
    // dpkg-deb reads the package, while dpkg-shlibdeps is needed to work out the library
    // dependencies checked at the end.
    if (dpkgDeb.isEmpty() || tool(u"dpkg-shlibdeps"_s).isEmpty())
        GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps (dpkg-dev) is not installed";
    QTemporaryDir dir;
    const ToolRun cpack = run(QStringLiteral(TARVEL_CPACK),
                              {u"-G"_s,
                               u"DEB"_s,
                               u"--config"_s,
                               QStringLiteral(TARVEL_BUILD_DIR "/CPackConfig.cmake"),
                               u"-B"_s,
                               dir.path()});
    ASSERT_EQ(cpack.exitCode, 0) << cpack.out.toStdString();
    // The star leaves the architecture open. Exactly one match also proves that the file name
    // carries the version of this build.
    const QStringList debs = QDir(dir.path()).entryList({u"tarvel_" TARVEL_VERSION "_*.deb"_s});
    ASSERT_EQ(debs.size(), 1) << cpack.out.toStdString();
    const QString deb = dir.filePath(debs.first());

    const ToolRun contents = run(dpkgDeb, {u"-c"_s, deb});
    ASSERT_EQ(contents.exitCode, 0) << contents.out.toStdString();
    // In the listing the path ends its line, so the space before and the line end after it force a
    // full match. Otherwise ./usr/bin/tarvel would also be found in the line of tarvel-cli.
    for (const QString &file : {u"./usr/bin/tarvel"_s,
                                u"./usr/bin/tarvel-cli"_s,
                                u"./usr/share/applications/tarvel.desktop"_s,
                                u"./usr/share/icons/hicolor/scalable/apps/tarvel.svg"_s,
                                u"./usr/share/mime/packages/tarvel.xml"_s,
                                u"./usr/share/metainfo/tarvel.metainfo.xml"_s,
                                u"./usr/share/man/man1/tarvel.1"_s,
                                u"./usr/share/man/man1/tarvel-cli.1"_s,
                                u"./usr/share/doc/tarvel/copyright"_s,
                                u"./usr/share/doc/tarvel/LICENSE"_s,
                                u"./usr/share/tarvel/templates/room.tmpl"_s})
        EXPECT_TRUE(contents.out.contains(u' ' + file + u'\n')) << file.toStdString();

    // Asked for several fields, dpkg-deb prints each with its name in front, which the searches
    // below rely on.
    const ToolRun fields
        = run(dpkgDeb, {u"-f"_s, deb, u"Package"_s, u"Version"_s, u"Depends"_s, u"Description"_s});
    EXPECT_TRUE(fields.out.contains(u"Package: tarvel\n"_s)) << fields.out.toStdString();
    EXPECT_TRUE(fields.out.contains(u"Version: " TARVEL_VERSION "\n"_s))
        << fields.out.toStdString();
    // The description names the licence, its lines kept as written.
    EXPECT_TRUE(fields.out.contains(u"\n Licence: GPL-3.0-or-later"_s)) << fields.out.toStdString();
    // CMake separates list items with semicolons, so one in these fields would point to text that
    // was turned into a list.
    EXPECT_FALSE(fields.out.contains(u";"_s)) << fields.out.toStdString();
    // Computed from the programs' libraries, plus the SVG plugin for the icon.
    for (const QString &dependency :
         {u"libqt6widgets6"_s, u"libqt6core6"_s, u"libc6"_s, u"libqt6svg6"_s})
        EXPECT_TRUE(fields.out.contains(dependency)) << fields.out.toStdString();
}

} // namespace
