// The quest report (F1) on a large real quest and on synthetic quests of 1 MB
// and 16 MB: every count is a pass over the text, so the time should grow
// linearly with the size.
#include "QuestGenerator.h"
#include "RealQuests.h"

#include "analysis/QuestReport.h"

#include <benchmark/benchmark.h>

namespace {

void runReport(benchmark::State &state, const QString &quest)
{
    for (auto _ : state) {
        const std::optional<QString> report = QuestReport::AnalyzeQuest(quest, QString());
        benchmark::DoNotOptimize(report);
    }
    state.counters["text_chars"] = double(quest.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * quest.size());
}

void BM_AnalyzeRealQuest(benchmark::State &state)
{
    // As the editor holds it: CR LF line ends.
    static const QString quest = realQuestText(QStringLiteral("shadow_over_rivercross.qst"));
    runReport(state, quest);
}
BENCHMARK(BM_AnalyzeRealQuest)->Unit(benchmark::kMillisecond);

void BM_AnalyzeSyntheticQuest(benchmark::State &state)
{
    const QString quest = QuestGenerator(6).generate(state.range(0));
    runReport(state, quest);
}
BENCHMARK(BM_AnalyzeSyntheticQuest)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

} // namespace
