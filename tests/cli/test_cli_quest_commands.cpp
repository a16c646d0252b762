// tarvel-cli's commands that read a quest, run as a real process: `check` with
// its exit codes, text and JSON; `labels` and `inventory` printing what the
// panels list; `report` printing what F1 shows; `graph` read back by Graphviz.
#include "CliRun.h"
#include "RealQuests.h"
#include "analysis/QuestReport.h"
#include "core/Text.h"
#include "panels/InventoryScan.h"
#include "panels/LabelScan.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class QuestCommands : public CliQuestTest
{
protected:
    // A quest with one error, one warning and one hint, LF line ends.
    QString faulty()
    {
        return quest(
            u"плохой.qst"_s,
            u":начало\nbtn зал, В зал\nbtn погреб, Вниз\n:зал\npln Зал\ninv- Ключ\nend\n"_s);
    }
    // A quest with a hint only (an item only shown), CR LF line ends.
    QString warned() { return quest(u"warned.qst"_s, u":s\r\ninv+ Камень\r\nend\r\n"_s); }
    QString clean() { return quest(u"clean.qst"_s, u":s\r\nbtn s, Снова\r\nend\r\n"_s); }
};

TEST_F(QuestCommands, CheckPrintsFindingsInTheFormEditorsParse)
{
    const QString bad = faulty();
    const CliRun run = runCli({u"check"_s, bad});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(
        lines(run.out),
        (QStringList{bad + u":3:5: ошибка: кнопка ведёт на метку «погреб», а такой метки нет"_s,
                     bad
                         + u":6:6: предупреждение: предмет «Ключ» забирают, но ни одна команда "
                           u"inv+ его не даёт"_s,
                     bad
                         + u":3:1: подсказка: локация «начало» предлагает выбор, но не кончается "
                           u"end: игра не остановится и пойдёт дальше, в локацию «зал»"_s}));
}

TEST_F(QuestCommands, CheckExitsWithOneOnlyForErrors)
{
    const CliRun ok = runCli({u"check"_s, clean()});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_TRUE(ok.out.isEmpty()) << ok.out.toStdString();

    const CliRun warnings = runCli({u"check"_s, warned()});
    EXPECT_EQ(warnings.exitCode, 0);
    EXPECT_EQ(lines(warnings.out).size(), 1);

    // Several quests: each one's findings under its own name.
    const CliRun both = runCli({u"check"_s, clean(), faulty(), warned()});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_EQ(lines(both.out).size(), 4);
}

TEST_F(QuestCommands, CheckGoesOnPastAnUnreadableFileAndExitsWithTwo)
{
    const QString missing = dir.filePath(u"нет.qst"_s);
    const CliRun run = runCli({u"check"_s, faulty(), missing, dir.path()});
    EXPECT_EQ(run.exitCode, 2);
    // The readable quest is checked; nothing is printed for the others.
    EXPECT_EQ(lines(run.out).size(), 3);
    EXPECT_FALSE(run.out.contains(missing.toUtf8()));
    EXPECT_EQ(
        lines(run.err),
        (QStringList{u"tarvel-cli check: не удаётся прочитать файл \"%1\""_s.arg(missing),
                     u"tarvel-cli check: не удаётся прочитать файл \"%1\""_s.arg(dir.path())}));
}

