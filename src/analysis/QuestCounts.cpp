#include "analysis/QuestCounts.h"

#include "core/Text.h"

namespace {
qsizetype countOf(QStringView text, QStringView what)
{
    // CountText gives -1 for an empty text; there is nothing to count there.
    return text.isEmpty() ? 0 : CountText(text, what).toLongLong();
}
} // namespace

qsizetype countLabelLines(QStringView quest)
{
    // Walks the text as if its spaces were gone: the last two other characters
    // seen are what would stand before this one, the line break in front first.
    qsizetype count = 0;
    char16_t beforeLast = u'\r';
    char16_t last = u'\n';
    for (const QChar ch : quest) {
        const char16_t c = ch.unicode();
        if (c == u' ')
            continue;
        if (c == u':' && last == u'\n' && beforeLast == u'\r')
            ++count;
        beforeLast = last;
        last = c;
    }
    return count;
}

QuestCounts countQuest(QStringView quest)
{
    // The keywords hold no line break, so the one in front adds none of them.
    QuestCounts counts;
    counts.length = quest.size() + 2;
    counts.lines = countOf(quest, u"\r\n") + 1;
    counts.btn = countOf(quest, u"btn");
    counts.labels = countLabelLines(quest);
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
