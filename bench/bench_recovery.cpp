// The recovery copy of a 16 MB quest: what writing it costs the window's thread
// (taking the text; the copy itself is made and written on the writer's thread),
// and the whole write to disk for comparison.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "QuestGenerator.h"

#include "app/FrmMain.h"
#include "core/EditorBuffer.h"
#include "document/RecoveryKeeper.h"

#include <benchmark/benchmark.h>

namespace {
constexpr qsizetype kQuestSize = 16 * 1024 * 1024;

// A main window holding the 16 MB quest, changed and not yet copied.
FrmMain &windowWithLargeQuest()
{
    static std::unique_ptr<FrmMain> window;
    if (!window) {
        window = makeBenchWindow();
        window->buffer().setText(QuestGenerator(1251).generate(kQuestSize));
        runAfterBenchmarks([] { window.reset(); });
    }
    return *window;
}

void BM_RecoveryCopyWindowThread(benchmark::State &state)
{
    RecoveryKeeper &keeper = windowWithLargeQuest().recovery();
    for (auto _ : state) {
        keeper.write();
        state.PauseTiming();
        keeper.waitForDone();
        state.ResumeTiming();
    }
    state.SetLabel("the window's thread only");
}
// Each round waits for the write to disk, however little the window's thread
// spends: a fixed number of rounds.
BENCHMARK(BM_RecoveryCopyWindowThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

void BM_RecoveryCopyOnDisk(benchmark::State &state)
{
    RecoveryKeeper &keeper = windowWithLargeQuest().recovery();
    for (auto _ : state)
        keeper.writeNow();
    state.SetLabel("taking the text, making the copy and writing it");
}
BENCHMARK(BM_RecoveryCopyOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