TEST_F(QuestCommands, CheckAsJsonParsesBack)
{
    const QString bad = faulty();
    for (const QStringList &arguments : {QStringList{u"check"_s, u"--format"_s, u"json"_s, bad},
                                         QStringList{u"check"_s, bad, u"--format=json"_s}}) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 1);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
        const QJsonArray findings = doc.array();
        ASSERT_EQ(findings.size(), 3);
        const QJsonObject first = findings[0].toObject();
        EXPECT_EQ(first[u"file"_s].toString(), bad);
        EXPECT_EQ(first[u"line"_s].toInt(), 3);
        EXPECT_EQ(first[u"column"_s].toInt(), 5);
        EXPECT_EQ(first[u"length"_s].toInt(), 6);
        EXPECT_EQ(first[u"severity"_s].toString(), u"error"_s);
        EXPECT_EQ(first[u"kind"_s].toString(), u"missing-label"_s);
        EXPECT_EQ(first[u"message"_s].toString(),
                  u"кнопка ведёт на метку «погреб», а такой метки нет"_s);
        EXPECT_EQ(findings[1].toObject()[u"severity"_s].toString(), u"warning"_s);
        EXPECT_EQ(findings[2].toObject()[u"severity"_s].toString(), u"hint"_s);
    }
    // A finding with more to say carries why.
    const CliRun island = runCli({u"check"_s,
                                  u"--format=json"_s,
                                  quest(u"island.qst"_s, u":s\r\nend\r\n:остров\r\nend\r\n"_s)});
    const QJsonObject lost = QJsonDocument::fromJson(island.out).array()[0].toObject();
    EXPECT_EQ(lost[u"kind"_s].toString(), u"unreachable-location"_s);
    EXPECT_EQ(lost[u"why"_s].toString(), u"ни один путь от начала квеста сюда не ведёт"_s);
    EXPECT_FALSE(QJsonDocument::fromJson(runCli({u"check"_s, u"--format=json"_s, bad}).out)
                     .array()[0]
                     .toObject()
                     .contains(u"why"_s));
    // A clean quest gives an empty array, still JSON.
    const CliRun none = runCli({u"check"_s, u"--format=json"_s, clean()});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(QJsonDocument::fromJson(none.out).isArray());
    EXPECT_TRUE(QJsonDocument::fromJson(none.out).array().isEmpty());
}

TEST_F(QuestCommands, LabelsAndInventoryPrintWhatThePanelsList)
{
    const QString path = quest(u"panels.qst"_s,
                               u":b\r\n  :Зал  \r\n\t:скрыта\r\n:A\r\ninv+ меч\r\nINV+ 2, Меч\r\n"
                               u"inv+ щит & pln\r\n; inv+ нож\r\n"_s);
    const CliRun labels = runCli({u"labels"_s, path});
    EXPECT_EQ(labels.exitCode, 0);
    EXPECT_EQ(lines(labels.out), (QStringList{u":b"_s, u":Зал"_s, u":A"_s}));
    const CliRun sorted = runCli({u"labels"_s, u"--sort"_s, path});
    EXPECT_EQ(lines(sorted.out), (QStringList{u":A"_s, u":b"_s, u":Зал"_s}));
    const CliRun labelsJson = runCli({u"labels"_s, path, u"--format"_s, u"json"_s});
    EXPECT_EQ(QJsonDocument::fromJson(labelsJson.out).array(),
              QJsonArray({u":b"_s, u":Зал"_s, u":A"_s}));

    const CliRun items = runCli({u"inventory"_s, path});
    EXPECT_EQ(items.exitCode, 0);
    EXPECT_EQ(lines(items.out), (QStringList{u"меч"_s, u"нож"_s, u"щит"_s}));
    const CliRun itemsJson = runCli({u"inventory"_s, u"--format=json"_s, path});
    EXPECT_EQ(QJsonDocument::fromJson(itemsJson.out).array(),
              QJsonArray({u"меч"_s, u"нож"_s, u"щит"_s}));
}

TEST_F(QuestCommands, RealQuestsGiveThePanelsAndTheReportOfTheEditor)
{
    // The same functions the panels and F1 call, on the text as the editor
    // holds it (CR LF whatever the file has).
    TARVEL_GTEST_NEEDS_SHARED(realQuestsMissing());
    for (const QString &name : {u"grunk_and_cheese.qst"_s, u"support.qst"_s}) {
        const QString path = realQuestPath(name);
        const QString text = realQuestText(name);
        EXPECT_EQ(lines(runCli({u"labels"_s, path}).out), labelEntries(text)) << name.toStdString();
        EXPECT_EQ(lines(runCli({u"inventory"_s, path}).out), inventoryItems(text))
            << name.toStdString();
        const CliRun report = runCli({u"report"_s, path});
        EXPECT_EQ(report.exitCode, 0);
        const QString expected = QuestReport::AnalyzeQuest(text, QFileInfo(path).absoluteFilePath())
                                     ->replace(u"\r\n"_s, u"\n"_s);
        EXPECT_EQ(QString::fromUtf8(report.out), expected + u'\n') << name.toStdString();
    }
}

