// Work that runs on every size change, every pointer move over a panel and
// every key typed in the about window's hidden mode.
#include "BenchWindow.h"
#include "about/CodeWords.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<FrmMain> shownWindow()
{
    auto window = makeBenchWindow();
    window->startUp();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// A resize of the window, with the layout it triggers, alternating two sizes.
void BM_ResizeLaysOutTheWindow(benchmark::State &state)
{
    auto window = shownWindow();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        window->resize(wide ? 800 : 640, wide ? 600 : 480);
    }
}
BENCHMARK(BM_ResizeLaysOutTheWindow)->Unit(benchmark::kMicrosecond);

// A pointer move over a long label panel that selects a new entry each time.
void BM_HoverSelectsAnEntry(benchmark::State &state)
{
    auto window = shownWindow();
    auto *lLab = window->findChild<QListWidget *>(QStringLiteral("lLab"));
    for (int i = 0; i < state.range(0); ++i)
        lLab->addItem(QStringLiteral("label_%1").arg(i));
    const int rowHeight = lLab->sizeHintForRow(0);
    QWidget *viewport = lLab->viewport();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 10;
        const QPointF at(10, row * rowHeight + rowHeight / 2);
        QMouseEvent move(QEvent::MouseMove,
                         at,
                         viewport->mapToGlobal(at),
                         Qt::NoButton,
                         Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    state.counters["entries"] = double(lLab->count());
}
BENCHMARK(BM_HoverSelectsAnEntry)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The code-word search that runs at every key, over all typed so far.
void BM_CodeWordsInTypedText(benchmark::State &state)
{
    const QString typed(state.range(0), QLatin1Char('x'));
    for (auto _ : state)
        benchmark::DoNotOptimize(CodeWords::found(typed));
    state.counters["typed_chars"] = double(typed.size());
}
BENCHMARK(BM_CodeWordsInTypedText)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
