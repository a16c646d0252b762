// Random play-testing: 1 000 games of 200 choices on the largest real quest,
// as `tarvel-cli randomtest` plays them, against the same choices made the way
// `tarvel-cli play --walk` makes them (a fresh engine per game, the transcript
// written); and how many labels guided walks reach beside uniform ones on the
// real quests and on large generated ones.
//
// Speeds are counted against the process's CPU time (every thread's), so
// "steps_per_cpu_s" is the number of choices one core makes in a second.
//
// The same 1 000 × 200 games from the editor's launcher ("Случайные прогоны":
// the controller, its worker and its window) against `tarvel-cli randomtest`
// as a process, both with a thread a core, in wall-clock time.
//
// And the peak memory of `tarvel-cli randomtest` on a quest of 300 000
// variables, with one thread and with eight, each a process of its own.
#include "QuestGenerator.h"
#include "RealQuests.h"
#include "core/Cp1251.h"
#include "core/StringBuffer.h"
#include "core/TextFile.h"
#include "player/HeadlessPlayer.h"
#include "player/PlayerController.h"
#include "playtest/RandomTest.h"
#include "playtest/RandomTestController.h"
#include "urq/QuestScript.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr const char *kLargestQuest = "shadow_over_rivercross.qst";

bool skipWithoutRealQuests(benchmark::State &state)
{
    const QString missing = realQuestsMissing();
    if (missing.isEmpty())
        return false;
    state.SkipWithError(missing.toStdString().c_str());
    return true;
}

QuestScript largestQuest()
{
    return QuestScript::load(realQuestText(QLatin1String(kLargestQuest), QuestLineEnds::AsInFile));
}

// 1 000 games × 200 choices; the argument is the number of threads.
void BM_RandomTest1000x200(benchmark::State &state)
{
    if (skipWithoutRealQuests(state))
        return;
    const QuestScript script = largestQuest();
    RandomTest::Options options;
    options.runs = 1000;
    options.steps = 200;
    options.jobs = int(state.range(0));
    qint64 steps = 0;
    for (auto _ : state) {
        const RandomTest::Report report = RandomTest::run(script, options);
        steps = report.steps;
        benchmark::DoNotOptimize(report);
    }
    state.counters["steps"] = double(steps);
    state.counters["steps_per_cpu_s"]
        = benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RandomTest1000x200)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

// The largest resident size in KB of a process running `arguments`, or -1.
long peakKb(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return usage.ru_maxrss;
}

