#include "editing/QuestColouring.h"

#include "urq/UrqSyntax.h"
#include "urq/UrqText.h"

#include <QString>
#include <QVarLengthArray>

#include <algorithm>

namespace QuestColouring {
namespace {

using namespace UrqSyntax;

// Where the block comments of one line lie, and the state after it.
struct CommentCut
{
    // [from, to) stretches of the line outside comments, in order.
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 4> code;
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 2> comments;
    int endState = Code;
    bool continues = false; // the line's code starts inside a command begun above
};

// Block comments run from "/*" to the nearest "*/" that starts at least one
// character after the "/*"; on a later line any "*/" closes, the line break
// being that character. An open comment runs on to the lines below.
CommentCut cutComments(QStringView line, int state)
{
    CommentCut cut;
    qsizetype i = 0;
    if (state != Code) {
        const qsizetype close = line.indexOf(QLatin1String("*/"));
        if (close < 0) {
            if (!line.isEmpty())
                cut.comments.append({0, line.size()});
            cut.endState = state;
            return cut;
        }
        cut.comments.append({0, close + 2});
        cut.continues = state == InCommentAfterCode;
        i = close + 2;
    }
    bool codeSeen = cut.continues;
    while (i <= line.size()) {
        const qsizetype open = line.indexOf(QLatin1String("/*"), i);
        if (open < 0) {
            if (i < line.size())
                cut.code.append({i, line.size()});
            break;
        }
        if (open > i) {
            cut.code.append({i, open});
            if (!UrqText::trimmed(line.mid(i, open - i)).isEmpty())
                codeSeen = true;
        }
        const qsizetype close = line.indexOf(QLatin1String("*/"), open + 3);
        if (close < 0) {
            cut.comments.append({open, line.size()});
            cut.endState = codeSeen ? InCommentAfterCode : InComment;
            break;
        }
        cut.comments.append({open, close + 2});
        i = close + 2;
    }
    return cut;
}

// Colours the code of one line: its text without block comments, each piece
// mapped back to where it stands in the line.
class Painter
{
public:
    Painter(QStringView line, const CommentCut &cut, Detail detail)
        : m_withText(detail == Detail::WithText)
    {
        for (const auto &[from, to] : cut.code) {
            m_map.append({m_code.size(), from});
            m_code.append(line.mid(from, to - from));
        }
    }

    const QString &code() const { return m_code; }
    QList<Span> &spans() { return m_spans; }

    // A piece of the code by its place in code().
    void add(qsizetype start, qsizetype length, Kind kind)
    {
        if (length <= 0)
            return;
        // A piece that a comment cuts in two becomes two spans.
        const qsizetype end = start + length;
        for (qsizetype s = 0; s < m_map.size(); ++s) {
            const qsizetype segStart = m_map[s].first;
            const qsizetype segEnd = s + 1 < m_map.size() ? m_map[s + 1].first : m_code.size();
            const qsizetype from = std::max(start, segStart);
            const qsizetype to = std::min(end, segEnd);
            if (from < to)
                m_spans.append({int(m_map[s].second + from - segStart), int(to - from), kind});
        }
    }
    void add(QStringView piece, Kind kind) { add(at(piece), piece.size(), kind); }
    qsizetype at(QStringView piece) const { return piece.data() - m_code.constData(); }

    void line(QStringView code, bool continues)
    {
        const QStringView text = UrqText::trimmedStart(code);
        if (text.isEmpty())
            return;
        if (continues) {
            plainText(text);
            return;
        }
        if (text.startsWith(u'_') && !text.startsWith(QLatin1String("__"))) {
            add(text.left(1), Kind::Separator);
            plainText(text.mid(1));
            return;
        }
        if (text.startsWith(u':')) {
            add(text, Kind::Label);
            return;
        }
        command(text);
    }

private:
    // One command and the chain behind it, as the player runs it.
    void command(QStringView text)
    {
        text = UrqText::trimmedStart(text);
        if (text.isEmpty())
            return;
        if (isIf(text)) {
            add(text.left(2), Kind::Operator);
            const IfParts parts = splitIf(text);
            if (!parts.hasThen) {
                expression(text.mid(2));
                return;
            }
            expression(parts.condition);
            add(at(parts.thenPart) - 5, 4, Kind::Operator);
            command(parts.thenPart);
            if (parts.hasElse) {
                add(at(parts.elsePart) - 5, 4, Kind::Operator);
                command(parts.elsePart);
            }
            return;
        }
        if (isButtonFirstForm(text)) {
            const auto [word, rest] = splitWord(text);
            add(word, Kind::Operator);
            const ButtonParts parts = splitButton(rest);
            add(parts.target, Kind::Target);
            substitutions(parts.target);
            add(parts.caption, Kind::Caption);
            substitutions(parts.caption);
            if (parts.hasChain) {
                add(at(parts.chain) - 1, 1, Kind::Separator);
                command(parts.chain);
            }
            return;
        }
        const qsizetype amp = chainSplit(text);
        head(amp < 0 ? text : text.left(amp));
        if (amp >= 0) {
            add(at(text) + amp, 1, Kind::Separator);
            command(text.mid(amp + 1));
        }
    }

