// Test runs and compilation with real processes: stand-in scripts for urq_dos,
// URQ for Windows, qst2exe and the compiled game record what they were given.
#include "FolderLock.h"
#include "ScriptedDialogs.h"
#include "StandIns.h"
#include "core/CommonDialog.h"
#include "core/Cp1251.h"
#include "core/StringBuffer.h"
#include "core/TextFile.h"
#include "run/QuestRuns.h"
#include "run/RunFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class QuestRunsTest : public ::testing::Test
{
protected:
    QuestRunsTest()
        : dlgCD(dialogs)
    {
        QDir().mkpath(programDir());
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString programDir() const { return path(u"program"_s); }
    QString runFolder() const { return path(u"run"_s); }
    QString inRun(const QString &name) const { return runFolder() + u'/' + name; }

    QuestRuns runs()
    {
        QuestRuns::Context context;
        context.buffer = &buffer;
        context.dlgCD = &dlgCD;
        context.dialogs = &dialogs;
        context.programDir = programDir();
        context.programName = u"tarvel"_s;
        context.runFolder = runFolder();
        context.parURQDOS = &parURQDOS;
        context.parURQ = &parURQ;
        context.parQST2EXE = &parQST2EXE;
        context.saveSettings = [this] {
            ++settingsWritten;
        };
        context.questFile = [this] {
            return questFile;
        };
        return QuestRuns(context);
    }

    // A compiler in place, a status answer, and a target the user picks.
    void prepareCompile(const QString &target, std::optional<QString> status = u""_s)
    {
        parQST2EXE = path(u"qst2exe"_s);
        ASSERT_TRUE(StandIns::writeCompiler(parQST2EXE));
        dialogs.answerInput(status);
        dialogs.answerSave(target);
    }

    QTemporaryDir dir;
    StringBuffer buffer;
    ScriptedDialogs dialogs;
    CommonDialog dlgCD;
    QString parURQDOS;
    QString parURQ;
    QString parQST2EXE;
    QString questFile; // the open quest's file
    int settingsWritten = 0;
};

TEST_F(QuestRunsTest, UrqDosGetsTheRunCopyInTheRunFolder)
{
    parURQDOS = path(u"urq_dos"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(parURQDOS));
    // Cyrillic, Latin, a character Windows-1251 lacks, no line end at the end.
    buffer.setText(u":начало\r\npln Ёжик in fog €\r\nend ✓"_s);
    runs().runUrqDos();

    const auto run = StandIns::waitForRun(parURQDOS);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->args, QStringList{inRun(u"UnderCon.qst"_s)});
    const QByteArray expected = Cp1251::encode(buffer.text());
    EXPECT_EQ(expected.size(), buffer.text().size()); // one byte a character
    EXPECT_TRUE(expected.endsWith("end ?"));
    EXPECT_EQ(StandIns::bytesOf(parURQDOS + u".run.file"_s), expected);
    // The copy stays where it was written.
    EXPECT_EQ(StandIns::bytesOf(inRun(u"UnderCon.qst"_s)), expected);
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(settingsWritten, 0);
}

TEST_F(QuestRunsTest, AnEmptyQuestStillRunsOnAnEmptyCopy)
{
    parURQDOS = path(u"urq_dos"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(parURQDOS));
    runs().runUrqDos();
    ASSERT_TRUE(StandIns::waitForRun(parURQDOS));
    EXPECT_EQ(StandIns::bytesOf(inRun(u"UnderCon.qst"_s)), QByteArray(""));
}