TEST_F(QuestCommands, ReportOfAnEmptyQuestSaysSoOnStderr)
{
    const CliRun run = runCli({u"report"_s, quest(u"empty.qst"_s, QString())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(run.err).startsWith(u"Тут совсем пусто!"_s));
}

TEST_F(QuestCommands, GraphDrawsLocationsAndJumps)
{
    const QString path = quest(u"map.qst"_s,
                               u":Start\r\nbtn hall, В \"зал\"\r\ngoto hall\r\nproc sub\r\n"
                               u"btn nowhere, Никуда\r\ngoto room#n$\r\n:hall\r\npln\r\n"
                               u":sub\r\nend\r\n"_s);
    const CliRun run = runCli({u"graph"_s, path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(
        lines(run.out),
        (QStringList{u"digraph \"map\" {"_s,
                     u"    node [shape=box, style=rounded];"_s,
                     u"    L0 [label=\"Start\", peripheries=2];"_s,
                     u"    L1 [label=\"hall\"];"_s,
                     u"    L2 [label=\"sub\"];"_s,
                     u"    X0 [label=\"nowhere\", color=red, fontcolor=red];"_s,
                     u"    X1 [label=\"room#n$\", style=dashed, color=gray, fontcolor=gray];"_s,
                     u"    L0 -> L1 [label=\"В \\\"зал\\\"\"];"_s,
                     u"    L0 -> L1 [style=dashed];"_s,
                     u"    L0 -> L2 [style=dashed, label=\"proc\"];"_s,
                     u"    L0 -> X0 [label=\"Никуда\", color=red, fontcolor=red];"_s,
                     u"    L0 -> X1 [style=dashed, color=gray];"_s,
                     u"    L1 -> L2 [style=dotted];"_s,
                     u"}"_s}));
}

// Runs a Graphviz program on `input`; its standard output, or nothing when it fails.
std::optional<QByteArray>
graphviz(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    const CliRun run = runProcess(program, arguments, input);
    if (run.exitCode != 0)
        return std::nullopt;
    return run.out;
}

TEST_F(QuestCommands, GraphvizReadsTheGraphOfEveryRealQuest)
{
    const QString dot = QStandardPaths::findExecutable(u"dot"_s);
    const QString gc = QStandardPaths::findExecutable(u"gc"_s);
    if (dot.isEmpty() || gc.isEmpty())
        GTEST_SKIP() << "Graphviz (dot, gc) is not installed";
    TARVEL_GTEST_NEEDS_SHARED(realQuestsMissing());
    const QStringList names = realQuestFiles();
    if (names.isEmpty())
        GTEST_SKIP() << "no real quests at " TARVEL_QUESTS_DIR;
    ASSERT_EQ(names.size(), 7);
    const QRegularExpression node(u"^    \\w+ \\[label="_s, QRegularExpression::MultilineOption);
    for (const QString &name : names) {
        const CliRun graph = runCli({u"graph"_s, realQuestPath(name)});
        ASSERT_EQ(graph.exitCode, 0) << name.toStdString();
        const QString written = QString::fromUtf8(graph.out);
        const qsizetype nodes = written.count(node);
        const qsizetype edges = written.count(u" -> "_s);

        // Graphviz reads every node and edge written.
        const std::optional<QByteArray> counts = graphviz(gc, {u"-n"_s, u"-e"_s}, graph.out);
        ASSERT_TRUE(counts) << name.toStdString();
        const QStringList numbers = QString::fromUtf8(*counts).simplified().split(u' ').mid(0, 2);
        EXPECT_EQ(numbers, (QStringList{QString::number(nodes), QString::number(edges)}))
            << name.toStdString();

        // And draws it. (Laying out the largest one, 739 locations with 1425
        // jumps, takes dot about a minute: that one is only read.)
        if (nodes > 500)
            continue;
        const std::optional<QByteArray> plain = graphviz(dot, {u"-Tplain"_s}, graph.out);
        ASSERT_TRUE(plain) << name.toStdString();
        EXPECT_EQ(plain->count("\nnode "), nodes) << name.toStdString();
        EXPECT_EQ(plain->count("\nedge "), edges) << name.toStdString();
    }
}

TEST_F(QuestCommands, GraphShowsControlCharactersAsSignsGraphvizReads)
{
    const QString dot = QStandardPaths::findExecutable(u"dot"_s);
    if (dot.isEmpty())
        GTEST_SKIP() << "Graphviz (dot) is not installed";
    // A NUL, an escape and a bell in a label and a caption.
    const QString path
        = quest(u"controls.qst"_s,
                u":a"_s + QChar(0) + u"b\r\nbtn a"_s + QChar(0) + u"b, go\x1B\x07\r\nend\r\n"_s);
    const CliRun graph = runCli({u"graph"_s, path});
    ASSERT_EQ(graph.exitCode, 0);
    EXPECT_FALSE(graph.out.contains('\0'));
    const CliRun canon = runProcess(dot, {u"-Tcanon"_s}, graph.out);
    ASSERT_EQ(canon.exitCode, 0) << canon.err.toStdString();
    const QString read = QString::fromUtf8(canon.out);
    // Quoted or not, as dot chooses for the locale.
    EXPECT_TRUE(read.contains(QRegularExpression(u"label=\"?a\u2400b\"?[,\\]]"_s)))
        << read.toStdString();
    EXPECT_TRUE(read.contains(QRegularExpression(u"label=\"?go\u241B\u2407\"?[,\\]]"_s)))
        << read.toStdString();
}

TEST_F(QuestCommands, AFileTooLargeIsRefusedWithExitTwo)
{
    const QString huge = dir.filePath(u"huge.qst"_s);
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(3) << 30)); // 3 GB, sparse
    file.close();
    for (const QString &command : {u"check"_s, u"graph"_s, u"play"_s}) {
        const CliRun run = runCli({command, huge});
        EXPECT_EQ(run.exitCode, 2) << command.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.err),
                  u"tarvel-cli "_s + command + u": Файл "_s + huge
                      + u" слишком велик: Tarvel открывает файлы не больше 1 ГБ (1073741824 "
                        u"байт).\n"_s)
            << command.toStdString();
    }
}