    void head(QStringView text)
    {
        const Head h = splitHead(text);
        switch (h.kind) {
        case Head::Kind::Label:
            add(text, Kind::Label);
            return;
        case Head::Kind::Assignment:
            substitutions(text.left(h.eq));
            expression(text.mid(h.eq + 1));
            return;
        case Head::Kind::Unknown:
            substitutions(text);
            return;
        case Head::Kind::Operator:
            break;
        }
        add(h.word, Kind::Operator);
        switch (h.op) {
        case Operator::Print:
        case Operator::PrintLine:
            plainText(h.argument);
            return;
        case Operator::Button:
        case Operator::Goto:
        case Operator::Proc:
            add(UrqText::trimmed(h.argument), Kind::Target);
            substitutions(h.argument);
            return;
        case Operator::InvAdd:
        case Operator::InvTake: {
            const InventoryParts parts = splitInventory(h.argument);
            if (parts.hasCount)
                expression(parts.count);
            substitutions(h.argument.mid(at(parts.item) - at(h.argument)));
            return;
        }
        case Operator::Pause:
        case Operator::Tokens:
            expression(h.argument);
            return;
        default:
            substitutions(h.argument);
            return;
        }
    }

    // Text that is shown: links and substitutions.
    void plainText(QStringView text)
    {
        if (m_withText)
            add(text, Kind::Text);
        qsizetype from = 0;
        for (;;) {
            const LinkParts link = nextLink(text, from);
            if (link.open < 0)
                break;
            add(at(text) + link.open, link.close + 2 - link.open, Kind::Link);
            if (link.hasTarget) {
                add(link.target, Kind::Target);
            } else if (link.dropDown) {
                add(at(link.prefix),
                    at(link.actions) + link.actions.size() - at(link.prefix),
                    Kind::Target);
            }
            from = link.close + 2;
        }
        substitutions(text);
    }

    // An expression: quoted strings, numbers and substitutions.
    void expression(QStringView text)
    {
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = text[i];
            if (c == u'"' || c == u'\'') {
                // At least one character inside, up to the nearest same quote.
                const qsizetype close = text.indexOf(c, i + 2);
                if (close > 0) {
                    add(at(text) + i, close + 1 - i, Kind::String);
                    i = close + 1;
                    continue;
                }
            }
            if (c.isDigit() && (i == 0 || !isNamePart(text[i - 1]))) {
                qsizetype j = i;
                while (j < n && (text[j].isDigit() || text[j] == u'.'))
                    ++j;
                if (j == n || !isNamePart(text[j]))
                    add(at(text) + i, j - i, Kind::Number);
                i = j;
                continue;
            }
            ++i;
        }
        substitutions(text);
    }

    static bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    // Every `#...$`, the inner ones (which run first) after those around them.
    void substitutions(QStringView text)
    {
        if (!text.contains(u'#'))
            return;
        QString work = text.toString();
        QVarLengthArray<std::pair<qsizetype, qsizetype>, 8> found;
        qsizetype from = 0;
        for (;;) {
            const auto [open, close] = substitutionSpan(work, from);
            if (open < 0) {
                // No more at this depth: what holds the spans found may now close.
                if (from == 0)
                    break;
                from = 0;
                continue;
            }
            found.append({open, close});
            // Hidden, so that the span around it reads as one without an inner `#`.
            for (qsizetype k = open; k <= close; ++k)
                work[k] = u' ';
            from = close + 1;
        }
        // Outer spans were found later: they come first.
        for (qsizetype k = found.size() - 1; k >= 0; --k)
            add(at(text) + found[k].first,
                found[k].second + 1 - found[k].first,
                Kind::Substitution);
    }

    bool m_withText = false;
    QString m_code;
    QList<std::pair<qsizetype, qsizetype>> m_map; // code position -> line position
    QList<Span> m_spans;
};

} // namespace

LineColours colourLine(QStringView line, int state, Detail detail)
{
    const CommentCut cut = cutComments(line, state);
    Painter painter(line, cut, detail);
    // The `;` comment: from the first `;` outside a block comment to the end.
    QStringView runnable = painter.code();
    const qsizetype semi = runnable.indexOf(u';');
    if (semi >= 0) {
        painter.add(semi, runnable.size() - semi, Kind::Comment);
        runnable = runnable.left(semi);
    }
    painter.line(runnable, cut.continues);
    LineColours colours;
    colours.spans = std::move(painter.spans());
    for (const auto &[from, to] : cut.comments)
        colours.spans.append({int(from), int(to - from), Kind::Comment});
    std::stable_sort(colours.spans.begin(), colours.spans.end(), [](const Span &a, const Span &b) {
        return a.start < b.start || (a.start == b.start && a.length > b.length);
    });
    colours.endState = cut.endState;
    return colours;
}

int endState(QStringView line, int state)
{
    // Only the comment marks matter: most lines hold neither.
    if (state == Code && !line.contains(QLatin1String("/*")))
        return Code;
    return cutComments(line, state).endState;
}

} // namespace QuestColouring
