#pragma once

#include "analysis/QuestCounts.h"

#include <QString>

// The three ratings of a quest report: size (of 8), style (of 5) and difficulty
// (of 7), each with its name and, for size and style, its verbal conclusion.
struct QuestRating
{
    int rank = 1;
    QString marks; // style only: one "+" for each of rnd, play and comment lines
    QString name;
    QString conclusion; // empty for difficulty

    // "маленький(3 из 8)", "без изысков(3++ из 5)".
    QString text(int scale) const;
};

namespace QuestRatings {

// By the length of the analysis text.
QuestRating size(qsizetype length);
// By the balance of conditions, jumps, saves, calls and ends.
QuestRating style(const QuestCounts &counts);
// btn / (3 labels) + labels / 50 + if / labels, rounded half to even and kept
// within 1..7; a quest without labels rates 1.
QuestRating difficulty(qsizetype btn, qsizetype labels, qsizetype ifs);

} // namespace QuestRatings
