// `tarvel-cli test` as a real process: small quests and the walks written for
// them, each walk passing or failing with what it expected and what the game
// showed, and the walks that cannot be read.
#include "CliRun.h"
#include "PrintQString.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A door, a key and a chest; `rnd` decides what the chest holds.
const QString kQuest = QStringLiteral(":start\r\n"
                                      "pln Вы у двери.\r\n"
                                      "btn open,Открыть дверь\r\n"
                                      "btn look,<b>Осмотреться</b>\r\n"
                                      "end\r\n"
                                      ":open\r\n"
                                      "gold=10\r\n"
                                      "inv+ Ключ\r\n"
                                      "pln Дверь открыта.\r\n"
                                      "btn chest,Сундук\r\n"
                                      "end\r\n"
                                      ":look\r\n"
                                      "pln Темно, на полу [[монета|coin]].\r\n"
                                      "btn start,Назад\r\n"
                                      "end\r\n"
                                      ":coin\r\n"
                                      "gold=gold+1\r\n"
                                      "pln Монета ваша.\r\n"
                                      "end\r\n"
                                      ":chest\r\n"
                                      "input name\r\n"
                                      "pln Привет, #name$!\r\n"
                                      "anykey k\r\n"
                                      "pln Код #k$.\r\n"
                                      "end\r\n");

QString walkFile(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString path = dir.filePath(name);
    writeWholeFile(path, text.toUtf8());
    return path;
}

class CliWalks : public CliQuestTest
{
};

TEST_F(CliWalks, EachWalkPassesOrFailsWithWhatItExpectedAndWhatTheGameShowed)
{
    struct Case
    {
        const char *name;
        QString walk;
        int exitCode;
        QString line; // the output line, after "PASS " or "FAIL " and the walk's name
    };
    const QList<Case> cases{
        {"passes",
         QStringLiteral("# дверь\nseed 3\nchoose Открыть дверь\nexpect text Дверь открыта\n"
                        "expect gold>=10 and inv_Ключ\nexpect loc open\nchoose Сундук\n"
                        "input Вася\nexpect text Привет, Вася!\nkey 65\nexpect text Код 65.\n"
                        "expect end\n"),
         0,
         QStringLiteral(" (4 steps)")},
        {"html caption, link by caption and number",
         QStringLiteral("choose Осмотреться\nchoose монета\nexpect gold=1\n"),
         0,
         QStringLiteral(" (2 steps)")},
        {"link by number",
         QStringLiteral("choose #2\nchoose L1\nexpect text Монета ваша\n"),
         0,
         QStringLiteral(" (2 steps)")},
        {"an anykey without key gets Enter",
         QStringLiteral("choose Открыть дверь\nchoose Сундук\ninput Вася\nexpect text Код 13.\n"),
         0,
         QStringLiteral(" (3 steps)")},
        {"text",
         QStringLiteral("choose Открыть дверь\nexpect text Дверь заперта\n"),
         1,
         QStringLiteral(":2: ожидался текст \"Дверь заперта\", а после последнего выбора показано "
                        "\"Дверь открыта.\" (локация \"open\", строка квеста 11)")},
        {"no-text",
         QStringLiteral("choose Открыть дверь\nexpect no-text открыта\n"),
         1,
         QStringLiteral(":2: не ожидался текст \"открыта\", а после последнего выбора показано "
                        "\"Дверь открыта.\" (локация \"open\", строка квеста 11)")},
        {"condition",
         QStringLiteral("choose Открыть дверь\nexpect gold>10\n"),
         1,
         QStringLiteral(":2: ожидалось, что gold>10, а это не так (значение: false) "
                        "(локация \"open\", строка квеста 11)")},
        {"loc",
         QStringLiteral("choose Открыть дверь\nexpect loc look\n"),
         1,
         QStringLiteral(":2: ожидалась локация \"look\", а игра в локации \"open\" "
                        "(локация \"open\", строка квеста 11)")},
        {"end",
         QStringLiteral("\n\nexpect end\n"),
         1,
         QStringLiteral(":3: ожидался конец игры, а на экране кнопки \"Открыть дверь\", "
                        "\"Осмотреться\" (локация \"start\", строка квеста 5)")},
        {"a caption not on the screen",
         QStringLiteral("choose Сундук\n"),
         1,
         QStringLiteral(":1: нет кнопки или ссылки \"Сундук\", на экране кнопки \"Открыть "
                        "дверь\", \"Осмотреться\" (локация \"start\", строка квеста 5)")},
        {"an input the game does not ask for",
         QStringLiteral("input Вася\n"),
         1,
         QStringLiteral(":1: прохождение отвечает на input \"Вася\", а игра ждёт выбора: "
                        "кнопки \"Открыть дверь\", \"Осмотреться\" (локация \"start\", строка "
                        "квеста 5)")},
        {"a choice while the game asks for input",
         QStringLiteral("choose Открыть дверь\nchoose Сундук\nchoose Назад\n"),
         1,
         QStringLiteral(":3: прохождение делает выбор \"Назад\", а игра ждёт ответа на input "
                        "(локация \"chest\", строка квеста 21)")},
    };
    const QString questPath = quest(QStringLiteral("door.qst"), kQuest);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString walk = walkFile(dir, QStringLiteral("case.walk"), c.walk);
        const CliRun run = runCli({QStringLiteral("test"), questPath, walk});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.constData();
        const QString prefix = c.exitCode == 0 ? QStringLiteral("PASS ") : QStringLiteral("FAIL ");
        EXPECT_EQ(lines(run.out).join(u'\n'), prefix + walk + c.line);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
    }
}

