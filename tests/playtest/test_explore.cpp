// The search over every path of a game: small quests whose answer is known,
// and the same answers whatever the number of threads.
#include "PrintQString.h"
#include "analysis/QuestChecker.h"
#include "playtest/Explore.h"
#include "playtest/ExploreFindings.h"
#include "playtest/WalkReplay.h"
#include "urq/QuestScript.h"

#include <gtest/gtest.h>

namespace {

Explore::Report explore(const QString &text, int jobs = 1, qint64 maxStates = 1000000)
{
    Explore::Options options;
    options.jobs = jobs;
    options.maxStates = maxStates;
    return Explore::run(QuestScript::load(text), options);
}

QStringList reached(const Explore::Report &report, bool wanted)
{
    QStringList names;
    for (const Explore::Label &label : report.labels) {
        if (label.reached == wanted)
            names.append(label.name);
    }
    return names;
}

QStringList choices(const Explore::Path &path)
{
    QStringList out;
    for (const RandomTest::Move &move : path.moves)
        out.append(move.value);
    return out;
}

struct KnownCase
{
    const char *name;
    const char16_t *quest;
    bool complete;
    QStringList unreached;
    int endings;
    int traps;
    int faults;
};

class ExploreKnown : public testing::TestWithParam<KnownCase>
{
};

TEST_P(ExploreKnown, FindsWhatThePathsReach)
{
    const KnownCase &c = GetParam();
    const Explore::Report report = explore(QString::fromUtf16(c.quest));
    EXPECT_EQ(report.complete, c.complete);
    EXPECT_EQ(reached(report, false), c.unreached);
    EXPECT_EQ(report.endings.size(), c.endings);
    EXPECT_EQ(report.traps.size(), c.traps);
    EXPECT_EQ(report.faults.size(), c.faults);
    for (const Explore::Ending &ending : report.endings)
        EXPECT_TRUE(ending.path.replays) << ending.location.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Quests,
    ExploreKnown,
    testing::Values(
        KnownCase{"Island",
                  u":start\nbtn a,Идти\nend\n:a\npln Дошли\nend\n:island\npln Никогда\nend\n",
                  true,
                  {QStringLiteral("island")},
                  1,
                  0,
                  0},
        KnownCase{"ItemFromAnotherBranch",
                  u":start\nbtn left,Налево\nbtn right,Направо\nend\n"
                  u":left\nif inv_Ключ = 0 then inv+ Ключ\nbtn start,Назад\nend\n"
                  u":right\nif inv_Ключ then btn door,Открыть дверь\nbtn start,Назад\nend\n"
                  u":door\npln Победа\nend\n",
                  true,
                  {},
                  1,
                  0,
                  0},
        KnownCase{"LoopEndsThroughCounter",
                  u":start\nn = 0\nbtn room,Войти\nend\n"
                  u":room\nn = n + 1\nif n < 3 then btn room,Ещё раз\n"
                  u"if n >= 3 then btn out,Выход\nend\n:out\npln Свобода\nend\n",
                  true,
                  {},
                  1,
                  0,
                  0},
        KnownCase{"ItemLostForGood",
                  // Dropping the key leaves the door shut for ever.
                  u":start\ninv+ Ключ\nbtn hall,Дальше\nend\n"
                  u":hall\nbtn drop,Бросить ключ в колодец\n"
                  u"if inv_Ключ then btn door,Открыть дверь\nend\n"
                  u":drop\ninv- Ключ\nbtn hall,Назад\nend\n:door\npln Вышли\nend\n",
                  true,
                  {},
                  1,
                  1,
                  0}),
    [](const testing::TestParamInfo<KnownCase> &info) { return std::string(info.param.name); });

TEST(Explore, ProvesAnIslandUnreachable)
{
    const Explore::Report report = explore(
        QStringLiteral(":start\nbtn a,Идти\nend\n:a\npln Дошли\nend\n:island\npln Никогда\nend\n"));
    ASSERT_TRUE(report.complete);
    EXPECT_EQ(report.states, 2); // the start and `a`
    EXPECT_EQ(report.unexecutedLines, (QList<int>{8, 9}));
    ASSERT_EQ(report.endings.size(), 1);
    EXPECT_EQ(report.endings[0].location, QStringLiteral("a"));
    EXPECT_EQ(choices(report.endings[0].path), QStringList{QStringLiteral("1")});
    EXPECT_EQ(report.lineCounts.value(8, 99), 0u);
    EXPECT_EQ(report.lineCounts.value(2), 1u);
}

TEST(Explore, FindsATrapAndTheChoiceThatLedIn)
{
    const Explore::Report report
        = explore(QStringLiteral(":start\nbtn exit,Выход\nbtn pit,Яма\nend\n"
                                 ":exit\npln Свобода\nend\n"
                                 ":pit\npln Вы упали\nbtn pit,Ждать\nend\n"));
    ASSERT_TRUE(report.complete);
    ASSERT_EQ(report.traps.size(), 1);
    const Explore::Trap &trap = report.traps[0];
    EXPECT_EQ(trap.location, QStringLiteral("pit"));
    EXPECT_EQ(trap.choice, QStringLiteral("Яма"));
    EXPECT_EQ(trap.fromLocation, QStringLiteral("start"));
    EXPECT_EQ(choices(trap.path), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(trap.path.replays);
    // The room's visits are never read: the loop comes back to a state seen.
    EXPECT_LE(report.states, 4);
    ASSERT_EQ(report.endings.size(), 1);
    EXPECT_EQ(report.endings[0].location, QStringLiteral("exit"));
}

TEST(Explore, TellsRoomsApartByWhereThePlayerCameFromOnlyWhenTheQuestReadsIt)
{
    // The room is entered from a and from b. Only a quest that reads
    // previous_loc makes these different states.
    const QString quest = QStringLiteral(
        ":start\nbtn a,A\nbtn b,B\nend\n:a\nbtn room,Дальше\nend\n:b\nbtn room,Дальше\nend\n"
        ":room\npln Комната\nbtn start,Назад\nbtn out,Выйти\nend\n:out\npln Конец\nend\n");
    const Explore::Report blind = explore(quest);
    const Explore::Report reading = explore(QString(quest).replace(
        QStringLiteral("pln Комната"), QStringLiteral("pln Комната после #previous_loc$")));
    EXPECT_TRUE(blind.complete);
    EXPECT_TRUE(reading.complete);
    // The reader's room entered from a and from b are two states.
    EXPECT_EQ(blind.states, 6);
    EXPECT_EQ(reading.states, 7);
    EXPECT_EQ(reached(blind, false), QStringList());
    EXPECT_EQ(blind.endings.size(), reading.endings.size());
}

TEST(Explore, FindsAnIfWhoseElseNeverRuns)
{
    const Explore::Report report = explore(QStringLiteral(
        ":start\nx = 1\nif x = 1 then pln один else pln два\n"
        "if rnd2 = 1 then pln орёл else pln решка\nbtn fin,Конец\nend\n:fin\nend\n"));
    ASSERT_EQ(report.branches.size(), 1);
    EXPECT_EQ(report.branches[0].line, 3);
    EXPECT_TRUE(report.branches[0].thenTaken);
    EXPECT_FALSE(report.branches[0].elseTaken);
    EXPECT_TRUE(report.complete); // rnd2 takes both its values
}

TEST(Explore, ReachesAFaultOnlyWhenRnd3GivesThree)
{
    const Explore::Report report
        = explore(QStringLiteral(":start\nr = rnd3\nif r = 3 then goto bad\n"
                                 "btn fin,Дальше\nend\n"
                                 ":fin\npln Хорошо\nend\n"
                                 ":bad\npln Ой\n"));
    EXPECT_TRUE(report.complete);
    ASSERT_EQ(report.faults.size(), 1);
    const Explore::Fault &fault = report.faults[0];
    EXPECT_EQ(fault.kind, RandomTest::Fault::Kind::PastLastLine);
    EXPECT_EQ(fault.location, QStringLiteral("bad"));
    EXPECT_EQ(fault.states, 1);
    ASSERT_EQ(fault.path.draws.size(), 1u);
    EXPECT_EQ(fault.path.draws[0].value, 2); // rnd3 gave 3
    EXPECT_GT(fault.path.seed, 0);
    EXPECT_TRUE(fault.path.replays);
    // Its walk, played with that seed, meets the fault.
    const WalkResult result = WalkRunner::run(
        QuestScript::load(QStringLiteral(":start\nr = rnd3\nif r = 3 then goto bad\n"
                                         "btn fin,Дальше\nend\n:fin\npln Хорошо\nend\n"
                                         ":bad\npln Ой\n")),
        Explore::walkOf(fault.path, fault.path.seed));
    EXPECT_EQ(result.status, WalkResult::Status::Fail);
    EXPECT_EQ(result.questLine, fault.line);
}

TEST(Explore, TriesEveryInputAnswer)
{
    const Explore::Report report
        = explore(QStringLiteral(":start\ninput a\nif a = \"да\" then goto yes\ngoto no\n"
                                 ":yes\npln Да\nend\n:no\npln Нет\nend\n"));
    EXPECT_TRUE(report.complete);
    EXPECT_TRUE(reached(report, false).isEmpty());
    EXPECT_EQ(report.endings.size(), 2);
}

TEST(Explore, StopsAtTheStateLimit)
{
    // A counter without end: the states never repeat.
    const Explore::Report report
        = explore(QStringLiteral(":start\nn = n + 1\nbtn start,Ещё\nend\n"), 1, 50);
    EXPECT_FALSE(report.complete);
    EXPECT_TRUE(report.stateLimit);
    EXPECT_EQ(report.states, 50);
    EXPECT_TRUE(report.traps.isEmpty()); // the future of the last state is unknown
}

// A quest whose levels are wide enough for the threads to share them: a sum
// moved by three buttons and by chance.
QString wideQuest()
{
    return QStringLiteral(
        ":start\nbtn p1,+1\nbtn p7,+7\nbtn x2,*2\nif s = 77 then btn win,Победа\nend\n"
        ":p1\ns = s + 1\nif s > 400 then s = s - 400\ngoto start\n"
        ":p7\ns = s + 7 + rnd2\nif s > 400 then s = s - 400\ngoto start\n"
        ":x2\ns = s * 2\nif s > 400 then s = s - 400\nif s = 398 then goto nowhere\n"
        "goto start\n:win\npln Победа\nend\n:never\npln нет\nend\n");
}

void expectSame(const Explore::Report &a, const Explore::Report &b)
{
    EXPECT_EQ(a.complete, b.complete);
    EXPECT_EQ(a.states, b.states);
    EXPECT_EQ(a.transitions, b.transitions);
    EXPECT_EQ(reached(a, true), reached(b, true));
    EXPECT_EQ(a.unexecutedLines, b.unexecutedLines);
    EXPECT_EQ(a.lineCounts, b.lineCounts);
    ASSERT_EQ(a.endings.size(), b.endings.size());
    for (qsizetype i = 0; i < a.endings.size(); ++i)
        EXPECT_EQ(choices(a.endings[i].path), choices(b.endings[i].path));
    ASSERT_EQ(a.faults.size(), b.faults.size());
    for (qsizetype i = 0; i < a.faults.size(); ++i) {
        EXPECT_EQ(a.faults[i].line, b.faults[i].line);
        EXPECT_EQ(choices(a.faults[i].path), choices(b.faults[i].path));
    }
}

TEST(Explore, GivesTheSameAnswersWithOneAndEightThreads)
{
    const Explore::Report one = explore(wideQuest(), 1);
    const Explore::Report eight = explore(wideQuest(), 8);
    EXPECT_TRUE(one.complete);
    EXPECT_GT(one.states, 400);
    EXPECT_EQ(reached(one, false), QStringList{QStringLiteral("never")});
    ASSERT_FALSE(one.endings.isEmpty());
    EXPECT_FALSE(one.faults.isEmpty()); // the missing label
    expectSame(one, eight);
    // Cut at a bound, too.
    expectSame(explore(wideQuest(), 1, 300), explore(wideQuest(), 8, 300));
}

// Four choices of ten in a row: levels of 10, 100, 1000 states (wider than
// the search walks at once) and 10000 endings. The last choice but one leads
// through a missing label.
QString fourChoices()
{
    QString text;
    const QString steps = QStringLiteral("abcd");
    for (int step = 0; step < 4; ++step) {
        text += step == 0 ? QStringLiteral(":start\n") : QStringLiteral(":step%1\n").arg(step);
        for (int i = 1; i <= 10; ++i)
            text += QStringLiteral("btn %1%2,%2\n").arg(steps[step]).arg(i);
        text += QStringLiteral("end\n");
        for (int i = 1; i <= 10; ++i) {
            text += QStringLiteral(":%1%2\n%1 = %2\n").arg(steps[step]).arg(i);
            if (step == 3 && i == 9)
                text += QStringLiteral("goto nowhere\n");
            text += step == 3 ? QStringLiteral("goto last\n")
                              : QStringLiteral("goto step%1\n").arg(step + 1);
        }
    }
    return text + QStringLiteral(":last\npln a=#a$ b=#b$ c=#c$ d=#d$\nend\n");
}

TEST(Explore, WalksALevelWiderThanItHoldsAtOnceTheSameWhateverTheThreads)
{
    const Explore::Report one = explore(fourChoices(), 1);
    EXPECT_TRUE(one.complete);
    // Each state is reached by one move: the start, then the four levels.
    EXPECT_EQ(one.states, 1 + 10 + 100 + 1000 + 10000);
    EXPECT_EQ(one.transitions, one.states);
    ASSERT_EQ(one.endings.size(), 1);
    EXPECT_EQ(one.endings[0].states, 10000);
    EXPECT_EQ(choices(one.endings[0].path).join(u' '), QStringLiteral("1 1 1 1"));
    ASSERT_EQ(one.faults.size(), 1);
    EXPECT_EQ(one.faults[0].states, 1000);
    EXPECT_EQ(choices(one.faults[0].path).join(u' '), QStringLiteral("1 1 1 9"));
    expectSame(one, explore(fourChoices(), 8));
    // Cut in the level before the widest, in its first part, in its second.
    for (const qint64 bound : {600, 5000, 8000}) {
        SCOPED_TRACE(bound);
        const Explore::Report cut = explore(fourChoices(), 1, bound);
        EXPECT_EQ(cut.states, bound);
        EXPECT_TRUE(cut.stateLimit);
        expectSame(cut, explore(fourChoices(), 8, bound));
    }
}

} // namespace

namespace {

TEST(ExploreFindings, ProvesTheCheckersIslandAndDropsAContradictedFinding)
{
    const QString text = QStringLiteral(":start\r\nbtn a,Идти\r\nend\r\n:a\r\npln Дошли\r\nend\r\n"
                                        ":island\r\npln Никогда\r\nend\r\n");
    const Explore::Report report = explore(text);
    ASSERT_TRUE(report.complete);
    QList<CheckFinding> findings = QuestChecker::check(text);
    ASSERT_EQ(findings.size(), 1);
    ASSERT_EQ(findings[0].kind, QStringLiteral("unreachable-location"));
    // A finding the search contradicts: it reached `a`.
    CheckFinding wrong = findings[0];
    wrong.line = 4;
    findings.append(wrong);
    CheckFinding other;
    other.kind = QStringLiteral("missing-label");
    other.line = 4;
    findings.append(other);
    using V = ExploreFindings::Verdict;
    EXPECT_EQ(ExploreFindings::judge(findings, report),
              (QList<V>{V::Proved, V::Contradicted, V::Untouched}));
    const QList<CheckFinding> shown = ExploreFindings::apply(findings, report);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].message.endsWith(QStringLiteral("(доказано: ни один путь не ведёт)")));
    EXPECT_EQ(shown[1].kind, QStringLiteral("missing-label"));
    // An incomplete search proves nothing; it still contradicts.
    const Explore::Report cut = explore(text, 1, 1);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(ExploreFindings::judge(findings, cut)[0], V::Untouched);
}

} // namespace

namespace {

TEST(Explore, StopsAtTheMemoryLimitAndSaysSo)
{
    Explore::Options options;
    options.maxMemory = 1; // the search's first states take more
    const Explore::Report report = Explore::run(
        QuestScript::load(QStringLiteral(":start\nn = n + 1\nbtn start,Ещё\nend\n")), options);
    EXPECT_TRUE(report.memoryLimit);
    EXPECT_FALSE(report.timeLimit);
    EXPECT_FALSE(report.complete);
    EXPECT_LT(report.states, 200000); // of the million allowed
}

} // namespace
