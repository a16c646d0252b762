#pragma once

#include <QString>

// A running process told apart from any later one that reuses its number: its
// id, its start time in clock ticks since boot and the boot it belongs to.
struct ProcessIdentity
{
    qint64 pid = 0;
    qint64 startTicks = 0;
    QString bootId;

    // This process.
    static ProcessIdentity current();
    // The process with that id as the system sees it now; pid 0 when there is none.
    static ProcessIdentity of(qint64 pid);

    // True while this very process still runs.
    bool isRunning() const;

    bool operator==(const ProcessIdentity &) const = default;
};