TEST_F(QuestRunsTest, AToolPathWithASpaceStartsThatToolAndNoOther)
{
    // "<dir>/my" is planted where the path split at its first space would lead.
    const QString my = path(u"my"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(my));
    parURQDOS = path(u"my tools/urq dos.sh"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(parURQDOS));
    parURQ = path(u"my tools/urq win.sh"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(parURQ));
    buffer.setText(u"pln"_s);
    runs().runUrqDos();
    auto run = StandIns::waitForRun(parURQDOS);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->args, QStringList{inRun(u"UnderCon.qst"_s)});
    runs().runUrq();
    run = StandIns::waitForRun(parURQ);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->args, QStringList{programDir() + u"/UnderCon.qst"_s});
    EXPECT_FALSE(StandIns::ranWithin(my, 200));
}

TEST_F(QuestRunsTest, UrqForWindowsGetsItsCopyInTheProgramFolderRewrittenEachRun)
{
    parURQ = path(u"urq"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(parURQ));
    const QString copy = programDir() + u"/UnderCon.qst"_s;
    QuestRuns r = runs();
    for (const QString &text : {u"первый\r\n"_s, u"второй"_s}) {
        QFile::remove(parURQ + u".run"_s);
        buffer.setText(text);
        r.runUrq();
        const auto run = StandIns::waitForRun(parURQ);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->args, QStringList{copy});
        EXPECT_EQ(StandIns::bytesOf(parURQ + u".run.file"_s), Cp1251::encode(text));
        EXPECT_EQ(StandIns::bytesOf(copy), Cp1251::encode(text));
    }
    EXPECT_FALSE(QFileInfo::exists(inRun(u"UnderCon.qst"_s)));
}

TEST_F(QuestRunsTest, AMissingInterpreterIsAskedForStoredAndRunAtOnce)
{
    QuestRuns r = runs();
    // Cancelled: nothing changes.
    dialogs.answerOpen(std::nullopt);
    r.runUrqDos();
    ASSERT_EQ(dialogs.asked.size(), 1);
    const Dialogs::FileRequest asked = dialogs.asked.constFirst().request;
    EXPECT_EQ(asked.title, u"Где находится urq_dos?"_s);
    EXPECT_EQ(asked.filter, u"*.exe|*.exe|All Files(*.*)|*.*|"_s);
    EXPECT_EQ(asked.initialDir, programDir());
    EXPECT_EQ(parURQDOS, QString());

    // A file deleted meanwhile: nothing changes either.
    dialogs.answerOpen(path(u"gone"_s));
    r.runUrqDos();
    EXPECT_EQ(parURQDOS, QString());
    EXPECT_EQ(settingsWritten, 0);
    EXPECT_FALSE(QFileInfo::exists(inRun(u"UnderCon.qst"_s)));

    // A file that exists: stored, written to the settings, run straight away.
    const QString tool = path(u"urq_dos"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(tool));
    buffer.setText(u"pln Hi"_s);
    dialogs.answerOpen(tool);
    r.runUrqDos();
    EXPECT_EQ(parURQDOS, tool);
    EXPECT_EQ(settingsWritten, 1);
    ASSERT_TRUE(StandIns::waitForRun(tool));

    // The next run asks nothing.
    QFile::remove(tool + u".run"_s);
    r.runUrqDos();
    ASSERT_TRUE(StandIns::waitForRun(tool));
    EXPECT_EQ(dialogs.asked.size(), 3);
    EXPECT_TRUE(dialogs.unexpected.isEmpty());

    // URQ for Windows asks under its own title.
    dialogs.answerOpen(std::nullopt);
    r.runUrq();
    EXPECT_EQ(dialogs.asked.constLast().request.title, u"Где находится URQ?"_s);
    EXPECT_EQ(parURQ, QString());
}

