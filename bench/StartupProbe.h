#pragma once

class QWidget;

// For the start-up probes: once `editor` has been drawn for the first time and
// the events queued by then have run, writes "ready" on standard output and
// ends the process at once (the teardown is not part of starting up).
void reportReadyAfterFirstPaint(QWidget *editor);
