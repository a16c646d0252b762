#include "insert/Template.h"

#include "core/Text.h"
#include "insert/Snippet.h"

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
    if (!trimSpaces(block).isEmpty())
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
        button.snippet = snippetOf(text, button.caption);
        m_buttons.append(button);
        from = int(comma);
    }
}

QString Template::snippetOf(const QString &text, const QString &caption)
{
    // A caption written like a label (":door") has its section under "_:door".
    const QString header = QStringLiteral("_:") + caption.mid(1) + kCrLf;
    const int at = findNoCase(text, header);
    if (at < 0)
        return QString();
    const int end = findNoCase(text, kCrLf + kEnd, at);
    // No closing "_end" line: the button writes nothing.
    if (end < 0)
        return QString();
    return between(text, at + header.size(), end);
}
