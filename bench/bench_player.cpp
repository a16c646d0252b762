// The built-in URQ player: the interpreter's speed on a tight counting loop
// (the time one executed line costs, as `tarvel-cli play` runs it), loading a large real quest, and
// a whole 40-choice walk through a real quest as `tarvel-cli play` makes it.
#include "RealQuests.h"
#include "player/HeadlessPlayer.h"
#include "player/UrqEngine.h"
#include "urq/QuestScript.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLoopRounds = 200000;
constexpr int kLinesPerRound = 2; // `x=x+1` and the `if ... goto loop` line

// A real quest as the player is given it, line ends as in the file.
QString questFile(const char *name)
{
    return realQuestText(QLatin1String(name), QuestLineEnds::AsInFile);
}

// The counting loop as `tarvel-cli play loop.qst --max-lines 10000000` plays it:
// the quest loaded, a fresh engine, every `goto` counting a visit, and the
// transcript written.
void BM_CountingLoop(benchmark::State &state)
{
    const QString quest
        = QStringLiteral(":start\nx = 0\n:loop\nx=x+1\nif x<%1 then goto loop\npln #x$\nend\n")
              .arg(kLoopRounds);
    HeadlessPlayer::Options options;
    options.engine.maxLinesPerStep = 10000000;
    const QString last = QStringLiteral("TEXT %1").arg(kLoopRounds);
    for (auto _ : state) {
        const QStringList transcript
            = HeadlessPlayer::transcript(QuestScript::load(quest), options);
        if (!transcript.contains(last)) {
            state.SkipWithError("the loop did not count to its end");
            break;
        }
    }
    const double lines = double(kLoopRounds) * kLinesPerRound;
    state.counters["lines"] = lines;
    state.counters["per_line"] = benchmark::Counter(
        lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CountingLoop)->Unit(benchmark::kMillisecond);

void BM_LoadLargeQuest(benchmark::State &state)
{
    const QString text = questFile("shadow_over_rivercross.qst");
    for (auto _ : state) {
        QuestScript script = QuestScript::load(text);
        benchmark::DoNotOptimize(script);
    }
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_LoadLargeQuest)->Unit(benchmark::kMillisecond);

void BM_WalkRealQuest(benchmark::State &state)
{
    const QuestScript script = QuestScript::load(questFile("support.qst"));
    HeadlessPlayer::Options options;
    options.walk = 40;
    options.engine.seed = 2;
    qsizetype lines = 0;
    for (auto _ : state) {
        lines = HeadlessPlayer::transcript(script, options).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["transcript_lines"] = double(lines);
}
BENCHMARK(BM_WalkRealQuest)->Unit(benchmark::kMillisecond);

} // namespace
