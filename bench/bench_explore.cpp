// The search over every path of a game (`tarvel-cli explore`) on each real
// quest: states found per second of one thread, up to 100 000 states a quest,
// with one thread and with two. "states_per_s" counts distinct states against
// wall time; "complete" is 1 when the quest was explored to its end.
#include "RealQuests.h"
#include "playtest/Explore.h"
#include "urq/QuestScript.h"

#include <benchmark/benchmark.h>

namespace {

const char *const kQuests[] = {"alice_in_urqland.qst",
                               "fairy_mound.qst",
                               "grunk_and_cheese.qst",
                               "shadow_over_rivercross.qst",
                               "spoiler.qst",
                               "support.qst",
                               "zolushka.qst"};

// Argument 0: the quest; argument 1: the threads.
void BM_Explore(benchmark::State &state)
{
    const QString missing = realQuestsMissing();
    if (!missing.isEmpty()) {
        state.SkipWithError(missing.toStdString().c_str());
        return;
    }
    const char *name = kQuests[state.range(0)];
    state.SetLabel(name);
    const QuestScript script
        = QuestScript::load(realQuestText(QLatin1String(name), QuestLineEnds::AsInFile));
    Explore::Options options;
    options.maxStates = 100000;
    options.jobs = int(state.range(1));
    Explore::Report report;
    double seconds = 0;
    for (auto _ : state) {
        report = Explore::run(script, options);
        seconds += report.seconds;
    }
    const double runs = double(state.iterations());
    state.counters["states"] = double(report.states);
    state.counters["complete"] = report.complete ? 1 : 0;
    state.counters["labels_reached"] = report.reachedLabels();
    state.counters["labels"] = double(report.labels.size());
    state.counters["states_per_s"] = double(report.states) * runs / seconds;
}

BENCHMARK(BM_Explore)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