TEST_F(QuestRunsTest, AnUnsafeRunFolderEndsTheCommandQuietly)
{
    parURQDOS = path(u"urq_dos"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(parURQDOS));
    parQST2EXE = path(u"qst2exe"_s);
    ASSERT_TRUE(StandIns::writeCompiler(parQST2EXE));
    const QString elsewhere = path(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    QFile::setPermissions(elsewhere,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    buffer.setText(u"pln"_s);

    // A link planted where the folder should be.
    ASSERT_TRUE(QFile::link(elsewhere, runFolder()));
    runs().runUrqDos();
    runs().compile();
    // A real folder that others may write to.
    ASSERT_TRUE(QFile::remove(runFolder()));
    ASSERT_TRUE(QDir().mkdir(runFolder()));
    QFile::setPermissions(runFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::WriteOther | QFileDevice::ExeOther
                              | QFileDevice::ReadOther);
    runs().runUrqDos();
    runs().compile();

    EXPECT_FALSE(StandIns::ranWithin(parURQDOS));
    EXPECT_FALSE(QFileInfo::exists(parQST2EXE + u".run"_s));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_TRUE(QDir(runFolder()).isEmpty());
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST_F(QuestRunsTest, ASecondEditorStartsFromTheProgramFolderWithoutAQuest)
{
    const QString self = programDir() + u"/tarvel"_s;
    ASSERT_TRUE(StandIns::writeInterpreter(self));
    buffer.setText(u"pln"_s);
    runs().startTarvel();
    const auto run = StandIns::waitForRun(self);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->args, QStringList());
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST_F(QuestRunsTest, CompileHandsOverQuestAndStatusThenCopiesCleansAndStarts)
{
    const QString target = path(u"game"_s);
    prepareCompile(target, u"Глава 1: Лес"_s);
    buffer.setText(u":начало\r\npln Привет\r\nend"_s);
    runs().compile();

    // The compiler: two files in the run folder, working there, and waited for.
    const auto compiler = StandIns::readRun(parQST2EXE);
    ASSERT_TRUE(compiler);
    EXPECT_EQ(compiler->cwd, runFolder());
    EXPECT_EQ(compiler->args, (QStringList{inRun(u"qst2exe.qst"_s), inRun(u"status"_s)}));
    EXPECT_EQ(StandIns::bytesOf(parQST2EXE + u".run.qst"_s), Cp1251::encode(buffer.text()));
    EXPECT_EQ(StandIns::bytesOf(parQST2EXE + u".run.status"_s), Cp1251::encode(u"Глава 1: Лес"_s));

    // The questions, in order.
    ASSERT_EQ(dialogs.asked.size(), 2);
    EXPECT_EQ(dialogs.asked[0].kind, ScriptedDialogs::Kind::Input);
    EXPECT_EQ(dialogs.asked[0].text,
              u"То что вы сейчас введете будет отображаться во время игры в первой строке экрана "
              u"на синем фоне. По умолчанию эта строка отсутствует."_s);
    EXPECT_EQ(dialogs.asked[0].title, u"В В Е Д И Т Е   С Т Р О К У   С Т А Т У С А"_s);
    EXPECT_EQ(dialogs.asked[0].defaultAnswer, QString());
    EXPECT_EQ(dialogs.asked[1].kind, ScriptedDialogs::Kind::Save);
    EXPECT_EQ(dialogs.asked[1].request.title, u"Компиляция"_s);
    EXPECT_EQ(dialogs.asked[1].request.filter, u"*.exe|*.com|All Files(*.*)|*.*|"_s);

    // The result: copied under the exact name, executable, started; temporaries gone.
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    const auto game = StandIns::waitForRun(target);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->args, QStringList());
    EXPECT_TRUE(QDir(runFolder()).isEmpty());
}

TEST_F(QuestRunsTest, ACancelledStatusGivesAnEmptyStatusFile)
{
    prepareCompile(path(u"game"_s), std::nullopt);
    buffer.setText(u"pln"_s);
    runs().compile();
    EXPECT_EQ(StandIns::bytesOf(parQST2EXE + u".run.status"_s), QByteArray(""));
}

TEST_F(QuestRunsTest, ACancelledOrRefusedTargetLeavesTheTemporaries)
{
    const QString target = path(u"game"_s);
    ASSERT_TRUE(StandIns::writeScript(target, "echo old\n"));
    parQST2EXE = path(u"qst2exe"_s);
    ASSERT_TRUE(StandIns::writeCompiler(parQST2EXE));
    QuestRuns r = runs();

    buffer.setText(u"первый"_s);
    dialogs.answerInput(u""_s);
    dialogs.answerSave(std::nullopt);
    r.compile();
    EXPECT_EQ(StandIns::bytesOf(inRun(u"qst2exe.qst"_s)), Cp1251::encode(u"первый"_s));
    EXPECT_TRUE(QFileInfo::exists(inRun(u"status"_s)));
    EXPECT_TRUE(QFileInfo::exists(inRun(u"qst2exe.exe"_s)));

    // An existing target answered No: the same, and the old file stays.
    buffer.setText(u"второй"_s);
    dialogs.answerInput(u"s"_s);
    dialogs.answerSave(target);
    dialogs.answerMessage(Dialogs::Answer::No);
    r.compile();
    const ScriptedDialogs::Asked &question = dialogs.asked.constLast();
    EXPECT_EQ(question.text, u"Файл "_s + target + u" уже существует. Записать поверх него?"_s);
    EXPECT_EQ(question.title, u"Э?!"_s);
    EXPECT_EQ(question.buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(question.icon, Dialogs::Icon::None);
    EXPECT_EQ(StandIns::bytesOf(inRun(u"qst2exe.qst"_s)), Cp1251::encode(u"второй"_s));
    EXPECT_EQ(StandIns::bytesOf(inRun(u"status"_s)), QByteArray("s"));
    EXPECT_EQ(StandIns::bytesOf(target), QByteArray("#!/bin/sh\necho old\n"));
    EXPECT_FALSE(StandIns::ranWithin(target, 200));

    // Answered Yes: written over and started.
    dialogs.answerInput(u""_s);
    dialogs.answerSave(target);
    dialogs.answerMessage(Dialogs::Answer::Yes);
    r.compile();
    EXPECT_NE(StandIns::bytesOf(target), QByteArray("#!/bin/sh\necho old\n"));
    EXPECT_TRUE(StandIns::waitForRun(target));
    EXPECT_TRUE(QDir(runFolder()).isEmpty());
    EXPECT_TRUE(dialogs.unexpected.isEmpty());
}

TEST_F(QuestRunsTest, NoCompiledProgramStillCleansUpAndStartsTheTarget)
{
    // An older game of that name starts instead of a fresh build.
    const QString target = path(u"game"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(target));
    const QByteArray old = StandIns::bytesOf(target);
    parQST2EXE = path(u"qst2exe"_s);
    ASSERT_TRUE(StandIns::writeCompiler(parQST2EXE, false));
    dialogs.answerInput(u""_s);
    dialogs.answerSave(target);
    dialogs.answerMessage(Dialogs::Answer::Yes);
    runs().compile();
    EXPECT_EQ(StandIns::bytesOf(target), old);
    EXPECT_TRUE(StandIns::waitForRun(target));
    EXPECT_TRUE(QDir(runFolder()).isEmpty());
}

TEST_F(QuestRunsTest, PathsWithSpacesAreCompiledCopiedAndStartedWhole)
{
    // A compiler and a target under "Мои игры", with "<dir>/Мои" planted where
    // either path split at its first space would lead.
    const QString planted = path(u"Мои"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(planted));
    ASSERT_TRUE(QDir().mkpath(path(u"Мои игры"_s)));
    const QString target = path(u"Мои игры/игра"_s);
    parQST2EXE = path(u"Мои игры/qst 2 exe"_s);
    ASSERT_TRUE(StandIns::writeCompiler(parQST2EXE));
    dialogs.answerInput(u""_s);
    dialogs.answerSave(target);
    buffer.setText(u"pln"_s);
    runs().compile();
    const auto compiler = StandIns::readRun(parQST2EXE);
    ASSERT_TRUE(compiler);
    EXPECT_EQ(compiler->args, (QStringList{inRun(u"qst2exe.qst"_s), inRun(u"status"_s)}));
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    const auto game = StandIns::waitForRun(target);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->args, QStringList());
    EXPECT_FALSE(StandIns::ranWithin(planted, 200));
}

TEST_F(QuestRunsTest, TheTargetStartsAtTheQuestNameAndIsNeverAQuest)
{
    QDir().mkpath(path(u"quests"_s));
    const QString quest = path(u"quests/Лес.v2.qst"_s);
    ASSERT_TRUE(StandIns::writeScript(quest, "pln\n")); // an executable quest, to be sure
    const QByteArray questBytes = StandIns::bytesOf(quest);
    const QString other = path(u"quests/другой.QST"_s);
    const QString link = path(u"quests/link"_s);
    ASSERT_TRUE(QFile::link(quest, link));
    parQST2EXE = path(u"qst2exe"_s);
    ASSERT_TRUE(StandIns::writeCompiler(parQST2EXE));
    dlgCD.FileName = quest; // chosen last in some other dialog
    questFile = quest;
    QuestRuns compiling = runs();

    // The quest itself, another quest and a link to the quest are refused with a
    // message and asked again; then a cancel ends it.
    dialogs.answerInput(u""_s);
    for (const QString &refused : {quest, other, link}) {
        dialogs.answerSave(refused);
        dialogs.answerMessage(Dialogs::Answer::Ok);
    }
    dialogs.answerSave(std::nullopt);
    compiling.compile();
    EXPECT_EQ(StandIns::bytesOf(quest), questBytes);
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    QStringList presets;
    QStringList refusals;
    for (const ScriptedDialogs::Asked &asked : dialogs.asked) {
        if (asked.kind == ScriptedDialogs::Kind::Save)
            presets.append(asked.request.fileName);
        if (asked.kind == ScriptedDialogs::Kind::Message) {
            refusals.append(asked.text);
            EXPECT_EQ(asked.title, u"О Ш И Б К А"_s);
        }
    }
    EXPECT_EQ(presets, QStringList(4, path(u"quests/Лес.v2.exe"_s)));
    EXPECT_EQ(refusals.size(), 3);
    EXPECT_EQ(refusals.value(0),
              u"Файл "_s + quest
                  + u" - квест. Скомпилированную программу нельзя записать поверх квеста: "
                    u"выберите другое имя."_s);

    // An existing target: the overwrite question's default is No.
    const QString target = path(u"quests/Лес.v2.exe"_s);
    ASSERT_TRUE(StandIns::writeScript(target, "echo old\n"));
    dialogs.answerInput(u""_s);
    dialogs.answerSave(target);
    dialogs.answerMessage(Dialogs::Answer::No);
    compiling.compile();
    EXPECT_EQ(dialogs.asked.constLast().title, u"Э?!"_s);
    EXPECT_EQ(dialogs.asked.constLast().defaultButton, Dialogs::Answer::No);
    EXPECT_EQ(StandIns::bytesOf(target), QByteArray("#!/bin/sh\necho old\n"));

    // A quest without a file: no preset name.
    questFile.clear();
    dialogs.answerInput(u""_s);
    dialogs.answerSave(std::nullopt);
    compiling.compile();
    EXPECT_EQ(dialogs.asked.constLast().request.fileName, QString());
}

TEST_F(QuestRunsTest, AMissingCompilerIsAskedForAndCompilesStraightAway)
{
    QuestRuns r = runs();
    parQST2EXE = path(u"gone/qst2exe.com"_s);
    // The stored path that leads nowhere is named before the question.
    dialogs.answerMessage(Dialogs::Answer::Ok);
    dialogs.answerOpen(std::nullopt);
    r.compile();
    ASSERT_EQ(dialogs.asked.size(), 2);
    EXPECT_EQ(dialogs.asked[0].kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(dialogs.asked[0].text,
              u"Программа qst2exe.com не найдена: файла "_s + parQST2EXE + u" нет."_s);
    EXPECT_EQ(dialogs.asked[1].request.title, u"Где находится qst2exe.com?"_s);
    EXPECT_EQ(dialogs.asked[1].request.filter, u"*.com|*.com|All Files(*.*)|*.*|"_s);
    EXPECT_EQ(dialogs.asked[1].request.initialDir, programDir());
    EXPECT_EQ(parQST2EXE, path(u"gone/qst2exe.com"_s));
    EXPECT_EQ(settingsWritten, 0);

    const QString tool = path(u"qst2exe"_s);
    ASSERT_TRUE(StandIns::writeCompiler(tool));
    dialogs.answerMessage(Dialogs::Answer::Ok);
    dialogs.answerOpen(tool);
    dialogs.answerInput(u""_s);
    dialogs.answerSave(std::nullopt);
    r.compile();
    EXPECT_EQ(parQST2EXE, tool);
    EXPECT_EQ(settingsWritten, 1);
    EXPECT_TRUE(StandIns::readRun(tool));
    EXPECT_TRUE(dialogs.unexpected.isEmpty());
}

} // namespace

// The question for a tool: where it starts, and the files it refuses before the
// question comes back.
TEST_F(QuestRunsTest, TheToolQuestionStartsInTheProgramFolderWithNoNameAndKeepsTheQuestDialogs)
{
    questFile = path(u"story.qst"_s);
    ASSERT_TRUE(writeWholeFile(questFile, "pln"));
    // The quest's open dialog left its file behind.
    dlgCD.FileName = questFile;
    dlgCD.FileTitle = u"story.qst"_s;
    const QString tool = path(u"urq_dos"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(tool));
    dialogs.answerOpen(tool);
    runs().runUrqDos();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].request.initialDir, programDir());
    EXPECT_EQ(dialogs.asked[0].request.fileName, QString());
    EXPECT_EQ(parURQDOS, tool);
    ASSERT_TRUE(StandIns::waitForRun(tool));
    // The next "Открыть" starts where the quest's dialogs left off.
    EXPECT_EQ(dlgCD.FileName, questFile);
    EXPECT_EQ(dlgCD.FileTitle, u"story.qst"_s);
}