TEST_F(QuestCommands, AWindows1251FileNameOpens)
{
    // "квест.qst" in Windows-1251 bytes, as old archives unpack it.
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xEA\xE2\xE5\xF1\xF2.qst";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray text = Cp1251::encode(u":начало\r\nbtn зал, В зал\r\nend\r\n"_s);
    ASSERT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
    ::close(fd);
    // Handed over as those very bytes, through the shell's printf (QProcess
    // would send the UTF-8 of a string).
    QByteArray octal;
    for (const char c : name) {
        if (uchar(c) < 0x80 && c != '\\')
            octal += c;
        else
            octal += "\\0" + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
    }
    QProcess process;
    process.setProgram(u"/bin/sh"_s);
    process.setArguments({u"-c"_s,
                          u"exec \"$0\" check \"$(printf '%b' \"$1\")\""_s,
                          QStringLiteral(TARVEL_CLI),
                          QString::fromLatin1(octal)});
    process.start();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1); // the missing label is found: the file was read
    const QByteArray out = process.readAllStandardOutput();
    EXPECT_TRUE(out.startsWith(name + ":2:5: ошибка")) << out.toStdString();
}

TEST_F(QuestCommands, BadUsageExitsWithTwoAndSaysWhyOnStderr)
{
    const QString ok = clean();
    const QList<QStringList> cases{
        {u"check"_s},
        {u"check"_s, ok, u"--format"_s},
        {u"check"_s, ok, u"--format=xml"_s},
        {u"check"_s, ok, u"--sort"_s},
        {u"labels"_s},
        {u"labels"_s, ok, ok},
        {u"labels"_s, ok, u"--frobnicate"_s},
        {u"inventory"_s, ok, u"--sort"_s},
        {u"report"_s, ok, u"--format=json"_s},
        {u"graph"_s},
        {u"graph"_s, dir.filePath(u"missing.qst"_s)},
        {u"labels"_s, dir.path()},
    };
    expectBadUsage(cases);
}

TEST_F(QuestCommands, HelpNamesEveryCommand)
{
    const CliRun help = runCli({u"--help"_s});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *command : {"check", "labels", "inventory", "report", "graph", "play"})
        EXPECT_TRUE(help.out.contains(QByteArray("\n  ") + command)) << command;
    for (const char *command : {"check", "labels", "inventory", "report", "graph"}) {
        const CliRun own = runCli({QString::fromLatin1(command), u"--help"_s});
        EXPECT_EQ(own.exitCode, 0) << command;
        EXPECT_TRUE(own.out.startsWith(QByteArray("Использование: tarvel-cli ") + command))
            << command;
    }
    EXPECT_TRUE(runCli({u"check"_s, u"--help"_s}).out.contains("--format json"));
}

} // namespace
