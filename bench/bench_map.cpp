// The quest map window (Ctrl+M) on the real main window: the largest real
// quest's map from the command to its drawing and again after an edit, and a
// 50 000-label quest's neighbourhood view after a caret move. Each round is
// timed from the user's action to the drawing (manual time); `longest_block_ms`
// is the longest stretch the window's thread went without handling events
// meanwhile (measured by a 1 ms timer), and `longest_block_cpu_ms` the most
// CPU time the window's thread spent in one such stretch, which other programs
// on a loaded machine do not inflate.
#include "BenchWindow.h"
#include "BlockWatch.h"
#include "RealQuests.h"

#include "core/EditorBuffer.h"
#include "map/FrmMap.h"
#include "map/MapController.h"
#include "map/MapView.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

struct MapBench
{
    std::unique_ptr<FrmMain> window = makeBenchWindow();
    MapController *command = nullptr;

    MapBench()
    {
        window->startUp();
        window->resize(1200, 900);
        window->show();
        command = window->findChild<MapController *>();
        // The main window's own first drawing is not the map's.
        settle();
    }

    // Runs `act` and waits for the map's next drawing; the seconds it took.
    double timed(const std::function<void()> &act, bool *ok)
    {
        QEventLoop loop;
        QObject::connect(command, &MapController::mapDrawn, &loop, [&] { loop.exit(0); });
        QObject::connect(command, &MapController::layoutFailed, &loop, [&] { loop.exit(1); });
        QTimer::singleShot(300000, &loop, [&] { loop.exit(2); });
        QElapsedTimer clock;
        clock.start();
        act();
        *ok = loop.exec() == 0;
        return clock.nsecsElapsed() / 1e9;
    }
    // Lets the window handle what it has to do, drawing included.
    static void settle(int milliseconds = 50)
    {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Puts the quest in the editor, opens its map and waits for the drawing,
    // then lets the window finish it: a user's next action comes later.
    bool open(const QString &quest)
    {
        window->buffer().setText(quest);
        bool ok = false;
        timed([&] { trigger(); }, &ok);
        settle();
        return ok;
    }
    void trigger() { window->findChild<QAction *>(QStringLiteral("mMap"))->trigger(); }
};

// The longest stretches the window's thread went without handling events.
void countBlocks(benchmark::State &state, const BlockWatch &watch)
{
    state.counters["longest_block_ms"] = double(watch.longest());
    state.counters["longest_block_cpu_ms"] = watch.longestCpuMs();
}

// The real quest with the most locations.
QString largestRealQuest()
{
    QString largest;
    qsizetype most = -1;
    for (const QString &name : realQuestFiles()) {
        const QString text = realQuestText(name);
        const qsizetype labels = text.count(QStringLiteral("\r\n:")) + text.startsWith(u':');
        if (labels > most) {
            most = labels;
            largest = text;
        }
    }
    return largest;
}

// A generated quest of `count` locations in groups of twenty sharing a name
// prefix, each location with buttons to the next, to one of its group and to
// one anywhere: the size of a large real quest and beyond.
QString generatedQuest(int count)
{
    QRandomGenerator rng{quint32(count)};
    QString quest;
    const auto name = [](int i) {
        return QStringLiteral("area%1_%2").arg(i / 20).arg(i % 20);
    };
    for (int i = 0; i < count; ++i) {
        quest += QStringLiteral(":%1\r\npln Вы в месте %1.\r\nbtn %2, Дальше\r\n"
                                "btn %3, Рядом\r\nbtn %4, Далеко\r\nend\r\n")
                     .arg(name(i),
                          name((i + 1) % count),
                          name(i / 20 * 20 + int(rng.bounded(20)) % count),
                          name(int(rng.bounded(count))));
    }
    return quest;
}

// The map of `quest` asked for (Ctrl+M) with the map closed, to its drawing.
void mapShown(benchmark::State &state, const QString &quest)
{
    MapBench bench;
    bench.window->buffer().setText(quest);
    // The editor's own work on the new text (its drawing, the panels, the
    // window's layout) is not the map's.
    MapBench::settle();
    BlockWatch watch;
    for (auto _ : state) {
        bench.command->isShown() ? bench.trigger() : void();
        MapBench::settle();
        bool ok = false;
        state.SetIterationTime(bench.timed([&] { bench.trigger(); }, &ok));
        if (!ok)
            state.SkipWithError("the map was not drawn");
        // The next round starts as a user would, not within the last drawing's turn.
        MapBench::settle();
    }
    state.counters["locations"] = double(quest.count(QStringLiteral("\r\n:")) + 1);
    countBlocks(state, watch);
}

// The map of `quest` laid out again after an edit, from the end of the pause in typing.
void mapAfterAnEdit(benchmark::State &state, const QString &quest)
{
    MapBench bench;
    bool ok = bench.open(quest);
    BlockWatch watch;
    int round = 0;
    for (auto _ : state) {
        EditorBuffer &buffer = bench.window->buffer();
        const double took = bench.timed(
            [&] {
                buffer.setSelStart(buffer.length());
                buffer.setSelText(
                    QStringLiteral("\r\n:новая%1\r\nbtn новая%1, Снова\r\nend").arg(++round));
            },
            &ok);
        if (!ok)
            state.SkipWithError("the map was not drawn");
        state.SetIterationTime(took - MapController::kTypingPause / 1000.0);
        MapBench::settle();
    }
    state.counters["locations"] = double(quest.count(QStringLiteral("\r\n:")) + 1);
    countBlocks(state, watch);
}

void BM_MapOfTheLargestRealQuestShown(benchmark::State &state)
{
    static const QString quest = largestRealQuest();
    mapShown(state, quest);
}
BENCHMARK(BM_MapOfTheLargestRealQuestShown)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_MapOfTheLargestRealQuestAfterAnEdit(benchmark::State &state)
{
    static const QString quest = largestRealQuest();
    mapAfterAnEdit(state, quest);
}
BENCHMARK(BM_MapOfTheLargestRealQuestAfterAnEdit)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// 2 000 locations: beyond the largest real quest, below the neighbourhood view.
void BM_MapOf2000LocationsShown(benchmark::State &state)
{
    static const QString quest = generatedQuest(2000);
    mapShown(state, quest);
}
BENCHMARK(BM_MapOf2000LocationsShown)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_MapOf2000LocationsAfterAnEdit(benchmark::State &state)
{
    static const QString quest = generatedQuest(2000);
    mapAfterAnEdit(state, quest);
}
BENCHMARK(BM_MapOf2000LocationsAfterAnEdit)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The largest real quest's whole map zoomed in a step at a time (Ctrl+=)
// from the whole map to its own size and out again. Each step is timed from
// the zoom to the end of the view's drawing (the events it leaves waiting
// handled); the window is left to itself for a while between two steps.
void mapZoomed(benchmark::State &state, const QString &quest)
{
    MapBench bench;
    if (!bench.open(quest))
        state.SkipWithError("the map was not drawn");
    MapView *view = bench.command->window()->view();
    BlockWatch watch;
    for (auto _ : state) {
        double seconds = 0;
        int steps = 0;
        const auto step = [&](void (MapView::*zoom)()) {
            QElapsedTimer clock;
            clock.start();
            (view->*zoom)();
            QCoreApplication::processEvents();
            seconds += clock.nsecsElapsed() / 1e9;
            ++steps;
            MapBench::settle(5);
        };
        view->fitMap();
        MapBench::settle(5);
        while (view->zoom() < 1)
            step(&MapView::zoomIn);
        while (view->zoom() > 0.05)
            step(&MapView::zoomOut);
        state.SetIterationTime(seconds / steps);
    }
    countBlocks(state, watch);
}
void BM_MapOfTheLargestRealQuestZoomed(benchmark::State &state)
{
    static const QString quest = largestRealQuest();
    mapZoomed(state, quest);
}
BENCHMARK(BM_MapOfTheLargestRealQuestZoomed)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_MapOf2000LocationsZoomed(benchmark::State &state)
{
    static const QString quest = generatedQuest(2000);
    mapZoomed(state, quest);
}
BENCHMARK(BM_MapOf2000LocationsZoomed)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// 50 000 locations, each with buttons to the next and to two others anywhere.
QString hugeQuest()
{
    QRandomGenerator rng(50000);
    QString quest;
    const int count = 50000;
    for (int i = 0; i < count; ++i) {
        quest += QStringLiteral(":место%1\r\npln Вы в месте %1.\r\nbtn место%2, Дальше\r\n"
                                "btn место%3, Налево\r\nbtn место%4, Направо\r\nend\r\n")
                     .arg(i)
                     .arg((i + 1) % count)
                     .arg(rng.bounded(count))
                     .arg(rng.bounded(count));
    }
    return quest;
}

void BM_NeighbourhoodOfA50000LabelQuestAfterACaretMove(benchmark::State &state)
{
    static const QString quest = hugeQuest();
    MapBench bench;
    EditorBuffer &buffer = bench.window->buffer();
    buffer.setText(quest);
    bool ok = false;
    bench.timed([&] { bench.trigger(); }, &ok);
    MapBench::settle();
    QRandomGenerator rng(7);
    BlockWatch watch;
    for (auto _ : state) {
        const int at = int(quest.indexOf(QStringLiteral(":место%1\r\n").arg(rng.bounded(50000))));
        state.SetIterationTime(bench.timed([&] { buffer.setSelStart(at + 3); }, &ok));
        if (!ok)
            state.SkipWithError("the neighbourhood was not drawn");
        MapBench::settle();
    }
    countBlocks(state, watch);
}
BENCHMARK(BM_NeighbourhoodOfA50000LabelQuestAfterACaretMove)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace
