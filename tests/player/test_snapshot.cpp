// Snapshots of the engine: what a restore brings back, on the engine that took
// the snapshot and on another engine of the same script, with more variables
// than one run of slots holds and with values that only look alike.
#include "PrintQString.h"
#include "player/UrqEngine.h"
#include "urq/QuestScript.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every variable set, as "name=value@line" with the kind of the value, sorted
// by name: engines that numbered their slots apart list them alike.
QStringList variablesOf(const UrqEngine &engine)
{
    QStringList out;
    for (const UrqEngine::VariableState &v : engine.variables()) {
        const QString kind = v.value.isString()   ? QStringLiteral("s")
                             : v.value.isNumber() ? QStringLiteral("n")
                                                  : QStringLiteral("b");
        out.append(
            QStringLiteral("%1=%2:%3@%4").arg(v.name, kind, v.value.displayText()).arg(v.line));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Twenty variables at the start (more than two runs of slots), a location
// that changes a few and names new ones, and one that sets most again to what
// they held, from other lines.
QString manyVariables()
{
    QString text = QStringLiteral(":start\n");
    for (int i = 1; i <= 20; ++i)
        text += QStringLiteral("v%1 = %1\n").arg(i);
    text += QStringLiteral("btn more,More\nbtn again,Again\nend\n"
                           ":more\nv3 = 30\nv17 = \"x\"\nlate = 7\nbtn start,Back\nend\n"
                           ":again\n");
    for (int i = 1; i <= 20; ++i)
        text += QStringLiteral("v%1 = %1\n").arg(i);
    text += QStringLiteral("btn start,Back\nend\n");
    return text;
}

struct Played
{
    UrqEngine::Snapshot snapshot;
    QStringList variables;
    QStringList buttons;
    quint64 hash = 0;
};

Played take(const UrqEngine &engine, bool text)
{
    return Played{
        engine.snapshot(text), variablesOf(engine), engine.report().buttons, engine.stateHash()};
}

void expectAt(const UrqEngine &engine, const Played &played, const char *what)
{
    EXPECT_EQ(variablesOf(engine), played.variables) << what;
    EXPECT_EQ(engine.report().buttons, played.buttons) << what;
    EXPECT_EQ(engine.stateHash(), played.hash) << what;
}

TEST(UrqEngineSnapshot, RestoresEachStateOnTheSameAndOnAnotherEngine)
{
    const QuestScript script = QuestScript::load(manyVariables());
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text ? "with text" : "without text");
        UrqEngine engine(script);
        engine.start();
        ASSERT_TRUE(engine.advance());
        const Played start = take(engine, text);
        ASSERT_TRUE(engine.clickButton(0));
        ASSERT_TRUE(engine.advance());
        const Played more = take(engine, text);
        ASSERT_TRUE(more.variables.contains(QStringLiteral("late=n:7@28")));
        ASSERT_TRUE(more.variables.contains(QStringLiteral("v17=s:x@27")));
        engine.restore(start.snapshot);
        ASSERT_TRUE(engine.clickButton(1));
        ASSERT_TRUE(engine.advance());
        const Played again = take(engine, text);
        // Set again to what they held, from another line: not the start's.
        ASSERT_TRUE(again.variables.contains(QStringLiteral("v5=n:5@36")));
        ASSERT_NE(again.variables, start.variables);

        // In every order, each state comes back whole: the variables named
        // after a snapshot go unset, the lines are the snapshot's.
        for (const Played *state : {&start, &more, &again, &more, &start, &again}) {
            engine.restore(state->snapshot);
            expectAt(engine, *state, "same engine");
        }
        // The game goes on from a restored state as it went.
        engine.restore(start.snapshot);
        ASSERT_TRUE(engine.clickButton(0));
        ASSERT_TRUE(engine.advance());
        expectAt(engine, more, "played again");

        // Another engine numbers its slots in its own order.
        UrqEngine other(script);
        other.setByAuthor(QStringLiteral("late"), QStringLiteral("1"));
        other.setByAuthor(QStringLiteral("v20"), QStringLiteral("1"));
        other.start();
        ASSERT_TRUE(other.advance());
        for (const Played *state : {&more, &start, &again}) {
            other.restore(state->snapshot);
            expectAt(other, *state, "other engine");
        }
        other.restore(again.snapshot);
        ASSERT_TRUE(other.clickButton(0));
        ASSERT_TRUE(other.advance());
        EXPECT_EQ(other.report().buttons,
                  QStringList{QStringLiteral("More")} << QStringLiteral("Again"));
    }
}

TEST(UrqEngineSnapshot, AnEngineBuiltWhereAnEarlierOneStoodTakesItsSnapshotsByName)
{
    // The earlier engine numbered `late` and `v17` among its slots; the new
    // one, at the same address, has never seen them.
    const QuestScript script = QuestScript::load(manyVariables());
    alignas(UrqEngine) unsigned char place[sizeof(UrqEngine)];
    auto *earlier = new (place) UrqEngine(script);
    earlier->start();
    ASSERT_TRUE(earlier->advance());
    ASSERT_TRUE(earlier->clickButton(0));
    ASSERT_TRUE(earlier->advance());
    const Played more = take(*earlier, false);
    earlier->~UrqEngine();

    auto *later = new (place) UrqEngine(script);
    later->restore(more.snapshot);
    expectAt(*later, more, "later engine");
    later->~UrqEngine();
}

TEST(UrqEngineSnapshot, KeepsValuesThatOnlyLookAlikeApart)
{
    // `v = w` runs on the same line in both states, `w` being set to values
    // that are equal in some reading; the variables around `v` do not change.
    // Each snapshot must bring back its own `v`.
    const struct
    {
        const char *first;
        const char *second;
    } cases[] = {
        {"0", "\"0\""},
        {"\"\"", "0"},
        {"1", "(1 = 1)"},
        {"\"a\"", "\"A\""},
        {"2", "4 / 2 + 0.0000001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        QString text = QStringLiteral(":start\nif s = 0 then w = %1\n").arg(QLatin1String(c.first));
        for (int i = 1; i <= 16; ++i)
            text += QStringLiteral("a%1 = %1\n").arg(i);
        text += QStringLiteral("v = w\n");
        for (int i = 1; i <= 8; ++i)
            text += QStringLiteral("p%1 = %1\n").arg(i);
        text += QStringLiteral("btn second,Next\nend\n:second\ns = 1\nw = %1\ngoto start\n")
                    .arg(QLatin1String(c.second));
        const QuestScript script = QuestScript::load(text);
        UrqEngine engine(script);
        engine.start();
        ASSERT_TRUE(engine.advance());
        const Played first = take(engine, false);
        ASSERT_TRUE(engine.clickButton(0));
        ASSERT_TRUE(engine.advance());
        const Played second = take(engine, false);
        ASSERT_NE(first.variables, second.variables);
        for (const Played *state : {&first, &second, &first}) {
            engine.restore(state->snapshot);
            expectAt(engine, *state, "restored");
        }
    }
}

} // namespace
