// The search over every path of a game (`tarvel-cli explore`) on each real
// quest: states found per second of one thread, up to 100 000 states a quest,
// with one thread and with two. "states_per_s" counts distinct states against
// wall time; "complete" is 1 when the quest was explored to its end.
// BM_ExploreMemory: the memory the search takes per state found, up to 20 000
// states on one thread ("bytes_per_state": the peak resident memory of the
// process during the search, less what it held before, per state).
#include "RealQuests.h"
#include "playtest/Explore.h"
#include "urq/QuestScript.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

const char *const kQuests[] = {"alice_in_urqland.qst",
                               "fairy_mound.qst",
                               "grunk_and_cheese.qst",
                               "shadow_over_rivercross.qst",
                               "spoiler.qst",
                               "support.qst",
                               "zolushka.qst"};

// The quest of argument 0, named in the benchmark's label; false (the
// benchmark skipped) without the real quests.
bool loadQuest(benchmark::State &state, QuestScript *script)
{
    const QString missing = realQuestsMissing();
    if (!missing.isEmpty()) {
        state.SkipWithError(missing.toStdString().c_str());
        return false;
    }
    const char *name = kQuests[state.range(0)];
    state.SetLabel(name);
    *script = QuestScript::load(realQuestText(QLatin1String(name), QuestLineEnds::AsInFile));
    return true;
}

// Argument 0: the quest; argument 1: the threads.
void BM_Explore(benchmark::State &state)
{
    QuestScript script;
    if (!loadQuest(state, &script))
        return;
    Explore::Options options;
    options.maxStates = 100000;
    options.jobs = int(state.range(1));
    Explore::Report report;
    double seconds = 0;
    for (auto _ : state) {
        report = Explore::run(script, options);
        seconds += report.seconds;
    }
    const double runs = double(state.iterations());
    state.counters["states"] = double(report.states);
    state.counters["complete"] = report.complete ? 1 : 0;
    state.counters["labels_reached"] = report.reachedLabels();
    state.counters["labels"] = double(report.labels.size());
    state.counters["states_per_s"] = double(report.states) * runs / seconds;
}

// A line of /proc/self/status ("VmHWM", "VmRSS") in bytes; 0 where the system
// does not tell.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The search in a child process, which starts with nothing freed by the
// searches before: what the process gains at its peak, per state.
void BM_ExploreMemory(benchmark::State &state)
{
    QuestScript script;
    if (!loadQuest(state, &script))
        return;
    Explore::Options options;
    options.maxStates = 20000;
    options.jobs = 1;
    qint64 found[2] = {0, 0}; // states, bytes
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            const qint64 before = statusBytes("VmRSS");
            const Explore::Report report = Explore::run(script, options);
            const qint64 result[2] = {report.states, statusBytes("VmHWM") - before};
            const bool written = write(pipeEnds[1], result, sizeof result) == sizeof result;
            _exit(written ? 0 : 1);
        }
        close(pipeEnds[1]);
        const bool read = child > 0 && ::read(pipeEnds[0], found, sizeof found) == sizeof found;
        close(pipeEnds[0]);
        if (child > 0)
            waitpid(child, nullptr, 0);
        if (!read) {
            state.SkipWithError("the search in a child process gave no answer");
            return;
        }
    }
    state.counters["states"] = double(found[0]);
    state.counters["bytes_per_state"] = double(found[1]) / double(std::max<qint64>(1, found[0]));
}

BENCHMARK(BM_ExploreMemory)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK(BM_Explore)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
