// The widget-free player parts that the rule quests do not show on their own:
// number forms, the random generator, how loaded lines map back to the text,
// and the engine's entry points for a window (start at a location, links by
// number, the screen as HTML).
#include "core/Cp1251.h"
#include "player/Mulberry32.h"
#include "player/Transcript.h"
#include "player/UrqEngine.h"
#include "urq/QuestScript.h"
#include "urq/UrqText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(UrqNumbers, DisplayAndPlainForms)
{
    const struct
    {
        double value;
        const char *display;
        const char *plain;
    } cases[] = {
        {7, "7", "7"},
        {-3, "-3", "-3"},
        {2.5, "2.50", "2.5"},
        {1.0 / 3, "0.33", "0.3333333333333333"},
        {0.125, "0.13", "0.125"},
        {-0.125, "-0.13", "-0.125"},
        {0.375, "0.38", "0.375"},
        {1.005, "1.00", "1.005"},
        {2.675, "2.67", "2.675"},
        {9.995, "9.99", "9.995"},
        {99.999, "100.00", "99.999"},
        {-0.001, "-0.00", "-0.001"},
        {1e21, "1e+21", "1e+21"},
        {123456789012345680000.0, "123456789012345680000", "123456789012345680000"},
        {1e-7, "0.00", "1e-7"},
        {0.000001, "0.00", "0.000001"},
        {1.5e300, "1.5e+300", "1.5e+300"},
        {INFINITY, "Infinity", "Infinity"},
        {-INFINITY, "-Infinity", "-Infinity"},
        {NAN, "NaN", "NaN"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UrqText::displayNumber(c.value).toStdString(), c.display) << c.value;
        EXPECT_EQ(UrqText::numberToString(c.value).toStdString(), c.plain) << c.value;
    }
}

TEST(UrqNumbers, ReadingText)
{
    const struct
    {
        const char *text;
        double number;   // as a whole string (NaN: not a number)
        double intStart; // the integer at its start
    } cases[] = {
        {"", 0, NAN},
        {"  42  ", 42, 42},
        {"-2.7", -2.7, -2},
        {"+5", 5, 5},
        {".5", 0.5, NAN},
        {"5.", 5, 5},
        {"1e3", 1000, 1},
        {"1e", NAN, 1},
        {"0x1A", 26, 0},
        {"0b101", 5, 0},
        {"-0x1A", NAN, -0},
        {"Infinity", INFINITY, NAN},
        {"1,5", NAN, 1},
        {"abc", NAN, NAN},
        {"3 apples", NAN, 3},
        {"1e999", INFINITY, 1},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const double number = UrqText::toNumber(text);
        const double start = UrqText::parseIntPrefix(text);
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(number)) << c.text;
        else
            EXPECT_EQ(number, c.number) << c.text;
        if (std::isnan(c.intStart))
            EXPECT_TRUE(std::isnan(start)) << c.text;
        else
            EXPECT_EQ(start, c.intStart) << c.text;
    }
}

TEST(Mulberry32, GivesTheKnownSequences)
{
    const struct
    {
        qint64 seed;
        std::vector<double> first;
    } cases[] = {
        {1, {0.627074, 0.002736, 0.527447, 0.981051, 0.968378}},
        {2, {0.734251, 0.324998, 0.285296}},
        {3, {0.720227, 0.038662, 0.456192}},
    };
    for (const auto &c : cases) {
        Mulberry32 random(c.seed);
        for (double expected : c.first)
            EXPECT_NEAR(random.next(), expected, 5e-7) << "seed " << c.seed;
    }
    // A negative seed wraps modulo 2^32.
    Mulberry32 wrapped(-1);
    Mulberry32 same(4294967295LL);
    EXPECT_EQ(wrapped.next(), same.next());
}

TEST(QuestScriptLoading, LinesRememberWhereTheyStartInTheText)
{
    const QuestScript script = QuestScript::load(
        QStringLiteral("\r\n\r\n:start\r\n/* two\r\nlines */ pln after comment\r\n\r\n   \t\r\n"
                       "pln joined\r\n_ here\r\n:second ; comment\r\nend"));
    ASSERT_EQ(script.lineCount(), 6);
    const QStringList lines{QStringLiteral(":start"),
                            QStringLiteral("pln after comment"),
                            QStringLiteral("pln joined here"),
                            QString(),
                            QStringLiteral(":second ; comment"),
                            QStringLiteral("end")};
    // A command after a block comment is found on the line where it stands.
    const QList<int> sourceLines{3, 5, 8, 9, 10, 11};
    for (int i = 0; i < script.lineCount(); ++i) {
        EXPECT_EQ(script.line(i), lines[i]) << i;
        EXPECT_EQ(script.sourceLine(i), sourceLines[i]) << i;
    }
    EXPECT_EQ(script.labelNames(),
              (QList<QString>{QStringLiteral("start"), QStringLiteral("second")}));
    EXPECT_EQ(script.labelLine(QStringLiteral("second")), 4);
    // The location holding a line of the text: the last label at or above it.
    EXPECT_EQ(script.labelLineAtSource(1), -1);
    EXPECT_EQ(script.labelLineAtSource(3), 0);
    EXPECT_EQ(script.labelLineAtSource(9), 0);
    EXPECT_EQ(script.labelLineAtSource(10), 4);
    EXPECT_EQ(script.labelLineAtSource(99), 4);
}

