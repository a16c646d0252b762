#include "panels/LinkTarget.h"

#include "core/EditorBuffer.h"
#include "core/Text.h"
#include "panels/LabelScan.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace {

struct Keyword
{
    QStringView word; // with its trailing space
    bool isButton;
};

constexpr std::array<Keyword, 3> kKeywords{{
    {u"btn ", true},
    {u"goto ", false},
    {u"proc ", false},
}};

struct Found
{
    qsizetype at = -1;
    bool isButton = true;
};

// The UTF-16 units whose case fold is the first letter of a keyword, found once,
// so that the scan below folds nothing at most positions.
const std::bitset<0x10000> &keywordStarts()
{
    static const std::bitset<0x10000> starts = [] {
        std::bitset<0x10000> units;
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            const char32_t folded = QChar::toCaseFolded(unit);
            for (const Keyword &keyword : kKeywords) {
                if (folded == QChar::toCaseFolded(char32_t(keyword.word.front().unicode())))
                    units.set(unit);
            }
        }
        return units;
    }();
    return starts;
}

// The keyword that starts nearest before `caret` and ends at or before it.
Found nearestKeyword(QStringView text, qsizetype caret)
{
    const std::bitset<0x10000> &starts = keywordStarts();
    for (qsizetype at = caret - 1; at >= 0; --at) {
        if (!starts.test(text[at].unicode()))
            continue;
        for (const Keyword &keyword : kKeywords) {
            const QStringView word = keyword.word;
            if (at + word.size() <= caret && findNoCase(text.sliced(at, word.size()), word) == 0)
                return {at, keyword.isButton};
        }
    }
    return {};
}

} // namespace

std::optional<QString> linkTarget(QStringView text, int caret)
{
    const qsizetype c = std::clamp<qsizetype>(caret, 0, text.size());
    // Everything up to the end of the caret's line, or up to an "&" after the caret.
    const qsizetype lineEnd = text.indexOf(u'\r', c);
    QStringView part = lineEnd < 0 ? text : text.first(lineEnd);
    if (const qsizetype amp = part.indexOf(u'&', c); amp >= 0)
        part = part.first(amp);

    const Found keyword = nearestKeyword(text, c);
    if (keyword.at >= 0)
        part = part.sliced(keyword.at);

    QString name;
    if (!keyword.isButton) {
        name = trimSpaces(part.mid(5));
    } else {
        const QString target = trimSpaces(part.mid(3));
        const qsizetype comma = target.indexOf(u',');
        if (comma < 0 || target.size() < 3)
            return std::nullopt;
        name = trimSpaces(QStringView(target).first(comma));
    }
    return QStringLiteral(":") + name;
}

void FollowLink(EditorBuffer &buffer)
{
    const QString text = buffer.text();
    if (const std::optional<QString> entry = linkTarget(text, buffer.selStart()))
        ShowLabel(buffer, *entry, text);
}
