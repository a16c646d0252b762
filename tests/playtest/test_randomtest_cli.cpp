// `tarvel-cli randomtest` run as a real process on small quests whose answer is
// known: what no game can reach, where games end, each kind of fault with a
// reproducer that `tarvel-cli play` really replays, guided walks, the same
// results whatever the number of threads, and bad usage.
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

namespace {

class RandomTestCli : public CliQuestTest
{
protected:
    // Runs randomtest with --format json and gives the parsed report.
    QJsonObject report(const QString &path, const QStringList &options, int expectedExit)
    {
        const CliRun run
            = runCli(QStringList{QStringLiteral("randomtest"), path} + options
                     + QStringList{QStringLiteral("--format"), QStringLiteral("json")});
        EXPECT_EQ(run.exitCode, expectedExit) << run.err.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
        return doc.object();
    }
};

QStringList neverEntered(const QJsonObject &report)
{
    QStringList names;
    for (const QJsonValue &label :
         report[QStringLiteral("labels")][QStringLiteral("never_entered")].toArray())
        names.append(QStringLiteral("%1:%2")
                         .arg(label[QStringLiteral("label")].toString())
                         .arg(label[QStringLiteral("line")].toInt()));
    return names;
}

TEST_F(RandomTestCli, ReportsTheLabelBehindAFalseConditionAndTheEndings)
{
    const QString path = quest(QStringLiteral("cond.qst"),
                               QStringLiteral(":start\r\n"
                                              "btn hall,В зал\r\n"
                                              "btn yard,Во двор\r\n"
                                              "end\r\n"
                                              ":hall\r\n"
                                              "if 1=0 then goto secret\r\n"
                                              "pln Зал пуст\r\n"
                                              "btn start,Назад\r\n"
                                              "end\r\n"
                                              ":yard\r\n"
                                              "pln Двор\r\n"
                                              "quit\r\n"
                                              ":secret\r\n"
                                              "pln Тайна\r\n"
                                              "end\r\n"));
    const QJsonObject r = report(path, {QStringLiteral("--runs"), QStringLiteral("50")}, 0);
    EXPECT_EQ(neverEntered(r), QStringList{QStringLiteral("secret:13")});
    const QJsonObject labels = r[QStringLiteral("labels")].toObject();
    EXPECT_EQ(labels[QStringLiteral("entered")].toInt(), 3);
    EXPECT_EQ(labels[QStringLiteral("total")].toInt(), 4);
    // Every command line but the two of `secret` ran.
    const QJsonObject commandLines = r[QStringLiteral("lines")].toObject();
    EXPECT_EQ(commandLines[QStringLiteral("total")].toInt(), 11);
    EXPECT_EQ(commandLines[QStringLiteral("executed")].toInt(), 9);
    // Every game ends at `quit` in the yard, sooner or later.
    const QJsonArray endings = r[QStringLiteral("endings")].toArray();
    ASSERT_EQ(endings.size(), 1);
    EXPECT_EQ(endings[0][QStringLiteral("line")].toInt(), 12);
    EXPECT_EQ(endings[0][QStringLiteral("location")].toString(), QStringLiteral("yard"));
    EXPECT_EQ(endings[0][QStringLiteral("kind")].toString(), QStringLiteral("quit"));
    EXPECT_EQ(endings[0][QStringLiteral("games")].toInt(), 50);
    EXPECT_TRUE(r[QStringLiteral("faults")].toArray().isEmpty());

    // The text report names the label and its line too.
    const CliRun text = runCli(
        {QStringLiteral("randomtest"), path, QStringLiteral("--runs"), QStringLiteral("50")});
    EXPECT_EQ(text.exitCode, 0);
    const QStringList out = lines(text.out);
    EXPECT_TRUE(out.contains(QStringLiteral("Метки: пройдено 3 из 4"))) << text.out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("  строка 13: secret"))) << text.out.toStdString();
}

