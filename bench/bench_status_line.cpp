// The status-line update that runs on every keystroke and caret move, on a
// large quest with a selection in its middle.
#include "BenchWindow.h"
#include "QuestGenerator.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qsizetype kQuestSize = 16 * 1024 * 1024;

void BM_UpdateStatusLine(benchmark::State &state)
{
    auto window = makeBenchWindow();
    window->show();
    EditorBuffer &buffer = window->buffer();
    buffer.setText(QuestGenerator(7).generate(kQuestSize));
    buffer.setSelStart(buffer.length() / 2);
    buffer.setSelLength(1000);
    QCoreApplication::processEvents();

    for (auto _ : state)
        window->UpdateStatusLine();
    state.counters["text_chars"] = buffer.length();
}
BENCHMARK(BM_UpdateStatusLine)->Unit(benchmark::kMicrosecond);

} // namespace
