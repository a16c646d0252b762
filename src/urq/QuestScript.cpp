#include "urq/QuestScript.h"

#include "core/Text.h"
#include "urq/UrqText.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

bool isLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// Removes every `/*` ... `*/` block (the closing `*/` must start at least one
// character after the opening `/*`) and records where each removed piece began
// in the source, so positions in the result can be taken back to the source.
struct Uncommented
{
    QStringView text; // the source itself when it holds no comment, else `storage`
    QString storage;
    // (position in `text`, characters removed there), in order.
    QList<std::pair<qsizetype, qsizetype>> cuts;
};

// Takes pieces of the uncommented text, in order, back to the source: each
// piece becomes one or more stretches that are whole in the source.
class SourceMapper
{
public:
    SourceMapper(const Uncommented &body, qsizetype base)
        : m_cuts(body.cuts)
        , m_base(base)
    {}

    // Appends the stretches of text[from, to) to `out`, the first one starting
    // at `linePos` of its line.
    void map(qsizetype from, qsizetype to, qsizetype linePos, QList<QuestScript::Segment> &out)
    {
        while (m_next < m_cuts.size() && m_cuts[m_next].first <= from)
            m_shift += m_cuts[m_next++].second;
        out.append({linePos, m_base + from + m_shift});
        while (m_next < m_cuts.size() && m_cuts[m_next].first < to) {
            const auto [at, length] = m_cuts[m_next++];
            m_shift += length;
            out.append({linePos + (at - from), m_base + at + m_shift});
        }
    }

private:
    const QList<std::pair<qsizetype, qsizetype>> &m_cuts;
    qsizetype m_base;
    qsizetype m_next = 0;
    qsizetype m_shift = 0;
};

Uncommented removeBlockComments(QStringView text)
{
    Uncommented out;
    out.text = text;
    qsizetype from = 0;
    while (from < text.size()) {
        // The fast search for one character, then a look at the next.
        qsizetype open = text.indexOf(u'/', from);
        while (open >= 0 && (open + 1 >= text.size() || text[open + 1] != u'*'))
            open = text.indexOf(u'/', open + 1);
        if (open < 0)
            break;
        const qsizetype close
            = open + 3 <= text.size() ? text.indexOf(QLatin1String("*/"), open + 3) : -1;
        if (close < 0)
            break; // an unclosed comment stays text, and so does every later one
        if (out.cuts.isEmpty())
            out.storage.reserve(text.size());
        out.storage.append(text.mid(from, open - from));
        out.cuts.append({out.storage.size(), close + 2 - open});
        from = close + 2;
    }
    if (out.cuts.isEmpty())
        return out;
    out.storage.append(text.mid(from));
    out.text = out.storage;
    return out;
}

// The text a line runs: tabs as spaces and, where comments are cut, everything
// before the first `;`.
QString runnableText(QStringView line, bool cutComment)
{
    const qsizetype semicolon = cutComment ? line.indexOf(u';') : -1;
    QString text = (semicolon < 0 ? line : line.left(semicolon)).toString();
    text.replace(u'\t', u' ');
    return text;
}

} // namespace

QString QuestScript::labelKey(QStringView name)
{
    return UrqText::key(name);
}

