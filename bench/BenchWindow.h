#pragma once

#include "app/FrmMain.h"

#include <memory>

// A main window for benchmarks: a temporary program folder, dialogs that answer
// nothing, not yet started or shown.
std::unique_ptr<FrmMain> makeBenchWindow();
