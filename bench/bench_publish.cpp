// Reading a game folder's iFiction record nested to a given depth, as
// `tarvel-cli info` and the editor's "Свойства игры..." read it: refused past
// IFiction::MaxDepth in one pass of the streaming reader. For comparison, the
// XML tree built straight from the same bytes, which takes quadratic time in
// the depth.
#include "BenchMain.h"
#include "NestedRecord.h"

#include "core/TextFile.h"
#include "publish/GameFolder.h"

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QTemporaryDir>

namespace {

void BM_ReadNestedRecord(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString quest = dir.filePath(QStringLiteral("q.qst"));
    writeWholeFile(quest, "end\r\n");
    const QByteArray record = nestedRecord(state.range(0));
    writeWholeFile(dir.filePath(QStringLiteral("IFID.iFiction")), record);
    bool refused = false;
    for (auto _ : state) {
        const GameFolder game = GameFolder::ofQuest(quest);
        refused = game.hasProblems();
        benchmark::DoNotOptimize(refused);
    }
    state.SetLabel(QStringLiteral("%1 bytes, %2")
                       .arg(record.size())
                       .arg(refused ? QStringLiteral("refused") : QStringLiteral("read"))
                       .toStdString());
}
BENCHMARK(BM_ReadNestedRecord)
    ->Arg(5)
    ->Arg(64)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

void BM_TreeOfNestedRecord(benchmark::State &state)
{
    const QByteArray record = nestedRecord(state.range(0));
    for (auto _ : state) {
        QDomDocument document;
        benchmark::DoNotOptimize(document.setContent(record, true));
    }
    state.SetLabel("the XML tree built without the depth check");
}
BENCHMARK(BM_TreeOfNestedRecord)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
