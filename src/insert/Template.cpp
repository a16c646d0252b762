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
    : m_text(text)
{
    readTitle();
    readHelp();
    readMainBlock();
    readButtons();
}

void Template::readTitle()
{
    const int at = findNoCase(m_text, kTitle);
    if (at < 0)
        return;
    const qsizetype from = at + kTitle.size();
    const qsizetype cr = m_text.indexOf(QLatin1Char('\r'), from);
    if (cr >= 0)
        m_title = trimSpaces(QStringView(m_text).sliced(from, cr - from));
}

void Template::readHelp()
{
    const int at = findNoCase(m_text, kHelp);
    if (at < 0)
        return;
    const int end = findNoCase(m_text, kEnd, at);
    if (end >= 0)
        m_help = trimSpaces(between(m_text, at + kHelp.size() + kMarkerLineEnd, end));
}

void Template::readMainBlock()
{
    const int at = findNoCase(m_text, kMain);
    if (at < 0)
        return;
    const qsizetype from = at + kMain.size() + kMarkerLineEnd;
    const int end = findNoCase(m_text, kEnd, int(from));
    if (end < 0)
        return;
    const QString block = between(m_text, from, end);
    if (!trimSpaces(block).isEmpty())
        m_mainBlock = block;
}

void Template::readButtons()
{
    // As many buttons as "_btn " occurs, each read from the comma of the one before.
    const int count = CountText(m_text, kButton).toInt();
    int from = 0;
    for (int i = 0; i < count; ++i) {
        const int at = findNoCase(m_text, kButton, from);
        if (at < 0)
            break;
        const qsizetype start = at + kButton.size();
        const qsizetype comma = m_text.indexOf(QLatin1Char(','), start);
        if (comma < 0)
            break;
        TemplateButton button;
        button.caption = trimSpaces(QStringView(m_text).sliced(start, comma - start));
        // A button line that is the file's last line runs to the end of the file.
        qsizetype lineEnd = m_text.indexOf(kCrLf, comma);
        if (lineEnd < 0)
            lineEnd = m_text.size();
        button.description = trimSpaces(between(m_text, comma + 1, lineEnd));
        button.snippet = snippetOf(button.caption);
        m_buttons.append(button);
        from = int(comma);
    }
}

QString Template::snippetOf(const QString &caption) const
{
    // A caption written like a label (":door") has its section under "_:door".
    const QString header = QStringLiteral("_:") + caption.mid(1) + kCrLf;
    const int at = findNoCase(m_text, header);
    if (at < 0)
        return QString();
    const int end = findNoCase(m_text, kCrLf + kEnd, at);
    // No closing "_end" line: the button writes nothing.
    if (end < 0)
        return QString();
    return between(m_text, at + header.size(), end);
}
