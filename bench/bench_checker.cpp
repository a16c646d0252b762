// The quest checker (F9, `tarvel-cli check`) and the quest map (`tarvel-cli
// graph`) on a large real quest and on synthetic quests of 1 MB and 16 MB,
// and on quests of computed jumps only (each following the flow of its
// location), beside one pass that only splits the same text into lines: the check should
// grow linearly with the size and stay within five times that pass, and hold
// at its peak no more than eight times the size of the quest's file.
#include "QuestGenerator.h"
#include "RealQuests.h"

#include "analysis/QuestChecker.h"
#include "core/Text.h"
#include "map/QuestGraph.h"

#include <QFile>
#include <QHash>

#include <malloc.h>

#include <benchmark/benchmark.h>

namespace {

const QString &syntheticQuest(qsizetype size)
{
    static QHash<qsizetype, QString> quests;
    auto it = quests.find(size);
    if (it == quests.end())
        it = quests.insert(size, QuestGenerator(9).generate(size));
    return *it;
}

void finish(benchmark::State &state, const QString &quest)
{
    state.counters["text_chars"] = double(quest.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * quest.size());
}

void BM_CheckRealQuest(benchmark::State &state)
{
    static const QString quest = realQuestText(QStringLiteral("shadow_over_rivercross.qst"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QuestChecker::check(quest));
    finish(state, quest);
}
BENCHMARK(BM_CheckRealQuest)->Unit(benchmark::kMillisecond);

// Checks the quest round after round, counting its findings.
void checkRounds(benchmark::State &state, const QString &quest)
{
    qsizetype findings = 0;
    for (auto _ : state) {
        const QList<CheckFinding> found = QuestChecker::check(quest);
        findings = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["findings"] = double(findings);
    finish(state, quest);
}

void BM_CheckSyntheticQuest(benchmark::State &state)
{
    checkRounds(state, syntheticQuest(state.range(0)));
}
// Several rounds at each size: the first one also pays for the memory the
// system hands out fresh.
BENCHMARK(BM_CheckSyntheticQuest)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond);

// A quest of computed jumps only: every location draws a number, stores a
// name under an `if` and jumps by both, so that each jump follows the flow
// of its location.
QString computedQuest(qsizetype size)
{
    QString quest = QStringLiteral(":sub1\nend\n:sub2\nend\n:sub3\nend\n");
    for (int i = 0; quest.size() < size; ++i) {
        quest += QStringLiteral(":loc%1\n"
                                "n = rnd3\n"
                                "if n > 1 then w = \"loc%2\" else instr w=loc%3\n"
                                "proc sub#n$\n"
                                "btn #w$, Дальше\n"
                                "end\n")
                     .arg(i)
                     .arg(i + 1)
                     .arg(i + 2);
    }
    return quest;
}

void BM_CheckComputedJumps(benchmark::State &state)
{
    checkRounds(state, computedQuest(state.range(0)));
}
BENCHMARK(BM_CheckComputedJumps)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

// The yardstick: the text cut into its lines and nothing else.
void BM_SplitIntoLines(benchmark::State &state)
{
    const QString &quest = syntheticQuest(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(splitCrLf(quest));
    finish(state, quest);
}
BENCHMARK(BM_SplitIntoLines)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond);

// What the check holds at its peak beyond what was there before: the peak
// resident size is reset (Linux: /proc/self/clear_refs), the check runs once,
// and the new peak is read, against the size of the quest's file (one byte a
// character in Windows-1251). The text handed in is already in memory.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void BM_CheckPeakMemory(benchmark::State &state)
{
    const QString &quest = syntheticQuest(state.range(0));
    double ratio = -1;
    for (auto _ : state) {
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        const long before = statusKb("VmRSS:");
        qsizetype findings = QuestChecker::check(quest).size();
        benchmark::DoNotOptimize(findings);
        const long peak = statusKb("VmHWM:");
        if (!reset || before < 0 || peak < 0) {
            state.SkipWithError("the peak resident size cannot be reset here");
            return;
        }
        ratio = double(peak - before) * 1024 / double(quest.size());
    }
    state.counters["peak_over_file_size"] = ratio;
    finish(state, quest);
}
BENCHMARK(BM_CheckPeakMemory)->Arg(16 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GraphSyntheticQuest(benchmark::State &state)
{
    const QString &quest = syntheticQuest(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(QuestGraph::dot(quest, QStringLiteral("bench")));
    finish(state, quest);
}
BENCHMARK(BM_GraphSyntheticQuest)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->MinTime(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