QuestScript QuestScript::load(QStringView source)
{
    QString normalised;
    if (source.contains(QChar(0x98))) {
        normalised = source.toString();
        normalised.replace(QChar(0x98), QChar(0));
        source = normalised;
    }

    // Source line of every source position: the starts of the source lines (CR LF,
    // a lone CR and a lone LF each end one).
    QuestScript script;
    script.m_sourceLineStarts = lineStarts(source);
    // Lines are met in text order: their source lines are counted on, not searched.
    qsizetype sourceLine = 0;
    auto sourceLineOf = [&](qsizetype pos) {
        const QList<qsizetype> &starts = script.m_sourceLineStarts;
        while (sourceLine < starts.size() && starts[sourceLine] <= pos)
            ++sourceLine;
        return int(sourceLine);
    };

    // Line ends at the very start and end go first; then the block comments.
    qsizetype begin = 0;
    qsizetype end = source.size();
    while (begin < end && isLineEnd(source[begin].unicode()))
        ++begin;
    while (end > begin && isLineEnd(source[end - 1].unicode()))
        --end;
    const Uncommented body = removeBlockComments(source.mid(begin, end - begin));
    const QStringView text = body.text;

    SourceMapper mapper(body, begin);
    // Lines at runs of CR and LF; leading blanks of each line dropped (after a
    // U+2028 / U+2029 inside a line too); lines left empty vanish.
    qsizetype i = 0;
    const qsizetype n = text.size();
    // At most one loaded line for each source line: the lists are made once.
    const qsizetype sourceLines = script.m_sourceLineStarts.size();
    script.m_lines.reserve(sourceLines);
    script.m_sourceLines.reserve(sourceLines);
    script.m_lineSegments.reserve(sourceLines);
    script.m_segments.reserve(sourceLines);
    while (i < n) {
        while (i < n && UrqText::isSpace(text[i].unicode()))
            ++i;
        if (i >= n)
            break;
        QString line;
        const qsizetype firstSegment = script.m_segments.size();
        qsizetype pieceStart = i;
        while (i < n && !isLineEnd(text[i].unicode())) {
            const char16_t c = text[i].unicode();
            ++i;
            if (c == 0x2028 || c == 0x2029) {
                mapper.map(pieceStart, i, line.size(), script.m_segments);
                line.append(QStringView(text).mid(pieceStart, i - pieceStart));
                while (i < n && !isLineEnd(text[i].unicode())
                       && UrqText::isSpace(text[i].unicode()))
                    ++i;
                pieceStart = i;
            }
        }
        mapper.map(pieceStart, i, line.size(), script.m_segments);
        // A line of one piece (nearly every line) is made at its exact size;
        // appending to an empty string would reserve room to grow.
        if (line.isEmpty())
            line = QStringView(text).mid(pieceStart, i - pieceStart).toString();
        else
            line.append(QStringView(text).mid(pieceStart, i - pieceStart));
        script.m_lines.append(line);
        script.m_sourceLines.append(sourceLineOf(script.m_segments[firstSegment].source));
        script.m_lineSegments.append({firstSegment, script.m_segments.size()});
    }
    if (script.m_lines.isEmpty()) {
        script.m_lines.append(QString());
        script.m_sourceLines.append(1);
        script.m_lineSegments.append({0, 0});
    }

    // Continuation lines, from the last line up: "_x" joins the line above.
    for (qsizetype k = script.m_lines.size() - 1; k >= 0; --k) {
        QString &line = script.m_lines[k];
        if (!line.startsWith(u'_') || (line.size() > 1 && line[1] == u'_'))
            continue;
        auto &[from, to] = script.m_lineSegments[k];
        if (k > 0) {
            // The segments of the two lines lie side by side: the line above
            // takes them over, moved behind its own text, without the "_".
            QString &above = script.m_lines[k - 1];
            for (qsizetype s = from; s < to; ++s) {
                Segment &segment = script.m_segments[s];
                if (segment.linePos == 0)
                    ++segment.source;
                segment.linePos = above.size() + std::max<qsizetype>(segment.linePos - 1, 0);
            }
            script.m_lineSegments[k - 1].second = to;
            above.append(QStringView(line).mid(1));
        }
        from = to;
        line.clear();
    }

    script.m_changedAt.fill(-1, script.m_lines.size());
    for (qsizetype k = 0; k < script.m_lines.size(); ++k) {
        const QString &line = script.m_lines[k];
        // Most lines run as they stand.
        const bool hasComment = line.contains(u';');
        if (hasComment || line.contains(u'\t')) {
            script.m_changedAt[k] = int(script.m_changed.size());
            QString runnable = runnableText(line, true);
            QString uncut = hasComment ? runnableText(line, false) : runnable;
            script.m_changed.append(Changed{std::move(runnable), std::move(uncut)});
        }
        if (!line.startsWith(u':'))
            continue;
        script.m_allLabelLines.append(int(k));
        const QString key = script.labelNameOf(int(k));
        if (!script.m_labels.contains(key)) {
            script.m_labels.insert(key, int(k));
            script.m_labelOrder.append(key);
        }
    }
    return script;
}

void QuestScript::printHtmlBlocks()
{
    static const QRegularExpression link(
        QStringLiteral("<a\\s+href\\s*=\\s*\"btn:([^\"]*)\"\\s*>(.*?)</a>"),
        QRegularExpression::CaseInsensitiveOption);
    auto isLine = [this](int k, QLatin1String text) {
        return UrqText::trim(m_lines[k]).compare(text, Qt::CaseInsensitive) == 0;
    };
    for (int k = 0; k < lineCount(); ++k) {
        if (!isLine(k, QLatin1String("<html>")))
            continue;
        int end = k + 1;
        while (end < lineCount() && !isLine(end, QLatin1String("</html>")))
            ++end;
        if (end >= lineCount())
            return;
        QStringList inside;
        for (int i = k + 1; i < end; ++i) {
            if (!m_lines[i].isEmpty())
                inside.append(runnableText(m_lines[i], true));
        }
        QString html = inside.join(u' ');
        html.replace(link, QStringLiteral("[[\\2|\\1]]"));
        // The printed line runs as it stands: a `;` of the HTML (`&nbsp;`) is
        // no comment.
        m_lines[k]
            = QStringLiteral("pln <div class=\"akurq_html\">") + html + QStringLiteral("</div>");
        m_changedAt[k] = int(m_changed.size());
        m_changed.append(Changed{m_lines[k], m_lines[k]});
        for (int i = k + 1; i <= end; ++i) {
            m_lines[i].clear();
            m_changedAt[i] = -1;
        }
        k = end;
    }
}

QString QuestScript::labelNameOf(int index) const
{
    return labelKey(writtenLabelNameOf(index));
}

QString QuestScript::writtenLabelNameOf(int index) const
{
    // The `;` comment is no part of a label's name.
    const QStringView line = m_lines[index];
    const qsizetype semicolon = line.indexOf(u';');
    return UrqText::trim((semicolon < 0 ? line : line.left(semicolon)).mid(1));
}

int QuestScript::labelLineAtSource(int sourceLine) const
{
    int found = -1;
    for (int k : m_allLabelLines) {
        if (m_sourceLines[k] > sourceLine)
            break;
        found = k;
    }
    return found;
}

qsizetype QuestScript::sourceOffset(int index, qsizetype position) const
{
    const auto [from, to] = m_lineSegments[index];
    if (from == to)
        return -1;
    qsizetype s = to - 1;
    while (s > from && m_segments[s].linePos > position)
        --s;
    return m_segments[s].source + (position - m_segments[s].linePos);
}
