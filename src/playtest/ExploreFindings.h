#pragma once

#include "analysis/QuestChecker.h"
#include "playtest/Explore.h"

#include <QList>

// What the search over every path says about the checker's findings that a
// location cannot be reached: the checker reads the text, the search plays the
// game. A location the search reached contradicts the finding; one a complete
// search never reached proves it.
namespace ExploreFindings {

enum class Verdict : quint8 {
    Untouched,    // not such a finding, or the search cannot tell
    Proved,       // the complete search never reached the location
    Contradicted, // the search reached it
};

// One verdict per finding, in their order. An unreachable group is judged by
// its first location, the one the finding stands on.
QList<Verdict> judge(const QList<CheckFinding> &findings, const Explore::Report &report);

// The findings as the check window shows them after a search: the
// contradicted ones dropped, the proved ones with "(доказано: ни один путь не
// ведёт)" after their message.
QList<CheckFinding> apply(const QList<CheckFinding> &findings, const Explore::Report &report);

} // namespace ExploreFindings
