// Every example of the built-in guide to URQ (data/reference/urq.md) played by
// `tarvel-cli play`, a real process: the protocol written under each example
// must be what the player prints, so the guide cannot drift from the player.
#include "CliRun.h"
#include "PrintQString.h"
#include "urq/UrqReference.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// One example: a quest in a "```urq" block (with choices=... and inputs=...
// after the word when the walk needs them) and the "```transcript" block after it.
struct GuideExample
{
    int line = 0; // of the quest's opening fence, 1-based
    QString quest;
    QStringList arguments; // for `tarvel-cli play`, after the quest
    QStringList transcript;
};

QString guideText()
{
    QFile file(QStringLiteral(TARVEL_SOURCE_DIR "/data/reference/urq.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<GuideExample> guideExamples(const QString &guide)
{
    const QStringList lines = guide.split(u'\n');
    QList<GuideExample> examples;
    // The lines of the fenced block opening at `i`, and the index behind it.
    const auto block = [&lines](qsizetype &i) {
        QStringList body;
        for (++i; i < lines.size() && lines[i] != QLatin1String("```"); ++i)
            body.append(lines[i]);
        ++i;
        return body;
    };
    for (qsizetype i = 0; i < lines.size();) {
        if (!lines[i].startsWith(QLatin1String("```urq"))) {
            ++i;
            continue;
        }
        GuideExample example;
        example.line = int(i) + 1;
        for (const QString &option : lines[i].sliced(6).split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype equals = option.indexOf(u'=');
            example.arguments << u"--"_qs + option.first(equals) << option.sliced(equals + 1);
        }
        example.quest = block(i).join(QLatin1String("\r\n")) + QLatin1String("\r\n");
        while (i < lines.size() && lines[i].trimmed().isEmpty())
            ++i;
        if (i < lines.size() && lines[i] == QLatin1String("```transcript"))
            example.transcript = block(i);
        examples.append(example);
    }
    return examples;
}

} // namespace

TEST(GuideExamples, EachPlaysAsWrittenBesideIt)
{
    const QString guide = guideText();
    ASSERT_FALSE(guide.isEmpty()) << "data/reference/urq.md is missing";
    const QList<GuideExample> examples = guideExamples(guide);
    // A first quest, links, inventory, input, expressions, substitutions, a
    // limit of the player and a dialect.
    ASSERT_GE(examples.size(), 8);
    QTemporaryDir dir;
    for (const GuideExample &example : examples) {
        SCOPED_TRACE("the example at line " + std::to_string(example.line));
        ASSERT_FALSE(example.transcript.isEmpty()) << "no transcript block follows it";
        const QString path = writeQuest(dir, u"example%1.qst"_qs.arg(example.line), example.quest);
        const CliRun run = runCli(QStringList{u"play"_qs, path} + example.arguments);
        EXPECT_TRUE(run.err.isEmpty() || run.exitCode == 1) << run.err.toStdString();
        EXPECT_EQ(lines(run.out), example.transcript);
    }
}

TEST(GuideExamples, TheGuideNamesEveryOperatorOfTheHoverTable)
{
    const QString guide = guideText();
    ASSERT_FALSE(guide.isEmpty());
    for (const UrqReferenceEntry &entry : urqReference()) {
        if (entry.kind != UrqReferenceEntry::Kind::Operator)
            continue;
        EXPECT_TRUE(guide.contains(u"| `"_qs + entry.word + u'`')
                    || guide.contains(u", `"_qs + entry.word + u"` |"_qs))
            << entry.word.toStdString() << " is not in the guide's table of operators";
    }
}
