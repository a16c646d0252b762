#pragma once

#include <functional>

class FrmMain;

// The editor program: the application set up, the main window built, started
// with the command line's quest and shown, then the event loop until the
// program ends. `whenShown`, when given, is called with the window right after
// it is shown (a start-up benchmark watches the window through it).
int runEditor(int &argc, char **argv, const std::function<void(FrmMain &)> &whenShown = {});
