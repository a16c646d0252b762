#include "analysis/QuestCounts.h"

#include "core/Text.h"
#include "panels/LabelScan.h"

namespace {
qsizetype countOf(QStringView text, QStringView what)
{
    // CountText gives -1 for an empty text; there is nothing to count there.
    return text.isEmpty() ? 0 : CountText(text, what).toLongLong();
}
} // namespace

QuestCounts countQuest(QStringView quest)
{
    // The keywords hold no line break, so the one in front adds none of them.
    QuestCounts counts;
    counts.length = quest.size() + 2;
    counts.lines = countOf(quest, u"\r\n") + 1;
    counts.btn = countOf(quest, u"btn");
    counts.labels = labelLineCount(quest);
    counts.gotos = countOf(quest, u"goto");
    counts.procs = countOf(quest, u"proc");
    counts.ends = countOf(quest, u"end");
    counts.saves = countOf(quest, u"save");
    counts.ifs = countOf(quest, u"if");
    counts.rnd = containsNoCase(quest, u"rnd");
    counts.play = containsNoCase(quest, u"play");
    counts.commentLine = quest.startsWith(u';') || containsNoCase(quest, u"\r\n;");
    return counts;
}
