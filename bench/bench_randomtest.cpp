// Random play-testing: 1 000 games of 200 choices on the largest real quest,
// as `tarvel-cli randomtest` plays them, against the same choices made the way
// `tarvel-cli play --walk` makes them (a fresh engine per game, the transcript
// written); and how many labels guided walks reach beside uniform ones on the
// real quests and on large generated ones.
//
// Speeds are counted against the process's CPU time (every thread's), so
// "steps_per_cpu_s" is the number of choices one core makes in a second.
#include "QuestGenerator.h"
#include "RealQuests.h"
#include "player/HeadlessPlayer.h"
#include "playtest/RandomTest.h"
#include "urq/QuestScript.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char *kLargestQuest = "shadow_over_rivercross.qst";

bool skipWithoutRealQuests(benchmark::State &state)
{
    const QString missing = realQuestsMissing();
    if (missing.isEmpty())
        return false;
    state.SkipWithError(missing.toStdString().c_str());
    return true;
}

QuestScript largestQuest()
{
    return QuestScript::load(realQuestText(QLatin1String(kLargestQuest), QuestLineEnds::AsInFile));
}

// 1 000 games × 200 choices; the argument is the number of threads.
void BM_RandomTest1000x200(benchmark::State &state)
{
    if (skipWithoutRealQuests(state))
        return;
    const QuestScript script = largestQuest();
    RandomTest::Options options;
    options.runs = 1000;
    options.steps = 200;
    options.jobs = int(state.range(0));
    qint64 steps = 0;
    for (auto _ : state) {
        const RandomTest::Report report = RandomTest::run(script, options);
        steps = report.steps;
        benchmark::DoNotOptimize(report);
    }
    state.counters["steps"] = double(steps);
    state.counters["steps_per_cpu_s"]
        = benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RandomTest1000x200)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

// The same number of choices as `tarvel-cli play --walk 200` makes them: one
// game per seed, each on a fresh engine, the transcript built line by line.
void BM_PlayWalk200(benchmark::State &state)
{
    if (skipWithoutRealQuests(state))
        return;
    const QuestScript script = largestQuest();
    constexpr int kGames = 100;
    qint64 steps = 0;
    for (auto _ : state) {
        steps = 0;
        for (int game = 0; game < kGames; ++game) {
            HeadlessPlayer::Options options;
            options.walk = 200;
            options.listUses = true; // the same pool of choices as the random games
            options.engine.seed = 1 + game;
            HeadlessPlayer::play(script, options, [&steps](const QString &line) {
                if (line.startsWith(QLatin1String("CHOOSE ")))
                    ++steps;
            });
        }
    }
    state.counters["steps"] = double(steps);
    state.counters["steps_per_cpu_s"]
        = benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlayWalk200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

// Labels entered by uniform and by guided games with the same budget.
void coverage(benchmark::State &state, const QuestScript &script, int runs, int steps)
{
    RandomTest::Options options;
    options.runs = runs;
    options.steps = steps;
    int uniform = 0;
    int guided = 0;
    int labels = 0;
    for (auto _ : state) {
        options.guided = false;
        const RandomTest::Report plain = RandomTest::run(script, options);
        options.guided = true;
        const RandomTest::Report led = RandomTest::run(script, options);
        uniform = plain.enteredLabels();
        guided = led.enteredLabels();
        labels = int(plain.labels.size());
    }
    state.counters["labels"] = labels;
    state.counters["uniform"] = uniform;
    state.counters["guided"] = guided;
}

void BM_GuidedCoverageReal(benchmark::State &state, const char *quest)
{
    if (skipWithoutRealQuests(state))
        return;
    coverage(state,
             QuestScript::load(realQuestText(QLatin1String(quest), QuestLineEnds::AsInFile)),
             1000,
             200);
}
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, shadow, "shadow_over_rivercross.qst")
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, support, "support.qst")
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, spoiler, "spoiler.qst")
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, fairy_mound, "fairy_mound.qst")
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, alice, "alice_in_urqland.qst")
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, grunk, "grunk_and_cheese.qst")
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, zolushka, "zolushka.qst")
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);

// Generated quests of 200 KB and 1 MB; the argument is the size in KB.
void BM_GuidedCoverageGenerated(benchmark::State &state)
{
    QuestGenerator generator(7);
    coverage(state, QuestScript::load(generator.generate(state.range(0) * 1024)), 1000, 200);
}
BENCHMARK(BM_GuidedCoverageGenerated)
    ->Arg(200)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

} // namespace
