// The recovery copy of a 16 MB quest: what writing it costs the window's thread
// (taking the text; the copy itself is made and written on the writer's thread),
// and the whole write to disk for comparison. Then what the journal of changes
// costs the window's thread for each key typed into a 1 MB and a 20 MB quest.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "QuestGenerator.h"

#include "app/FrmMain.h"
#include "core/EditorBuffer.h"
#include "document/RecoveryKeeper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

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
        keeper.writeWhole();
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

// Keys typed into a changed quest of range(0) MB whose copy is written, with
// the journal kept (range(1) 1) or with no one told of the changes (0): the
// difference is the journal's cost. The median and the worst key are counters.
void BM_RecoveryJournalPerKey(benchmark::State &state)
{
    auto window = makeBenchWindow();
    window->buffer().setText(QuestGenerator(1251).generate(state.range(0) * 1024 * 1024));
    auto *txt1 = window->findChild<QPlainTextEdit *>(QStringLiteral("txt1"));
    window->buffer().setSelStart(window->buffer().length() / 2);
    const auto type = [txt1](QChar c) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, c);
        QCoreApplication::sendEvent(txt1, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, c);
        QCoreApplication::sendEvent(txt1, &release);
    };
    type(u'a');
    window->recovery().writeNow();
    if (state.range(1) == 0)
        window->buffer().setChangeListener({});
    std::vector<qint64> keys;
    QElapsedTimer clock;
    int n = 0;
    for (auto _ : state) {
        const QChar c = QStringLiteral("абвгд ")[n++ % 6];
        clock.start();
        type(c);
        keys.push_back(clock.nsecsElapsed());
        // The writer's thread and the window's layout keep up as they would.
        if (n % 64 == 0) {
            state.PauseTiming();
            window->recovery().waitForDone();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    window->recovery().waitForDone();
    std::sort(keys.begin(), keys.end());
    state.counters["median_us"] = double(keys[keys.size() / 2]) / 1000.0;
    state.counters["worst_us"] = double(keys.back()) / 1000.0;
    state.SetLabel(state.range(1) ? "journal kept" : "no journal");
    window->recovery().discard();
}
BENCHMARK(BM_RecoveryJournalPerKey)
    ->ArgsProduct({{1, 20}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);
} // namespace
