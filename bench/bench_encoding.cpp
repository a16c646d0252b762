// Opening a large UTF-8 quest against opening the same text stored in
// Windows-1251: in the main window as the command line opens it, and the
// reading and decoding of the file alone.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "PairedTimes.h"
#include "QuestGenerator.h"

#include "app/FrmMain.h"
#include "core/TextEncoding.h"
#include "core/TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kUtf8FileSize = 16 * 1024 * 1024;

// One quest text in two files: UTF-8 of about 16 MB, and Windows-1251.
struct TwinQuests
{
    QTemporaryDir dir;
    QString utf8Path;
    QString cp1251Path;
    qsizetype utf8Bytes = 0;
    qsizetype cp1251Bytes = 0;
};

const TwinQuests &twinQuests()
{
    static const std::unique_ptr<TwinQuests> quests = [] {
        auto made = std::make_unique<TwinQuests>();
        // The generator counts characters; Cyrillic takes two bytes in UTF-8.
        const QString sample = QuestGenerator(1251).generate(1024 * 1024);
        const double bytesPerCharacter = double(sample.toUtf8().size()) / double(sample.size());
        const QString text
            = QuestGenerator(1251).generate(qsizetype(kUtf8FileSize / bytesPerCharacter));
        const QByteArray utf8 = TextEncoding(TextEncoding::Utf8).encode(text);
        const QByteArray cp1251 = TextEncoding(TextEncoding::Cp1251).encode(text);
        made->utf8Path = made->dir.filePath(u"utf8.qst"_s);
        made->cp1251Path = made->dir.filePath(u"cp1251.qst"_s);
        if (!writeWholeFile(made->utf8Path, utf8) || !writeWholeFile(made->cp1251Path, cp1251))
            qFatal("cannot write the large quests");
        made->utf8Bytes = utf8.size();
        made->cp1251Bytes = cp1251.size();
        return made;
    }();
    return *quests;
}

// Reading the UTF-8 quest (timeUtf8) against the Windows-1251 one
// (timeCp1251), alternating; sets the counters of both and their ratio.
void compare(benchmark::State &state,
             const std::function<double()> &timeUtf8,
             const std::function<double()> &timeCp1251)
{
    const PairedTimes times = timeAlternately(state, timeCp1251, timeUtf8);
    state.counters["utf8_ms"] = times.measuredMs();
    state.counters["cp1251_ms"] = times.baselineMs();
    state.counters["ratio"] = times.ratio();
    state.counters["utf8_MB"] = double(twinQuests().utf8Bytes) / (1024 * 1024);
    state.counters["cp1251_MB"] = double(twinQuests().cp1251Bytes) / (1024 * 1024);
}

// Seconds the command-line open of `path` takes in the main window: reading,
// detecting, decoding, filling the editor and the panels.
double timeOpenPath(const QString &path)
{
    return timeOpenInWindow(
        [&](FrmMain &window) { window.document().openFromCommandLine({path}); });
}

// Seconds reading the file and decoding it in the encoding detected take.
double timeDecode(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const std::optional<QByteArray> bytes = readWholeFile(path);
    const QString text = TextEncoding::detect(*bytes).decode(*bytes);
    benchmark::DoNotOptimize(text.constData());
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_OpenUtf8QuestInWindow(benchmark::State &state)
{
    const TwinQuests &quests = twinQuests();
    compare(
        state,
        [&] { return timeOpenPath(quests.utf8Path); },
        [&] { return timeOpenPath(quests.cp1251Path); });
}
BENCHMARK(BM_OpenUtf8QuestInWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ReadAndDecodeUtf8Quest(benchmark::State &state)
{
    const TwinQuests &quests = twinQuests();
    compare(
        state,
        [&] { return timeDecode(quests.utf8Path); },
        [&] { return timeDecode(quests.cp1251Path); });
}
BENCHMARK(BM_ReadAndDecodeUtf8Quest)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