// 1 000 games × 200 choices started from the editor's menu: the launcher
// plays the editor's text on a worker and shows the report in its window.
void BM_RandomTestEditorLauncher(benchmark::State &state)
{
    if (skipWithoutRealQuests(state))
        return;
    QWidget mainWindow;
    StringBuffer buffer(realQuestText(QLatin1String(kLargestQuest), QuestLineEnds::AsInFile));
    PlayerController player(
        buffer, [] { return QString(); }, &mainWindow);
    auto *launcher = new RandomTestController(buffer, player, nullptr, &mainWindow);
    launcher->options().runs = 1000;
    launcher->options().steps = 200;
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(launcher, &RandomTestController::finished, &loop, &QEventLoop::quit);
        launcher->start();
        loop.exec();
    }
}
BENCHMARK(BM_RandomTestEditorLauncher)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same games by `tarvel-cli randomtest` as a process of its own.
void BM_RandomTestCommandLine(benchmark::State &state)
{
    if (skipWithoutRealQuests(state))
        return;
    const std::string quest = realQuestPath(QLatin1String(kLargestQuest)).toStdString();
    for (auto _ : state) {
        if (peakKb({TARVEL_CLI, "randomtest", quest, "--runs", "1000", "--steps", "200"}) < 0) {
            state.SkipWithError("tarvel-cli randomtest did not run");
            return;
        }
    }
}
BENCHMARK(BM_RandomTestCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same number of choices as `tarvel-cli play --walk 200` makes them: one
// game per seed, each on a fresh engine, the transcript built line by line.
void BM_PlayWalk200(benchmark::State &state)
{
    if (skipWithoutRealQuests(state))
        return;
    const QuestScript script = largestQuest();
    constexpr int kGames = 100;
    qint64 steps = 0;
    for (auto _ : state) {
        steps = 0;
        for (int game = 0; game < kGames; ++game) {
            HeadlessPlayer::Options options;
            options.walk = 200;
            options.listUses = true; // the same pool of choices as the random games
            options.engine.seed = 1 + game;
            HeadlessPlayer::play(script, options, [&steps](const QString &line) {
                if (line.startsWith(QLatin1String("CHOOSE ")))
                    ++steps;
            });
        }
    }
    state.counters["steps"] = double(steps);
    state.counters["steps_per_cpu_s"]
        = benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlayWalk200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

// Labels entered by uniform and by guided games with the same budget.
void coverage(benchmark::State &state, const QuestScript &script, int runs, int steps)
{
    RandomTest::Options options;
    options.runs = runs;
    options.steps = steps;
    int uniform = 0;
    int guided = 0;
    int labels = 0;
    for (auto _ : state) {
        options.guided = false;
        const RandomTest::Report plain = RandomTest::run(script, options);
        options.guided = true;
        const RandomTest::Report led = RandomTest::run(script, options);
        uniform = plain.enteredLabels();
        guided = led.enteredLabels();
        labels = int(plain.labels.size());
    }
    state.counters["labels"] = labels;
    state.counters["uniform"] = uniform;
    state.counters["guided"] = guided;
}

void BM_GuidedCoverageReal(benchmark::State &state, const char *quest)
{
    if (skipWithoutRealQuests(state))
        return;
    coverage(state,
             QuestScript::load(realQuestText(QLatin1String(quest), QuestLineEnds::AsInFile)),
             1000,
             200);
}
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, shadow, "shadow_over_rivercross.qst")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, support, "support.qst")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, spoiler, "spoiler.qst")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, fairy_mound, "fairy_mound.qst")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, alice, "alice_in_urqland.qst")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, grunk, "grunk_and_cheese.qst")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_GuidedCoverageReal, zolushka, "zolushka.qst")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

// A start location that sets `count` variables, one a line, and offers to
// come back or to end.
QString manyVariables(int count)
{
    QString text = QStringLiteral(":start\r\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("v%1=%1\r\n").arg(i);
    return text + QStringLiteral("btn start,Ещё\r\nbtn done,Конец\r\nend\r\n:done\r\nquit\r\n");
}

// 256 games (eight batches) of three choices each on a quest of 300 000
// variables; the argument is the number of threads. Every game sets all the
// variables, so each engine holds a few hundred megabytes.
void BM_RandomTestPeakMemory(benchmark::State &state)
{
    static QTemporaryDir folder;
    static const QString quest = [] {
        const QString path = folder.filePath(QStringLiteral("variables.qst"));
        if (!writeWholeFile(path, Cp1251::encode(manyVariables(300000))))
            qFatal("cannot write the quest");
        return path;
    }();
    long peak = -1;
    for (auto _ : state) {
        peak = peakKb({TARVEL_CLI,
                       "randomtest",
                       quest.toStdString(),
                       "--runs",
                       "256",
                       "--steps",
                       "3",
                       "--jobs",
                       std::to_string(state.range(0))});
        if (peak < 0) {
            state.SkipWithError("tarvel-cli randomtest did not run");
            return;
        }
    }
    state.counters["peak_mb"] = double(peak) / 1024;
}
BENCHMARK(BM_RandomTestPeakMemory)->Arg(1)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1);

// Generated quests of 200 KB and 1 MB; the argument is the size in KB.
void BM_GuidedCoverageGenerated(benchmark::State &state)
{
    QuestGenerator generator(7);
    coverage(state, QuestScript::load(generator.generate(state.range(0) * 1024)), 1000, 200);
}
BENCHMARK(BM_GuidedCoverageGenerated)
    ->Arg(200)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

} // namespace
