// Starting the editor on a quest, as a whole process: from launching the
// program to an idle window showing the quest with both panels filled, held
// against a bare Qt program (a main window around a plain text editor showing
// the same file) started the same way. Arg 0: the largest real quest; 1: a
// 21 MB synthetic one. The two programs alternate in every iteration; the
// iteration time is the editor's.
#include "BenchMain.h"
#include "PairedTimes.h"
#include "QuestGenerator.h"
#include "RealQuests.h"

#include "core/Cp1251.h"
#include "core/TextFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kLargeQuestSize = 21 * 1024 * 1024;

// A folder for the programs' settings and copies, apart from the user's.
QTemporaryDir &homeFolder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString &largeQuestPath()
{
    static const QString path = [] {
        const QString file = homeFolder().filePath(u"large.qst"_s);
        if (!writeWholeFile(file, Cp1251::encode(QuestGenerator(1251).generate(kLargeQuestSize))))
            qFatal("cannot write the large quest");
        return file;
    }();
    return path;
}

// Seconds from launching `program` on `quest` to its "ready"; -1 when it never
// said it.
double timeStart(const QString &program, const QString &quest)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = homeFolder().path();
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"XDG_STATE_HOME"_s, home + u"/state"_s);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {quest});
    QByteArray said;
    while (!said.contains("ready") && process.waitForReadyRead(60000))
        said += process.readAllStandardOutput();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    process.waitForFinished(60000);
    return said.contains("ready") ? seconds : -1;
}

void BM_StartUp(benchmark::State &state)
{
    const QString largestReal = largestRealQuestFile();
    const QString quest = state.range(0) != 0     ? largeQuestPath()
                          : largestReal.isEmpty() ? QString()
                                                  : realQuestPath(largestReal);
    if (quest.isEmpty()) {
        state.SkipWithError(realQuestsMissing().toUtf8().constData());
        return;
    }
    const QString tarvel = QStringLiteral(TARVEL_STARTUP_PROBE);
    const QString bare = QStringLiteral(BARE_STARTUP_PROBE);
    // A first start of each fills the system's caches and the settings folder.
    if (timeStart(bare, quest) < 0 || timeStart(tarvel, quest) < 0) {
        state.SkipWithError("a start-up probe did not report ready");
        return;
    }
    const PairedTimes times = timeAlternately(
        state, [&] { return timeStart(bare, quest); }, [&] { return timeStart(tarvel, quest); });
    const double editorMs = times.measuredMedianMs();
    const double bareMs = times.baselineMedianMs();
    state.counters["editor_median_ms"] = editorMs;
    state.counters["bare_median_ms"] = bareMs;
    state.counters["ratio"] = editorMs / bareMs;
}
BENCHMARK(BM_StartUp)->Arg(0)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp)->Arg(1)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
