// The status-line update that runs on every keystroke and caret move, on a
// large quest with a selection in its middle.
#include "BenchMain.h"
#include "QuestGenerator.h"
#include "ScriptedDialogs.h"
#include "app/FrmMain.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qsizetype kQuestSize = 16 * 1024 * 1024;

void BM_UpdateStatusLine(benchmark::State &state)
{
    static QTemporaryDir dir;
    static ScriptedDialogs dialogs;
    FrmMain::Context context;
    context.programDir = dir.path();
    context.dialogs = &dialogs;
    auto window = std::make_unique<FrmMain>(context);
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
