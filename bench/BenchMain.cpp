// Entry point for benchmarks that need a QApplication; runs on the offscreen
// platform unless the caller chose another one.
#include "BenchMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void runAfterBenchmarks(std::function<void()> cleanup)
{
    cleanups().push_back(std::move(cleanup));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto it = cleanups().rbegin(); it != cleanups().rend(); ++it)
        (*it)();
    cleanups().clear();
    return 0;
}