// Label names come out as their label lines write them, not in the lower case
// the player compares them in: the label no game entered, where the games
// ended and where a fault lies, in the data and in the text report.
TEST_F(RandomTestCli, NamesEachLabelAsWrittenAtIt)
{
    const QString path = quest(QStringLiteral("names.qst"),
                               QStringLiteral(":Start\r\n"
                                              "btn ДВОР,Во двор\r\n"
                                              "btn тупик,В тупик\r\n"
                                              "if 1=0 then goto use_дневник мага_прочитать\r\n"
                                              "end\r\n"
                                              ":Двор\r\n"
                                              "quit\r\n"
                                              ":Тупик ; где нет выхода\r\n"
                                              "goto Нет_Такой\r\n"
                                              "btn start,Назад\r\n"
                                              "end\r\n"
                                              ":Use_Дневник мага_Прочитать\r\n"
                                              "pln Тайна\r\n"
                                              "end\r\n"));
    const QJsonObject r = report(path, {QStringLiteral("--runs"), QStringLiteral("40")}, 1);
    EXPECT_EQ(neverEntered(r), QStringList{QStringLiteral("Use_Дневник мага_Прочитать:12")});
    const QJsonArray endings = r[QStringLiteral("endings")].toArray();
    ASSERT_EQ(endings.size(), 1);
    EXPECT_EQ(endings[0][QStringLiteral("location")].toString(), QStringLiteral("Двор"));
    const QJsonArray faults = r[QStringLiteral("faults")].toArray();
    ASSERT_EQ(faults.size(), 1);
    EXPECT_EQ(faults[0][QStringLiteral("location")].toString(), QStringLiteral("Тупик"));

    const CliRun text = runCli(
        {QStringLiteral("randomtest"), path, QStringLiteral("--runs"), QStringLiteral("40")});
    EXPECT_EQ(text.exitCode, 1);
    const QStringList out = lines(text.out);
    EXPECT_TRUE(out.contains(QStringLiteral("  строка 12: Use_Дневник мага_Прочитать")))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("локация «Тупик»").toUtf8()))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("локация «Двор»").toUtf8()))
        << text.out.toStdString();
    EXPECT_FALSE(text.out.contains(QStringLiteral("дневник мага").toUtf8()))
        << text.out.toStdString();
}

