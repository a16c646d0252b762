#pragma once

#include <QStringView>

// The counts a quest report is made of. The report reads the quest as if a line
// break stood before its first line, so a label or a comment on the first line
// counts like any other; every count is a plain case-insensitive substring count
// over that text, so "gift" counts as one "if" and "friend" as one "end".
struct QuestCounts
{
    qsizetype length = 0; // characters of the quest plus the two of that line break
    qsizetype lines = 0;  // CR LF, that line break included
    qsizetype btn = 0;
    qsizetype labels = 0; // label lines, as the label panel lists them
    qsizetype gotos = 0;
    qsizetype procs = 0;
    qsizetype ends = 0;
    qsizetype saves = 0;
    qsizetype ifs = 0;
    bool rnd = false;         // "rnd" occurs
    bool play = false;        // "play" occurs
    bool commentLine = false; // CR LF + ";" occurs: a line that begins with a comment
};

// The counts of a quest with CR LF line ends. Nothing is copied: the line break
// in front is taken into account, not added.
QuestCounts countQuest(QStringView quest);
