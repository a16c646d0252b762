#include "insert/Template.h"

#include "core/Text.h"
#include "insert/Snippet.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
const QString kTitle = QStringLiteral("_название=");
const QString kHelp = QStringLiteral("_:помощь");
const QString kMain = QStringLiteral("_:шаблон");
const QString kEnd = QStringLiteral("_end");
const QString kButton = QStringLiteral("_btn ");
const QString kCrLf = QStringLiteral("\r\n");

// A section's content starts on the line after its marker line: the marker is
// taken to be followed by CR LF.
constexpr int kMarkerLineEnd = 2;

// The text from `from` up to `to`; "" when `to` lies before `from`.
QString between(const QString &text, qsizetype from, qsizetype to)
{
    return to > from ? text.mid(from, to - from) : QString();
}

// Whether `text` holds nothing but spaces, tabs and line breaks.
bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    });
}

// Where the first header "_:" + key + CR LF of each key stands, for the keys
// `wanted` (folded, none holding a line break), found in one pass: such a header
// is a "_:" and the rest of its line. Keys are the folded text behind the "_:".
QHash<QString, qsizetype> headerPositions(QStringView text, const QSet<QString> &wanted)
{
    QSet<qsizetype> lengths;
    for (const QString &key : wanted)
        lengths.insert(key.size());
    QHash<QString, qsizetype> positions;
    forEachLine(text, [&](QStringView line, qsizetype offset) {
        // The last line has no line break behind it, so it holds no header.
        if (offset + line.size() == text.size())
            return true;
        for (qsizetype at = line.indexOf(u"_:"); at >= 0; at = line.indexOf(u"_:", at + 1)) {
            const QStringView key = line.sliced(at + 2);
            if (!lengths.contains(key.size()))
                continue;
            const QString folded = foldCase(key);
            if (wanted.contains(folded) && !positions.contains(folded))
                positions.insert(folded, offset + at);
        }
        return false;
    });
    return positions;
}

// Every offset of CR LF "_end" (in any case), in order.
QList<qsizetype> sectionEnds(QStringView text)
{
    const QString end = kCrLf + kEnd;
    QList<qsizetype> ends;
    for (int at = findNoCase(text, end); at >= 0; at = findNoCase(text, end, at + 1))
        ends.append(at);
    return ends;
}
} // namespace

QString TemplateButton::tag() const
{
    return Snippet::makeTag(description, snippet);
}

Template::Template(const QString &text)
{
    readTitle(text);
    readHelp(text);
    readMainBlock(text);
    readButtons(text);
}

void Template::readTitle(const QString &text)
{
    const int at = findNoCase(text, kTitle);
    if (at < 0)
        return;
    const qsizetype from = at + kTitle.size();
    const qsizetype cr = text.indexOf(QLatin1Char('\r'), from);
    if (cr >= 0)
        m_title = trimSpaces(QStringView(text).sliced(from, cr - from));
}

void Template::readHelp(const QString &text)
{
    const int at = findNoCase(text, kHelp);
    if (at < 0)
        return;
    const int end = findNoCase(text, kEnd, at);
    if (end >= 0)
        m_help = trimSpaces(between(text, at + kHelp.size() + kMarkerLineEnd, end));
}

void Template::readMainBlock(const QString &text)
{
    const int at = findNoCase(text, kMain);
    if (at < 0)
        return;
    const qsizetype from = at + kMain.size() + kMarkerLineEnd;
    const int end = findNoCase(text, kEnd, int(from));
    if (end < 0)
        return;
    const QString block = between(text, from, end);
    if (!isBlank(block))
        m_mainBlock = block;
}

void Template::readButtons(const QString &text)
{
    // Each "_btn " read from the comma of the one before.
    int from = 0;
    for (int at; (at = findNoCase(text, kButton, from)) >= 0;) {
        const qsizetype start = at + kButton.size();
        const qsizetype comma = text.indexOf(QLatin1Char(','), start);
        if (comma < 0)
            break;
        TemplateButton button;
        button.caption = trimSpaces(QStringView(text).sliced(start, comma - start));
        // A button line that is the file's last line runs to the end of the file.
        qsizetype lineEnd = text.indexOf(kCrLf, comma);
        if (lineEnd < 0)
            lineEnd = text.size();
        button.description = trimSpaces(between(text, comma + 1, lineEnd));
        m_buttons.append(button);
        from = int(comma);
    }
    readSnippets(text);
}

void Template::readSnippets(const QString &text)
{
    // A caption written like a label (":door") has its section under "_:door".
    // The sections are looked up in one pass, however many buttons there are.
    const auto keyOf = [](const TemplateButton &button) {
        return button.caption.mid(1);
    };
    QSet<QString> wanted;
    for (const TemplateButton &button : std::as_const(m_buttons)) {
        const QString key = keyOf(button);
        if (!key.contains(kCrLf))
            wanted.insert(foldCase(key));
    }
    const QHash<QString, qsizetype> headers = headerPositions(text, wanted);
    const QList<qsizetype> ends = sectionEnds(text);
    for (TemplateButton &button : m_buttons) {
        const QString key = keyOf(button);
        const QString header = QStringLiteral("_:") + key + kCrLf;
        // A caption running over a line break (its comma on a later line) is
        // searched for on its own.
        const qsizetype at
            = key.contains(kCrLf) ? findNoCase(text, header) : headers.value(foldCase(key), -1);
        if (at < 0)
            continue;
        // The section ends at the first line that begins with "_end"; without
        // one, the button writes nothing.
        const auto end = std::lower_bound(ends.cbegin(), ends.cend(), at);
        if (end != ends.cend())
            button.snippet = between(text, at + header.size(), *end);
    }
}