TEST_F(CliWalks, ACaptionOnTwoButtonsFailsNamingBoth)
{
    const QString questPath
        = quest(QStringLiteral("two.qst"),
                QStringLiteral(":start\r\nbtn a,Дальше\r\nbtn b,Стоп\r\n"
                               "pln [[Дальше|b]]\r\nend\r\n:a\r\nend\r\n:b\r\nend\r\n"));
    const QString walk
        = walkFile(dir, QStringLiteral("two.walk"), QStringLiteral("choose Дальше\n"));
    const CliRun run = runCli({QStringLiteral("test"), questPath, walk});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(lines(run.out).size(), 1);
    EXPECT_TRUE(lines(run.out)[0].startsWith(
        QStringLiteral("FAIL %1:1: надпись \"Дальше\" неоднозначна: это кнопка #1 и ссылка L1")
            .arg(walk)))
        << run.out.constData();
}

TEST_F(CliWalks, AWalkThatNoLongerFitsTheEditedQuestFailsWhereItParts)
{
    const QString questPath = quest(QStringLiteral("door.qst"), kQuest);
    const QString walk = walkFile(
        dir,
        QStringLiteral("door.walk"),
        QStringLiteral("choose Осмотреться\nchoose Назад\nchoose Открыть дверь\nexpect gold=10\n"));
    EXPECT_EQ(runCli({QStringLiteral("test"), questPath}).exitCode, 0);

    // The author reorders the buttons (the walk does not mind) and renames one.
    QString edited = kQuest;
    edited.replace(QStringLiteral("btn open,Открыть дверь\r\nbtn look,<b>Осмотреться</b>"),
                   QStringLiteral("btn look,<b>Осмотреться</b>\r\nbtn open,Войти"));
    quest(QStringLiteral("door.qst"), edited);
    const CliRun run = runCli({QStringLiteral("test"), questPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(lines(run.out).join(u'\n'),
              QString{QStringLiteral("FAIL %1:3: нет кнопки или ссылки \"Открыть дверь\", на "
                                     "экране кнопки \"Осмотреться\", \"Войти\" (локация "
                                     "\"start\", строка квеста 5)")
                          .arg(dir.filePath(QStringLiteral("door.walk")))});
}

TEST_F(CliWalks, FindsTheQuestsOwnWalksAndReportsThemAsJson)
{
    const QString questPath = quest(QStringLiteral("door.qst"), kQuest);
    walkFile(dir, QStringLiteral("door.walk"), QStringLiteral("choose Открыть дверь\n"));
    walkFile(dir, QStringLiteral("door-bad.walk"), QStringLiteral("choose Войти\n"));
    walkFile(dir, QStringLiteral("other.walk"), QStringLiteral("choose Никуда\n"));

    const CliRun run = runCli({QStringLiteral("test"), questPath, QStringLiteral("--format=json")});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(root.value(QStringLiteral("quest")).toString(), questPath);
    const QJsonArray walks = root.value(QStringLiteral("walks")).toArray();
    ASSERT_EQ(walks.size(), 2) << run.out.constData();
    const QJsonObject bad = walks[0].toObject();
    EXPECT_EQ(bad.value(QStringLiteral("walk")).toString(),
              dir.filePath(QStringLiteral("door-bad.walk")));
    EXPECT_EQ(bad.value(QStringLiteral("status")).toString(), QStringLiteral("fail"));
    EXPECT_EQ(bad.value(QStringLiteral("line")).toInt(), 1);
    EXPECT_EQ(bad.value(QStringLiteral("location")).toString(), QStringLiteral("start"));
    EXPECT_EQ(bad.value(QStringLiteral("questLine")).toInt(), 5);
    EXPECT_TRUE(bad.value(QStringLiteral("message"))
                    .toString()
                    .startsWith(QStringLiteral("нет кнопки или ссылки \"Войти\"")));
    const QJsonObject good = walks[1].toObject();
    EXPECT_EQ(good.value(QStringLiteral("status")).toString(), QStringLiteral("pass"));
    EXPECT_EQ(good.value(QStringLiteral("steps")).toInt(), 1);
}

TEST_F(CliWalks, SeedModeAndEncodingComeFromTheWalkOrTheCommandLine)
{
    // `rnd3` after seed 3 and seed 4 differ; ripurq counts visits in the label's
    // own variable; the UTF-8 quest reads wrong as Windows-1251.
    const QString questPath = dir.filePath(QStringLiteral("r.qst"));
    writeWholeFile(
        questPath,
        QStringLiteral(":start\r\nr=rnd3\r\npln Число #r$\r\nbtn start,Ещё\r\nend\r\n").toUtf8());
    const QString seeds
        = walkFile(dir,
                   QStringLiteral("r-seeds.walk"),
                   QStringLiteral("encoding utf8\nseed 3\nexpect text Число 1\nseed 4\n"));
    CliRun run = runCli({QStringLiteral("test"), questPath, seeds});
    EXPECT_EQ(run.exitCode, 1) << "the last seed line counts: " << run.out.constData();

    const QString once
        = walkFile(dir,
                   QStringLiteral("r-once.walk"),
                   QStringLiteral("mode ripurq\nencoding utf8\nchoose Ещё\nexpect start=1\n"));
    EXPECT_EQ(runCli({QStringLiteral("test"), questPath, once}).exitCode, 0);
    const QString plain = walkFile(
        dir, QStringLiteral("r-plain.walk"), QStringLiteral("choose Ещё\nexpect count_start=1\n"));
    EXPECT_EQ(runCli({QStringLiteral("test"), questPath, plain}).exitCode, 0);
    EXPECT_EQ(runCli({QStringLiteral("test"), questPath, plain, QStringLiteral("--mode=ripurq")})
                  .exitCode,
              1);
    EXPECT_EQ(runCli({QStringLiteral("test"),
                      questPath,
                      plain,
                      QStringLiteral("--encoding"),
                      QStringLiteral("cp1251")})
                  .exitCode,
              1)
        << "read as Windows-1251 the caption is not \"Ещё\"";
}

TEST_F(CliWalks, AWalkThatCannotBeReadIsBadUsageWithItsLine)
{
    const QString questPath = quest(QStringLiteral("door.qst"), kQuest);
    const QString good = walkFile(dir, QStringLiteral("door.walk"), QStringLiteral("choose #1\n"));
    struct Case
    {
        QString walk;
        QString message;
    };
    const QList<Case> cases{
        {QStringLiteral("# ok\nchoose #1\ngo north\n"), QStringLiteral(":3: непонятная строка")},
        {QStringLiteral("seed x\n"), QStringLiteral(":1: seed ждёт целое число")},
        {QStringLiteral("\nkey Enter\n"), QStringLiteral(":2: key ждёт код клавиши")},
        {QStringLiteral("mode urq2\n"), QStringLiteral(":1: mode ждёт одно из")},
        {QStringLiteral("expect text\n"), QStringLiteral(":1: после expect text нужен текст")},
        {QStringLiteral("choose\n"), QStringLiteral(":1: после choose нужна надпись")},
    };
    for (const Case &c : cases) {
        const QString bad = walkFile(dir, QStringLiteral("bad.walk"), c.walk);
        SCOPED_TRACE(c.walk.toStdString());
        const CliRun run = runCli({QStringLiteral("test"), questPath, good, bad});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(lines(run.out).join(u'\n'), QStringLiteral("PASS %1 (1 steps)").arg(good))
            << "the readable walks still run";
        EXPECT_TRUE(QString::fromUtf8(run.err).startsWith(QStringLiteral("tarvel-cli test: ") + bad
                                                          + c.message))
            << run.err.constData();
    }
    expectBadUsage({
        {QStringLiteral("test")},
        {QStringLiteral("test"), questPath, QStringLiteral("--mode=urq2")},
        {QStringLiteral("test"), questPath, QStringLiteral("--format=xml")},
        {QStringLiteral("test"), dir.filePath(QStringLiteral("missing.qst")), good},
        {QStringLiteral("test"), questPath, dir.filePath(QStringLiteral("missing.walk"))},
        // No walks beside the quest.
        {QStringLiteral("test"), quest(QStringLiteral("lonely.qst"), kQuest)},
    });
}

TEST_F(CliWalks, AQuestThatCannotBeReadIsSaidSoBeforeItsWalks)
{
    QDir(dir.path()).mkpath(QStringLiteral("folder.qst"));
    struct Case
    {
        QString quest;
        QString err; // the whole of stderr
    };
    const QString missing = dir.filePath(QStringLiteral("missing.qst"));
    const QString folder = dir.filePath(QStringLiteral("folder.qst"));
    const QString lonely = quest(QStringLiteral("lonely.qst"), kQuest);
    const QList<Case> cases{
        {missing,
         QStringLiteral("tarvel-cli test: не удаётся прочитать файл \"%1\"\n").arg(missing)},
        {folder, QStringLiteral("tarvel-cli test: не удаётся прочитать файл \"%1\"\n").arg(folder)},
        {lonely,
         QStringLiteral("tarvel-cli test: рядом с \"%1\" нет прохождений (*.walk, имя начинается с "
                        "имени квеста)\n")
             .arg(lonely)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quest.toStdString());
        const CliRun run = runCli({QStringLiteral("test"), c.quest});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(QString::fromUtf8(run.err), c.err);
    }
}

} // namespace
