#pragma once

#include <functional>

// Runs `cleanup` after the last benchmark, while the QApplication still exists
// (for widgets that several benchmarks share).
void runAfterBenchmarks(std::function<void()> cleanup);
