#pragma once

#include <ctime>
#include <functional>

// Runs `cleanup` after the last benchmark, while the QApplication still exists
// (for widgets that several benchmarks share).
void runAfterBenchmarks(std::function<void()> cleanup);

// Seconds of CPU time of the calling thread.
inline double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