TEST(QuestScriptLoading, EveryCharacterOfALineLeadsBackToItsPlaceInTheText)
{
    // Block comments inside and across lines, indentation, a continuation line
    // and a line separator: each character of a loaded line still names the
    // character of the text it came from.
    const QString text = QStringLiteral("\r\n  pln a /* x */b /* y\r\n */c\r\n\tgoto x\r\n_y"
                                        "\r\n_ /*q*/z\r\np 1")
                         + QChar(0x2028) + QStringLiteral("  p 2");
    const QuestScript script = QuestScript::load(text);
    ASSERT_EQ(script.lineCount(), 5);
    EXPECT_EQ(script.line(0), QStringLiteral("pln a b c"));
    EXPECT_EQ(script.line(1), QStringLiteral("goto xy z"));
    EXPECT_EQ(script.line(2), QString());
    EXPECT_EQ(script.sourceOffset(2, 0), -1);
    EXPECT_EQ(script.line(4), QStringLiteral("p 1") + QChar(0x2028) + QStringLiteral("p 2"));
    for (int i : {0, 1, 4}) {
        const QString &line = script.line(i);
        for (qsizetype pos = 0; pos < line.size(); ++pos) {
            const qsizetype at = script.sourceOffset(i, pos);
            ASSERT_GE(at, 0) << i << ":" << pos;
            ASSERT_LT(at, text.size()) << i << ":" << pos;
            EXPECT_EQ(text[at], line[pos]) << i << ":" << pos;
        }
    }
    // The letters after each comment, and the joined pieces.
    EXPECT_EQ(script.sourceOffset(0, 6), text.indexOf(u'b'));
    EXPECT_EQ(script.sourceOffset(0, 8), text.indexOf(u'c'));
    EXPECT_EQ(script.sourceOffset(1, 6), text.indexOf(QLatin1String("_y")) + 1);
    EXPECT_EQ(script.sourceOffset(1, 8), text.indexOf(u'z'));
    EXPECT_EQ(script.sourceOffset(4, 4), text.indexOf(QLatin1String("p 2")));
    // Past the end of a line counts on from its last piece.
    EXPECT_EQ(script.sourceOffset(0, 9), text.indexOf(u'c') + 1);
}

TEST(QuestScriptLoading, BytesOfTheFileAsThePlayerReadsThem)
{
    // 0x98 (no letter in Windows-1251) reads as NUL; a UTF-8 byte-order mark is
    // three letters in front of the first line, which then is no label.
    const QuestScript script = QuestScript::load(
        Cp1251::decode(QByteArray("\xEF\xBB\xBF:start\npln a\x98z\n:next\nend\n")));
    EXPECT_EQ(script.line(0), QStringLiteral("п»ї:start"));
    EXPECT_EQ(script.line(1), QStringLiteral("pln a") + QChar(0) + QStringLiteral("z"));
    EXPECT_EQ(script.labelNames(), QList<QString>{QStringLiteral("next")});
}

TEST(UrqEngineForAWindow, StartsAtALocationAndFollowsLinksByNumber)
{
    const QuestScript script = QuestScript::load(
        QStringLiteral(":start\ngold = 5\npln start\nend\n:cave\np In #current_loc$ gold=#gold$: "
                       "[[back|start]] or [[shout|pln Echo!]]\npln\nend\n"));
    UrqEngine engine(script);
    engine.startAt(script.labelLine(QStringLiteral("cave")));
    ASSERT_TRUE(engine.advance());
    EXPECT_EQ(
        engine.screenHtml(),
        QStringLiteral("In cave gold=0: <a data-action=\"0\" class=\"button\" href=\"#\">back</a> "
                       "or <a data-action=\"1\" class=\"button\" href=\"#\">shout</a><br>"));
    EXPECT_EQ(engine.report().links,
              (QStringList{QStringLiteral("back"), QStringLiteral("shout")}));

    EXPECT_FALSE(engine.clickLinkNumber(7));
    ASSERT_TRUE(engine.clickLinkNumber(1));
    ASSERT_TRUE(engine.advance());
    EXPECT_TRUE(engine.screenHtml().endsWith(QStringLiteral("Echo!<br>")));
    EXPECT_EQ(engine.report().links, QStringList{QStringLiteral("back")});
    EXPECT_FALSE(engine.clickLinkNumber(1)); // a clicked code link is dead

    ASSERT_TRUE(engine.clickLinkNumber(0));
    ASSERT_TRUE(engine.advance());
    EXPECT_EQ(engine.screenHtml(), QStringLiteral("start<br>"));
    EXPECT_EQ(engine.variable(QStringLiteral("gold")).displayText(), QStringLiteral("5"));
    EXPECT_EQ(engine.variable(QStringLiteral("previous_loc")).displayText(),
              QStringLiteral("cave"));
}

