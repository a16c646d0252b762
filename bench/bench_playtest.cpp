// Play-testing: replaying a long walk on the largest real quest (what
// `tarvel-cli test`, "Назад" and loading a saved game cost, since all three
// play the recorded steps again), and one update of the player's state panel
// in a game of ten thousand variables.
#include "RealQuests.h"
#include "player/GameState.h"
#include "player/Mulberry32.h"
#include "player/StatePanel.h"
#include "player/UrqEngine.h"
#include "playtest/WalkReplay.h"

#include <benchmark/benchmark.h>

#include <QTreeView>

namespace {

constexpr int kWalkSteps = 1000;
constexpr int kVariables = 10000;

// A walk of up to `steps` choices drawn at random (answering inputs with "1"
// and keys with Enter), recorded as the player window records one.
Walkthrough randomWalk(const QuestScript &script, qint64 seed, int steps)
{
    Walkthrough walk;
    walk.seed = seed;
    UrqEngine::Options options;
    options.seed = seed;
    UrqEngine engine(script, options);
    WalkReplay replay(engine);
    Mulberry32 draw(seed);
    QString failure;
    int actions = 0;
    while (actions < steps) {
        replay.settle();
        const UrqReport &report = engine.report();
        WalkStep step;
        if (report.stop == UrqReport::Stop::Input) {
            step = WalkStep{WalkStep::Kind::Input, QStringLiteral("1")};
        } else if (report.stop == UrqReport::Stop::AnyKey) {
            step.kind = WalkStep::Kind::Key;
            step.number = 13;
        } else if (report.stop == UrqReport::Stop::Choice) {
            const qsizetype pool = report.buttons.size() + report.links.size();
            if (pool == 0)
                break;
            const int pick = int(draw.next() * double(pool));
            step = pick < report.buttons.size()
                       ? WalkReplay::choiceStep(report, false, pick)
                       : WalkReplay::choiceStep(report, true, pick - int(report.buttons.size()));
        } else {
            break;
        }
        if (!replay.apply(step, &failure))
            break;
        walk.steps.append(step);
        ++actions;
    }
    return walk;
}

void BM_ReplayLongWalkOnLargestQuest(benchmark::State &state)
{
    if (!realQuestsMissing().isEmpty()) {
        state.SkipWithError(qPrintable(realQuestsMissing()));
        return;
    }
    // The largest real quest and, of a few seeds, the longest walk through it.
    const QString largest = largestRealQuestFile();
    const QuestScript script = QuestScript::load(realQuestText(largest));
    Walkthrough walk;
    for (qint64 seed = 1; seed <= 20 && walk.steps.size() < kWalkSteps; ++seed) {
        Walkthrough drawn = randomWalk(script, seed, kWalkSteps);
        if (drawn.steps.size() > walk.steps.size())
            walk = drawn;
    }
    for (auto _ : state) {
        const WalkResult result = WalkRunner::run(script, walk);
        if (result.status != WalkResult::Status::Pass) {
            state.SkipWithError(qPrintable(result.message));
            break;
        }
        benchmark::DoNotOptimize(result.steps);
    }
    state.SetLabel(largest.toStdString());
    state.counters["steps"] = double(walk.steps.size());
    state.counters["per_step"] = benchmark::Counter(double(walk.steps.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate
                                                        | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayLongWalkOnLargestQuest)->Unit(benchmark::kMillisecond);

// A game that sets ten thousand variables, then changes a few at every click.
QString manyVariablesQuest()
{
    QString quest = QStringLiteral(":init\r\n");
    for (int i = 0; i < kVariables; ++i)
        quest += QStringLiteral("v%1=%1\r\n").arg(i);
    quest += QStringLiteral("goto start\r\n:start\r\nstep=step+1\r\nx=rnd100\r\n"
                            "v500=v500+step\r\nbtn start,Ещё\r\nend\r\n");
    return quest;
}

// One update of the state panel, shown with its variables unfolded, after a
// click: the state read from the engine and the changed entries refreshed.
void BM_StatePanelUpdate(benchmark::State &state)
{
    UrqEngine engine(QuestScript::load(manyVariablesQuest()));
    engine.advance();
    StatePanel panel;
    panel.resize(400, 600);
    panel.show();
    panel.update(GameState::of(engine));
    panel.view()->expandAll();
    for (auto _ : state) {
        state.PauseTiming();
        engine.clickButton(0);
        engine.advance();
        state.ResumeTiming();
        panel.update(GameState::of(engine));
    }
    state.counters["variables"] = double(engine.variables().size());
}
BENCHMARK(BM_StatePanelUpdate)->Unit(benchmark::kMillisecond);

// The same update split: reading the state alone.
void BM_GameStateOfManyVariables(benchmark::State &state)
{
    UrqEngine engine(QuestScript::load(manyVariablesQuest()));
    engine.advance();
    for (auto _ : state) {
        GameState snapshot = GameState::of(engine);
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_GameStateOfManyVariables)->Unit(benchmark::kMillisecond);

} // namespace
