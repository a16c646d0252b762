#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

// A quest as the player runs it: the text cut into lines the way a URQ player
// loads it (block comments removed, indentation and blank lines dropped,
// continuation lines joined) and the labels found in it. Each line remembers the
// line of the source text it starts on, so a message can name it.
class QuestScript
{
public:
    // `text` is the decoded quest; a U+0098 (the byte 0x98) reads as NUL.
    static QuestScript load(QStringView text);

    int lineCount() const { return int(m_lines.size()); }
    // The line as loaded (empty when it was joined to the line above).
    const QString &line(int index) const { return m_lines[index]; }
    // The line ready to run: tabs turned into spaces and, unless the dialect
    // keeps it as text, the `;` comment cut.
    const QString &runnableLine(int index, bool cutComment = true) const
    {
        const int changed = m_changedAt[index];
        if (changed < 0)
            return m_lines[index];
        return cutComment ? m_changed[changed].runnable : m_changed[changed].uncut;
    }
    // The line holds commands: it is neither empty (blank or joined) nor a label.
    bool holdsCommands(int index) const
    {
        return !m_lines[index].isEmpty() && !m_lines[index].startsWith(u':');
    }
    // 1-based line of the source text where the loaded line starts.
    int sourceLine(int index) const { return m_sourceLines[index]; }
    // Where the character at `position` of a loaded line stands in the text
    // given to load() (a position past the line's end counts on from its last
    // stretch); -1 for a line left empty by a continuation join.
    qsizetype sourceOffset(int index, qsizetype position) const;
    // Where each line of the text given to load() starts (see lineStarts()).
    const QList<qsizetype> &sourceLineStarts() const { return m_sourceLineStarts; }

    // A stretch of a loaded line that is whole in the source: from `linePos`
    // of the line on, its characters stand from `source` on.
    struct Segment
    {
        qsizetype linePos = 0;
        qsizetype source = 0;
    };

    // The line index of a label, or -1. `name` is compared as given: callers
    // normalise it with labelKey().
    int labelLine(const QString &key) const { return m_labels.value(key, -1); }
    bool hasLabel(const QString &key) const { return m_labels.contains(key); }
    // Label names in file order of their (first) label lines.
    const QList<QString> &labelNames() const { return m_labelOrder; }
    // The name of the first label line of the file, or "" when there is none.
    QString firstLabel() const { return m_labelOrder.isEmpty() ? QString() : m_labelOrder.first(); }
    // The label line whose location holds the given source line: the last label
    // line starting at or before it; -1 when the line comes before every label.
    int labelLineAtSource(int sourceLine) const;
    // The name a label line gives (its `;` comment cut, trimmed, lower case).
    QString labelNameOf(int index) const;
    // The same name as the label line writes it: the comment cut and trimmed,
    // its letters as they are, for showing.
    QString writtenLabelNameOf(int index) const;

    // What the akurq player does at loading: each block of lines from a line
    // `<html>` to a line `</html>` becomes one `pln <div class="akurq_html">
    // ...</div>` on the block's first line: the lines inside, each with its `;`
    // comment cut, joined by one space, and each `<a href="btn:LABEL">` made a
    // link to LABEL. The block's other lines are left empty; a block without
    // its `</html>` stays as it is.
    void printHtmlBlocks();

    // How a label line's text or a jump target is compared: trimmed, lower case.
    static QString labelKey(QStringView name);

private:
    QList<QString> m_lines;
    // Most lines run as they are loaded; the few with a tab or a `;` keep
    // their runnable forms here, and m_changedAt points to them (-1: none).
    struct Changed
    {
        QString runnable;
        QString uncut; // tabs as spaces, `;` kept
    };
    QList<int> m_changedAt;
    QList<Changed> m_changed;
    QList<int> m_sourceLines;
    QList<qsizetype> m_sourceLineStarts;
    QList<Segment> m_segments; // every line's stretches, line after line
    QList<std::pair<qsizetype, qsizetype>> m_lineSegments; // [from, to) of each line
    QHash<QString, int> m_labels;
    QList<QString> m_labelOrder;
    QList<int> m_allLabelLines; // every label line, duplicates included, in order
};
