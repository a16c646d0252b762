#pragma once

#include "app/FrmMain.h"

#include <functional>
#include <memory>

// A main window for benchmarks: a temporary program folder, dialogs that answer
// nothing, not yet started or shown.
std::unique_ptr<FrmMain> makeBenchWindow();

// Seconds that `open` takes in a fresh, shown main window; building the window,
// drawing afterwards and the teardown are left out.
double timeOpenInWindow(const std::function<void(FrmMain &)> &open);