TEST_F(QuestRunsTest, AQuestOrAFileThatIsNoProgramIsRefusedAndAskedForAgain)
{
    // The open quest, under a name of its own and through a link to it.
    questFile = path(u"story.txt"_s);
    ASSERT_TRUE(writeWholeFile(questFile, "pln"));
    const QString linkToQuest = path(u"story-link"_s);
    ASSERT_TRUE(QFile::link(questFile, linkToQuest));
    const QString otherQuest = path(u"other.QST"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(otherQuest)); // executable, but a quest
    const QString plain = path(u"readme"_s);
    ASSERT_TRUE(writeWholeFile(plain, "text"));
    const struct
    {
        QString chosen;
        QString message;
    } cases[] = {
        {questFile, u"Файл "_s + questFile + u" - квест, а не программа urq_dos."_s},
        {linkToQuest, u"Файл "_s + linkToQuest + u" - квест, а не программа urq_dos."_s},
        {otherQuest, u"Файл "_s + otherQuest + u" - квест, а не программа urq_dos."_s},
        {plain,
         u"Файл "_s + plain
             + u" не запускается: это не программа или у него нет права на запуск."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        dialogs.asked.clear();
        dialogs.answerOpen(c.chosen);
        dialogs.answerMessage(Dialogs::Answer::Ok);
        dialogs.answerOpen(std::nullopt);
        runs().runUrqDos();
        ASSERT_EQ(dialogs.asked.size(), 3);
        EXPECT_EQ(dialogs.asked[1].kind, ScriptedDialogs::Kind::Message);
        EXPECT_EQ(dialogs.asked[1].text, c.message);
        EXPECT_EQ(dialogs.asked[1].icon, Dialogs::Icon::Warning);
        // The question comes back as it first came.
        EXPECT_EQ(dialogs.asked[2].request.title, u"Где находится urq_dos?"_s);
        EXPECT_EQ(dialogs.asked[2].request.fileName, QString());
        EXPECT_EQ(parURQDOS, QString());
        EXPECT_EQ(settingsWritten, 0);
    }
    EXPECT_TRUE(dialogs.unexpected.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(inRun(u"UnderCon.qst"_s)));
}

TEST_F(QuestRunsTest, AStoredToolThatCannotStartIsNamedAndAskedForAgain)
{
    questFile = path(u"story.qst"_s);
    ASSERT_TRUE(writeWholeFile(questFile, "pln"));
    const QString plain = path(u"urq.exe"_s);
    ASSERT_TRUE(writeWholeFile(plain, "MZ"));
    const QString tool = path(u"urq"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(tool));
    // A quest stored as the interpreter, as an earlier version could leave it.
    for (const QString &stored : {questFile, plain}) {
        SCOPED_TRACE(stored.toStdString());
        parURQ = stored;
        dialogs.asked.clear();
        dialogs.answerMessage(Dialogs::Answer::Ok);
        dialogs.answerOpen(tool);
        QFile::remove(tool + u".run"_s);
        runs().runUrq();
        ASSERT_EQ(dialogs.asked.size(), 2);
        EXPECT_TRUE(dialogs.asked[0].text.startsWith(u"Файл "_s + stored + u' '))
            << dialogs.asked[0].text.toStdString();
        EXPECT_EQ(dialogs.asked[1].request.title, u"Где находится URQ?"_s);
        EXPECT_EQ(parURQ, tool);
        ASSERT_TRUE(StandIns::waitForRun(tool));
    }
    EXPECT_EQ(settingsWritten, 2);
    EXPECT_TRUE(dialogs.unexpected.isEmpty());
}

// An installed copy: the program's folder takes no new file.
TEST_F(QuestRunsTest, UrqWritesItsCopyIntoTheRunFolderWhenTheProgramFolderIsReadOnly)
{
    parURQ = path(u"urq"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(parURQ));
    buffer.setText(u"pln установлен"_s);
    FolderLock lock(programDir());
    if (!lock.locked())
        GTEST_SKIP() << lock.why().toStdString();
    runs().runUrq();
    const auto run = StandIns::waitForRun(parURQ);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->args, QStringList{inRun(u"UnderCon.qst"_s)});
    EXPECT_EQ(StandIns::bytesOf(inRun(u"UnderCon.qst"_s)), Cp1251::encode(buffer.text()));
    EXPECT_FALSE(QFileInfo::exists(programDir() + u"/UnderCon.qst"_s));
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST_F(QuestRunsTest, ARunCopyThatCannotBeWrittenIsNamedAndNothingStarts)
{
    parURQDOS = path(u"urq_dos"_s);
    ASSERT_TRUE(StandIns::writeInterpreter(parURQDOS));
    ASSERT_TRUE(RunFolder::prepare(runFolder()));
    // A folder named like the copy stands in its way.
    ASSERT_TRUE(QDir().mkdir(inRun(u"UnderCon.qst"_s)));
    buffer.setText(u"pln"_s);
    dialogs.answerMessage(Dialogs::Answer::Ok);
    runs().runUrqDos();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].text,
              u"Копия квеста для запуска не записана в файл "_s + inRun(u"UnderCon.qst"_s)
                  + u": запуск отменён."_s);
    EXPECT_EQ(dialogs.asked[0].icon, Dialogs::Icon::Error);
    EXPECT_FALSE(StandIns::ranWithin(parURQDOS, 300));
}