// Each kind of fault, behind a button and a pause or an input so that the
// reproducer has choices and answers to replay.
struct FaultCase
{
    const char *name;
    QString quest;
    const char *kind;
    int line;
    QString transcriptEnd; // the last lines `play` gives for the reproducer
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class RandomTestFaults : public ::testing::TestWithParam<FaultCase>
{
protected:
    QTemporaryDir dir;
};

QString withStart(const QString &fault)
{
    return QStringLiteral(":start\r\n"
                          "btn room,Дальше\r\n"
                          "btn start,Стоять\r\n"
                          "end\r\n"
                          ":room\r\n"
                          "input name\r\n"
                          "if name=\"да\" then btn bad,Туда\r\n"
                          "btn start,Назад\r\n"
                          "end\r\n")
           + fault;
}

TEST_P(RandomTestFaults, ReproducerReplaysUpToTheFault)
{
    const FaultCase &c = GetParam();
    const QString path = writeQuest(dir, QStringLiteral("fault.qst"), c.quest);
    const CliRun run = runCli({QStringLiteral("randomtest"),
                               path,
                               QStringLiteral("--runs"),
                               QStringLiteral("40"),
                               QStringLiteral("--steps"),
                               QStringLiteral("30"),
                               QStringLiteral("--max-lines"),
                               QStringLiteral("5000"),
                               QStringLiteral("--format=json")});
    ASSERT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QJsonArray faults
        = QJsonDocument::fromJson(run.out).object()[QStringLiteral("faults")].toArray();
    ASSERT_EQ(faults.size(), 1) << run.out.toStdString();
    const QJsonObject fault = faults[0].toObject();
    EXPECT_EQ(fault[QStringLiteral("kind")].toString(), QLatin1String(c.kind));
    EXPECT_EQ(fault[QStringLiteral("line")].toInt(), c.line);
    EXPECT_EQ(fault[QStringLiteral("location")].toString(), QStringLiteral("bad"));
    EXPECT_TRUE(fault[QStringLiteral("confirmed")].toBool());
    // The shortest way: the room, the answer "да", the button that opens.
    const QStringList choices = fault[QStringLiteral("choices")].toVariant().toStringList();
    EXPECT_EQ(choices.size(), 2) << fault[QStringLiteral("play")].toString().toStdString();
    EXPECT_EQ(fault[QStringLiteral("inputs")].toVariant().toStringList().last(),
              QStringLiteral("да"));
    EXPECT_GT(fault[QStringLiteral("games")].toInt(), 1);

    // The printed command line and the arguments agree, and play replays them.
    QStringList args = fault[QStringLiteral("play_arguments")].toVariant().toStringList();
    EXPECT_TRUE(
        fault[QStringLiteral("play")].toString().startsWith(QStringLiteral("tarvel-cli play ")));
    const CliRun replay = runCli(args);
    const QStringList transcript = lines(replay.out);
    ASSERT_GE(transcript.size(), 2);
    const QString tail
        = transcript.mid(transcript.size() - c.transcriptEnd.count(u'\n') - 1).join(u'\n');
    EXPECT_EQ(tail, c.transcriptEnd) << replay.out.toStdString();
    EXPECT_EQ(transcript.count(QStringLiteral("CHOOSE ") + choices.last()) >= 1, true);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds,
    RandomTestFaults,
    ::testing::Values(
        FaultCase{
            "endless_loop",
            withStart(QStringLiteral(":bad\r\nx=x+1\r\ngoto bad\r\n")),
            "endless-loop",
            11,
            QStringLiteral("ERROR endless loop: 5000 lines ran without a stop (line 11)\nEND")},
        FaultCase{"missing_label",
                  withStart(QStringLiteral(":bad\r\npln Тупик\r\ngoto нигде\r\nend\r\n")),
                  "missing-label",
                  12,
                  QStringLiteral("WARN no label нигде\nBUTTONS 0\nEND")},
        FaultCase{
            "past_last_line",
            withStart(QStringLiteral(":bad\r\npln Обрыв\r\n")),
            "past-last-line",
            11,
            QStringLiteral("ERROR ran past the last line of the quest without end (line 11)\nEND")},
        FaultCase{"bad_expression",
                  withStart(QStringLiteral(":bad\r\nx=(1+2))*3\r\nend\r\n")),
                  "bad-expression",
                  11,
                  QStringLiteral("ERROR bad expression (1+2))*3 (line 11)\nEND")},
        FaultCase{"resource_limit",
                  // A string ten times longer each line: past the limit of
                  // 1048576 characters on the seventh.
                  withStart(QStringLiteral(":bad\r\ns=\"xxxxxxxxxx\"\r\n")
                            + QStringLiteral("s=s+s+s+s+s+s+s+s+s+s\r\n").repeated(6)
                            + QStringLiteral("end\r\n")),
                  "resource-limit",
                  17,
                  QStringLiteral("ERROR a string grew past 1048576 characters (line 17)\nEND")}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

// A corridor of ten rooms, each with one way on and three ways back to the
// start: a random walk almost never gets through, a guided one does.
QString corridor()
{
    QString text = QStringLiteral(":start\r\nbtn c1,Вперёд\r\nbtn start,Стоять\r\nend\r\n");
    for (int i = 1; i <= 10; ++i)
        text += QStringLiteral(":c%1\r\nbtn %2,Вперёд\r\nbtn start,Назад\r\nbtn start,В начало\r\n"
                               "btn start,Домой\r\nend\r\n")
                    .arg(i)
                    .arg(i < 10 ? QStringLiteral("c%1").arg(i + 1) : QStringLiteral("treasure"));
    return text + QStringLiteral(":treasure\r\npln Клад\r\nend\r\n");
}

TEST_F(RandomTestCli, GuidedWalksGetThroughACorridorOfButtons)
{
    const QString path = quest(QStringLiteral("corridor.qst"), corridor());
    const QStringList budget{QStringLiteral("--runs"),
                             QStringLiteral("20"),
                             QStringLiteral("--steps"),
                             QStringLiteral("60")};
    const QJsonObject uniform = report(path, budget, 0);
    EXPECT_TRUE(neverEntered(uniform).contains(QStringLiteral("treasure:65")))
        << QJsonDocument(uniform).toJson().toStdString();
    const QJsonObject guided = report(path, budget + QStringList{QStringLiteral("--guided")}, 0);
    EXPECT_EQ(neverEntered(guided), QStringList());
    const QJsonArray endings = guided[QStringLiteral("endings")].toArray();
    ASSERT_EQ(endings.size(), 1);
    EXPECT_EQ(endings[0][QStringLiteral("location")].toString(), QStringLiteral("treasure"));
    // Most guided games get there, none of the uniform ones did.
    EXPECT_GE(endings[0][QStringLiteral("games")].toInt(), 15);
    EXPECT_TRUE(uniform[QStringLiteral("endings")].toArray().isEmpty());
}

// A map of one location: moves change `x`, three buttons only show a text and
// come back to the same place, and the hidden spot is six moves east. A walk
// that keeps trying the buttons which change nothing wastes its steps there.
QString mapWithIdleButtons()
{
    return QStringLiteral(":start\r\nx=0\r\ngoto hub\r\n"
                          ":hub\r\n"
                          "if x=6 then btn secret,Тайник\r\n"
                          "btn right,Вправо\r\nbtn left,Влево\r\n"
                          "btn look,Осмотреться\r\nbtn listen,Прислушаться\r\nbtn save,Записать\r\n"
                          "end\r\n"
                          ":right\r\nx=x+1\r\ngoto hub\r\n"
                          ":left\r\nif x>0 then x=x-1\r\ngoto hub\r\n"
                          ":look\r\npln Пусто\r\ngoto hub\r\n"
                          ":listen\r\npln Тихо\r\ngoto hub\r\n"
                          ":save\r\ngoto hub\r\n"
                          ":secret\r\npln Клад\r\nend\r\n");
}

TEST_F(RandomTestCli, GuidedWalksLeaveButtonsThatChangeNothingOnAMap)
{
    const QString path = quest(QStringLiteral("map.qst"), mapWithIdleButtons());
    const QStringList budget{QStringLiteral("--runs"),
                             QStringLiteral("40"),
                             QStringLiteral("--steps"),
                             QStringLiteral("60")};
    const auto gamesAtSecret = [](const QJsonObject &report) {
        for (const QJsonValue &ending : report[QStringLiteral("endings")].toArray()) {
            if (ending[QStringLiteral("location")].toString() == QLatin1String("secret"))
                return ending[QStringLiteral("games")].toInt();
        }
        return 0;
    };
    const int uniform = gamesAtSecret(report(path, budget, 0));
    const int guided
        = gamesAtSecret(report(path, budget + QStringList{QStringLiteral("--guided")}, 0));
    // Rare labels alone draw the walk to the idle buttons (their labels are
    // entered less than the moves'), and it finds the spot less often than a
    // uniform walk; learning that they leave the game where it was, it moves.
    EXPECT_GT(uniform, 0);
    EXPECT_GE(guided, 2 * uniform) << "uniform " << uniform << ", guided " << guided;
}

TEST_F(RandomTestCli, SameResultsWhateverTheNumberOfThreads)
{
    // Random numbers, inputs, a fault behind some of them, more games than one
    // batch or one guided round holds.
    const QString path = quest(QStringLiteral("dice.qst"),
                               QStringLiteral(":start\r\n"
                                              "n=rnd6\r\n"
                                              "pln Выпало #n$\r\n"
                                              "if n=6 then btn six,Шесть\r\n"
                                              "btn start,Ещё\r\n"
                                              "btn ask,Спросить\r\n"
                                              "end\r\n"
                                              ":ask\r\n"
                                              "input a\r\n"
                                              "if a=\"1\" then btn start,Верно\r\n"
                                              "if a=\"\" then goto silent\r\n"
                                              "btn start,Назад\r\n"
                                              "end\r\n"
                                              ":six\r\n"
                                              "if rnd3=1 then goto nowhere\r\n"
                                              "btn start,Назад\r\n"
                                              "end\r\n"
                                              ":silent\r\n"
                                              "pln Молчание\r\n"));
    for (const QStringList &mode : {QStringList(), QStringList{QStringLiteral("--guided")}}) {
        QList<QByteArray> outputs;
        for (const char *jobs : {"1", "2", "3"}) {
            const CliRun run = runCli(QStringList{QStringLiteral("randomtest"),
                                                  path,
                                                  QStringLiteral("--runs"),
                                                  QStringLiteral("300"),
                                                  QStringLiteral("--steps"),
                                                  QStringLiteral("40"),
                                                  QStringLiteral("--seed"),
                                                  QStringLiteral("77"),
                                                  QStringLiteral("--jobs"),
                                                  QLatin1String(jobs),
                                                  QStringLiteral("--format"),
                                                  QStringLiteral("json")}
                                      + mode);
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            outputs.append(run.out);
        }
        EXPECT_EQ(outputs[0].toStdString(), outputs[1].toStdString())
            << mode.join(u' ').toStdString();
        EXPECT_EQ(outputs[0].toStdString(), outputs[2].toStdString())
            << mode.join(u' ').toStdString();
        // Two faults found: the missing label and running off the end.
        const QJsonArray faults
            = QJsonDocument::fromJson(outputs[0]).object()[QStringLiteral("faults")].toArray();
        EXPECT_EQ(faults.size(), 2) << outputs[0].toStdString();
    }
}

TEST_F(RandomTestCli, SavesEachReproducerAsAWalk)
{
    const QString path = quest(QStringLiteral("walks.qst"),
                               QStringLiteral(":start\r\n"
                                              "btn a,А\r\n"
                                              "btn b,Б\r\n"
                                              "end\r\n"
                                              ":a\r\n"
                                              "anykey k\r\n"
                                              "[[Дальше|b]]\r\n"
                                              "btn start,Назад\r\n"
                                              "end\r\n"
                                              ":b\r\n"
                                              "goto nowhere\r\n"
                                              "x=1)\r\n"
                                              "end\r\n"));
    const QString walks = dir.filePath(QStringLiteral("walks/new"));
    const CliRun run = runCli({QStringLiteral("randomtest"),
                               path,
                               QStringLiteral("--runs"),
                               QStringLiteral("30"),
                               QStringLiteral("--save-walks"),
                               walks});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList files
        = QDir(walks).entryList({QStringLiteral("*.walk")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files,
              (QStringList{QStringLiteral("01-missing-label-line11.walk"),
                           QStringLiteral("02-bad-expression-line12.walk")}));
    for (const QString &name : files) {
        QFile file(QDir(walks).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList walk = lines(file.readAll());
        // Comments, the seed, then moves; the shortest way is one button.
        const QStringList moves = walk.filter(QRegularExpression(QStringLiteral("^[^#]")));
        ASSERT_EQ(moves.size(), 2) << walk.join(u'\n').toStdString();
        EXPECT_TRUE(moves[0].startsWith(QStringLiteral("seed "))) << moves[0].toStdString();
        EXPECT_EQ(moves[1], QStringLiteral("choose #2"));
        EXPECT_TRUE(walk.last().startsWith(QStringLiteral("# то же без окна: tarvel-cli play ")));
    }
}

TEST_F(RandomTestCli, BadUsage)
{
    const QString path = quest(QStringLiteral("q.qst"), QStringLiteral(":start\r\nend\r\n"));
    expectBadUsage({
        {QStringLiteral("randomtest")},
        {QStringLiteral("randomtest"), path, QStringLiteral("--runs"), QStringLiteral("0")},
        {QStringLiteral("randomtest"), path, QStringLiteral("--runs")},
        {QStringLiteral("randomtest"), path, QStringLiteral("--steps"), QStringLiteral("-1")},
        {QStringLiteral("randomtest"), path, QStringLiteral("--jobs"), QStringLiteral("x")},
        {QStringLiteral("randomtest"), path, QStringLiteral("--mode"), QStringLiteral("qsp")},
        {QStringLiteral("randomtest"), path, QStringLiteral("--format"), QStringLiteral("xml")},
        {QStringLiteral("randomtest"), path, QStringLiteral("--guided=1")},
        {QStringLiteral("randomtest"), path, QStringLiteral("--fast")},
        {QStringLiteral("randomtest"), path, path},
        {QStringLiteral("randomtest"), path, QStringLiteral("--coverage=")},
        {QStringLiteral("randomtest"), dir.filePath(QStringLiteral("missing.qst"))},
    });
}

// --coverage writes how many games ran each command line, one `LINE COUNT` a
// line; read back, the counts are those the quest's shape forces, and they are
// the same whatever the number of threads.
TEST_F(RandomTestCli, CoverageFileCountsTheGamesOfEachCommandLine)
{
    const QString path = quest(QStringLiteral("cover.qst"),
                               QStringLiteral(":start\r\n"                  // 1
                                              "pln Начало\r\n"              // 2
                                              "btn a,Налево\r\n"            // 3
                                              "btn b,Направо\r\n"           // 4
                                              "end\r\n"                     // 5
                                              ":a\r\n"                      // 6
                                              "if 1=0 then pln никогда\r\n" // 7
                                              "quit\r\n"                    // 8
                                              ":b\r\n"                      // 9
                                              "quit\r\n"                    // 10
                                              ":never\r\n"                  // 11
                                              "pln нет\r\n"                 // 12
                                              "end\r\n"));                  // 13
    QByteArray written[2];
    for (int i = 0; i < 2; ++i) {
        const QString file = dir.filePath(QStringLiteral("cover%1.txt").arg(i));
        const CliRun run = runCli({QStringLiteral("randomtest"),
                                   path,
                                   QStringLiteral("--runs"),
                                   QStringLiteral("40"),
                                   QStringLiteral("--jobs"),
                                   i == 0 ? QStringLiteral("1") : QStringLiteral("3"),
                                   QStringLiteral("--coverage"),
                                   file});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        written[i] = in.readAll();
    }
    EXPECT_EQ(written[0], written[1]);

    QMap<int, int> games;
    for (const QByteArray &line : written[0].split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        ASSERT_EQ(fields.size(), 2) << line.toStdString();
        games.insert(fields[0].toInt(), fields[1].toInt());
    }
    EXPECT_EQ(games.keys(), (QList<int>{2, 3, 4, 5, 7, 8, 10, 12, 13}));
    for (int line : {2, 3, 4, 5})
        EXPECT_EQ(games[line], 40) << line;
    EXPECT_GT(games[7], 0);
    EXPECT_GT(games[10], 0);
    EXPECT_EQ(games[7], games[8]);
    EXPECT_EQ(games[7] + games[10], 40);
    EXPECT_EQ(games[12], 0);
    EXPECT_EQ(games[13], 0);
}

} // namespace
