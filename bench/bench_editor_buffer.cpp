// The editor buffer over the editor widget: opening a large quest (bare, and in
// the main window with its panels filled), and mapping between text offsets and
// widget positions in it.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "PairedTimes.h"
#include "QuestGenerator.h"

#include "app/FrmMain.h"
#include "core/Cp1251.h"
#include "core/PlainTextEditBuffer.h"
#include "core/TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kQuestSize = 16 * 1024 * 1024;

// The large quest, generated once: its text and a file holding it.
struct LargeQuest
{
    QTemporaryDir dir;
    QString path;
    QString text;
};

const LargeQuest &largeQuest()
{
    static const std::unique_ptr<LargeQuest> quest = [] {
        auto made = std::make_unique<LargeQuest>();
        made->text = QuestGenerator(1251).generate(kQuestSize);
        made->path = made->dir.filePath(u"large.qst"_s);
        if (!writeWholeFile(made->path, Cp1251::encode(made->text)))
            qFatal("cannot write the large quest");
        return made;
    }();
    return *quest;
}

// A shown editor widget of a usual size.
std::unique_ptr<QPlainTextEdit> newEditor()
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->resize(1000, 700);
    edit->show();
    QCoreApplication::processEvents();
    return edit;
}

// Seconds that `open` takes to fill a fresh editor; its drawing afterwards and
// the editor's teardown are left out.
double timeOpen(const std::function<void(QPlainTextEdit &)> &open)
{
    const auto edit = newEditor();
    QElapsedTimer timer;
    timer.start();
    open(*edit);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    QCoreApplication::processEvents();
    return seconds;
}

// Opening the quest file the way the editor does, against the bare widget
// filling itself with the same text already decoded. The two alternate in
// every iteration; the iteration time is the load path's.
void BM_OpenLargeQuest(benchmark::State &state)
{
    const LargeQuest &quest = largeQuest();
    const auto bare = [&](QPlainTextEdit &edit) {
        edit.setPlainText(quest.text);
    };
    const auto loadPath = [&](QPlainTextEdit &edit) {
        const std::optional<QByteArray> bytes = readWholeFile(quest.path);
        PlainTextEditBuffer buffer(&edit);
        buffer.setText(Cp1251::decode(*bytes));
    };
    const PairedTimes times = timeAlternately(
        state, [&] { return timeOpen(bare); }, [&] { return timeOpen(loadPath); });
    state.counters["load_path_ms"] = times.measuredMs();
    state.counters["setPlainText_ms"] = times.baselineMs();
    state.counters["ratio"] = times.ratio();
    state.SetBytesProcessed(state.iterations() * kQuestSize);
}
BENCHMARK(BM_OpenLargeQuest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// Opening the quest file in the main window as the command line opens it, which
// fills the label and inventory panels, against the window's editor filling itself with the decoded
// text.
void BM_OpenLargeQuestWithPanels(benchmark::State &state)
{
    const LargeQuest &quest = largeQuest();
    const auto bare = [&](FrmMain &window) {
        window.findChild<QPlainTextEdit *>(u"txt1"_s)->setPlainText(quest.text);
    };
    const auto withPanels = [&](FrmMain &window) {
        window.document().openFromCommandLine({quest.path});
    };
    const PairedTimes times = timeAlternately(
        state,
        [&] { return timeOpenInWindow(bare); },
        [&] { return timeOpenInWindow(withPanels); });
    state.counters["with_panels_ms"] = times.measuredMs();
    state.counters["setPlainText_ms"] = times.baselineMs();
    state.counters["ratio"] = times.ratio();
}
BENCHMARK(BM_OpenLargeQuestWithPanels)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// The large quest open in a shown editor, with the caret in its middle; shared
// by the mapping benchmarks.
struct OpenQuest
{
    std::unique_ptr<QPlainTextEdit> edit = newEditor();
    PlainTextEditBuffer buffer{edit.get()};
    int middle = 0;
};

OpenQuest &openQuest()
{
    static OpenQuest *open = nullptr;
    if (!open) {
        open = new OpenQuest;
        runAfterBenchmarks([] {
            delete open;
            open = nullptr;
        });
        open->buffer.setText(largeQuest().text);
        open->middle = open->buffer.length() / 2;
        open->buffer.setSelStart(open->middle);
        QCoreApplication::processEvents();
    }
    return *open;
}

void BM_OffsetToWidget(benchmark::State &state)
{
    OpenQuest &open = openQuest();
    for (auto _ : state)
        benchmark::DoNotOptimize(open.buffer.toWidget(open.middle));
}
BENCHMARK(BM_OffsetToWidget)->Unit(benchmark::kMicrosecond);

void BM_WidgetToOffset(benchmark::State &state)
{
    OpenQuest &open = openQuest();
    const int position = open.buffer.toWidget(open.middle);
    for (auto _ : state)
        benchmark::DoNotOptimize(open.buffer.toOffset(position));
}
BENCHMARK(BM_WidgetToOffset)->Unit(benchmark::kMicrosecond);

void BM_CaretOffset(benchmark::State &state)
{
    OpenQuest &open = openQuest();
    for (auto _ : state)
        benchmark::DoNotOptimize(open.buffer.selStart());
}
BENCHMARK(BM_CaretOffset)->Unit(benchmark::kMicrosecond);

} // namespace
