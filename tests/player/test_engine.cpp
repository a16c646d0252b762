// The widget-free player parts that the rule quests do not show on their own:
// the random generator and the engine's entry points for a window (start at a
// location, links by number, the screen as HTML).
#include "player/Mulberry32.h"
#include "player/Transcript.h"
#include "player/UrqEngine.h"
#include "urq/QuestScript.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Mulberry32, GivesTheKnownSequences)
{
    // The expected values have six decimals, so the tolerance of 5e-7 is half a unit of the last
    // one.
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
    // -1 + 2^32 = 4294967295, so both seeds must give the same state and the same first number.
    Mulberry32 same(4294967295LL);
    EXPECT_EQ(wrapped.next(), same.next());
}

TEST(UrqEngineForAWindow, StartsAtALocationAndFollowsLinksByNumber)
{
    // Starting at the cave skips the assignment under :start, so gold reads 0 at first. One link
    // names a label and the other holds code, which makes the two behave differently when clicked.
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

    // A number without a link is refused, and the clicks below still work after it.
    EXPECT_FALSE(engine.clickLinkNumber(7));
    // Link 1 runs its code in the same location: the output is added to the screen, and the link
    // leaves the list while link 0 keeps its number.
    ASSERT_TRUE(engine.clickLinkNumber(1));
    ASSERT_TRUE(engine.advance());
    EXPECT_TRUE(engine.screenHtml().endsWith(QStringLiteral("Echo!<br>")));
    EXPECT_EQ(engine.report().links, QStringList{QStringLiteral("back")});
    EXPECT_FALSE(engine.clickLinkNumber(1)); // a clicked code link is dead

    // Link 0 goes to a label, so the old text is replaced, the assignment runs and gold becomes 5,
    // and previous_loc names the location just left.
    ASSERT_TRUE(engine.clickLinkNumber(0));
    ASSERT_TRUE(engine.advance());
    EXPECT_EQ(engine.screenHtml(), QStringLiteral("start<br>"));
    EXPECT_EQ(engine.variable(QStringLiteral("gold")).displayText(), QStringLiteral("5"));
    EXPECT_EQ(engine.variable(QStringLiteral("previous_loc")).displayText(),
              QStringLiteral("cave"));
}

TEST(UrqEngineForAWindow, OnlyThePlayersOwnLinkAnchorsBecomeUrqLinks)
{
    // An anchor is rewritten when its number is all digits and the class and href match exactly.
    // In the last case the outer anchor is broken off, yet the complete one inside it is still
    // found, so the search must resume within the failed match.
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
    // An unset n reads as 0, so the loop takes 1000 rounds to finish.
    const QuestScript script = QuestScript::load(
        QStringLiteral(":a\nn = n + 1\nif n < 1000 then goto a\npln #n$\nend\n"));
    UrqEngine engine(script);
    int slices = 0;
    // A false result means the slice ran out before the quest stopped, and the next call goes on
    // from there. A lost place or variable would change the final 1000.
    while (!engine.advance(7))
        ++slices;
    EXPECT_GT(slices, 100);
    EXPECT_EQ(engine.report().textLines, QStringList{QStringLiteral("1000")});
}

TEST(UrqEngineLimits, AQuestThatOutgrowsALimitStopsWithItsFault)
{
    // The limits are small enough for short quests to hit them quickly. The case for each limit
    // has to reach its own one before any other, so changing a number here can change the fault
    // reported.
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
        // A fault counts as a stop, so advance() returns true here just as it does at a normal
        // end.
        ASSERT_TRUE(engine.advance());
        // Only the first 60 characters go into the message, since the generated quests run to
        // thousands.
        EXPECT_EQ(engine.report().stop, UrqReport::Stop::Error) << c.quest.left(60).toStdString();
        EXPECT_EQ(engine.report().fault, c.fault) << c.quest.left(60).toStdString();
        EXPECT_EQ(engine.report().errorLine, c.line) << c.quest.left(60).toStdString();
        EXPECT_TRUE(engine.isOver());
    }
}

TEST(TranscriptLines, LineBreaksInValuesAreWrittenAsBackslashN)
{
    // The pair \r\n becomes one \n, not two, so a value gives the same line whatever line ending
    // it came with.
    EXPECT_EQ(Transcript::line(QStringLiteral("TEXT"), QStringLiteral("a\nb\r\nc\rd")),
              QStringLiteral("TEXT a\\nb\\nc\\nd"));
    // With an empty value the separating space is left out as well.
    EXPECT_EQ(Transcript::line(QStringLiteral("BTN 3"), QString()), QStringLiteral("BTN 3"));
}

} // namespace