TEST(UrqEngineForAWindow, OnlyThePlayersOwnLinkAnchorsBecomeUrqLinks)
{
    const struct
    {
        const char *html;
        const char *shown;
    } cases[] = {
        {"a <a data-action=\"12\" class=\"button\" href=\"#\">go</a> b",
         "a <a href=\"urq:12\">go</a> b"},
        {"<a data-action=\"0\" class=\"button\" href=\"#\">x</a><a data-action=\"1\" "
         "class=\"button\" href=\"#\">y</a>",
         "<a href=\"urq:0\">x</a><a href=\"urq:1\">y</a>"},
        // Anything else that looks like one stays as written.
        {"<a data-action=\"\" class=\"button\" href=\"#\">x</a>",
         "<a data-action=\"\" class=\"button\" href=\"#\">x</a>"},
        {"<a data-action=\"4x\" class=\"button\" href=\"#\">x</a>",
         "<a data-action=\"4x\" class=\"button\" href=\"#\">x</a>"},
        {"<a data-action=\"4\" class=\"link\" href=\"#\">x</a>",
         "<a data-action=\"4\" class=\"link\" href=\"#\">x</a>"},
        {"<a href=\"http://example.org\">e</a>", "<a href=\"http://example.org\">e</a>"},
        {"<a data-action=\"<a data-action=\"5\" class=\"button\" href=\"#\">z</a>",
         "<a data-action=\"<a href=\"urq:5\">z</a>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UrqEngine::withUrqLinks(QString::fromUtf8(c.html)), QString::fromUtf8(c.shown))
            << c.html;
    }
}

TEST(UrqEngineForAWindow, RunsInSlicesWithoutLosingItsPlace)
{
    const QuestScript script = QuestScript::load(
        QStringLiteral(":a\nn = n + 1\nif n < 1000 then goto a\npln #n$\nend\n"));
    UrqEngine engine(script);
    int slices = 0;
    while (!engine.advance(7))
        ++slices;
    EXPECT_GT(slices, 100);
    EXPECT_EQ(engine.report().textLines, QStringList{QStringLiteral("1000")});
}

TEST(UrqEngineLimits, AQuestThatOutgrowsALimitStopsWithItsFault)
{
    UrqEngine::Options small;
    small.maxWorkPerStep = 20000;
    small.maxVariables = 500;
    small.maxItems = 50;
    small.maxDepth = 100;
    small.maxString = 1000;
    small.maxScreen = 2000;
    const struct
    {
        QString quest;
        UrqReport::Fault fault;
        int line;
    } cases[] = {
        {QStringLiteral("if 1 then ").repeated(3000) + QStringLiteral("pln deep\nend\n"),
         UrqReport::Fault::TooMuchWork,
         1},
        {QStringLiteral("pln x").repeated(1) + QStringLiteral(" & pln y").repeated(3000)
             + QStringLiteral("\nend\n"),
         UrqReport::Fault::TooMuchWork,
         1},
        {QStringLiteral(":a\nv#n$ = 1\nn = n + 1\ngoto a\n"),
         UrqReport::Fault::TooManyVariables,
         2},
        {QStringLiteral(":a\ninv+ item#n$\nn = n + 1\ngoto a\n"),
         UrqReport::Fault::TooManyItems,
         2},
        {QStringLiteral(":a\nproc a\n"), UrqReport::Fault::TooDeep, 2},
        {QStringLiteral("s = \"x\"\n:a\ns = s + s\ngoto a\n"), UrqReport::Fault::StringTooLong, 3},
        {QStringLiteral(":a\npln 0123456789\ngoto a\n"), UrqReport::Fault::ScreenFull, 2},
    };
    for (const auto &c : cases) {
        UrqEngine engine(QuestScript::load(c.quest), small);
        ASSERT_TRUE(engine.advance());
        EXPECT_EQ(engine.report().stop, UrqReport::Stop::Error) << c.quest.left(60).toStdString();
        EXPECT_EQ(engine.report().fault, c.fault) << c.quest.left(60).toStdString();
        EXPECT_EQ(engine.report().errorLine, c.line) << c.quest.left(60).toStdString();
        EXPECT_TRUE(engine.isOver());
    }
}

TEST(TranscriptLines, LineBreaksInValuesAreWrittenAsBackslashN)
{
    EXPECT_EQ(Transcript::line(QStringLiteral("TEXT"), QStringLiteral("a\nb\r\nc\rd")),
              QStringLiteral("TEXT a\\nb\\nc\\nd"));
    EXPECT_EQ(Transcript::line(QStringLiteral("BTN 3"), QString()), QStringLiteral("BTN 3"));
}

} // namespace
