#include "texttools/FindReplace.h"

#include "core/Dialogs.h"
#include "core/EditorBuffer.h"
#include "core/Text.h"

#include <QList>
#include <QRegularExpressionMatchIterator>

#include <optional>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// How many characters ActiveText reads at first on each side of the caret.
constexpr int FirstReadSize = 64;
// ... and at most at a time, reading on in a long word.
constexpr int MaxReadSize = 1 << 20;

const QString ResultTitle = u"Р Е З У Л Ь Т А Т  П О И С К А"_s;

// Offset of the first word character of the word ending at `caret` (0 < caret).
int wordStart(EditorBuffer &buffer, int caret)
{
    int scanned = caret; // [scanned, caret) holds no separator
    for (int size = FirstReadSize; scanned > 0; size = std::min(size * 2, MaxReadSize)) {
        const int from = buffer.validOffset(std::max(0, scanned - size));
        const QString piece = buffer.textRange(from, scanned - from);
        for (qsizetype i = piece.size() - 1; i >= 0; --i) {
            if (isWordSeparator(piece[i]))
                return from + int(i) + 1;
        }
        scanned = from;
    }
    return 0;
}

// Offset of the first separator at or behind `from`, or the text's length.
int wordEnd(EditorBuffer &buffer, int from)
{
    const int length = buffer.length();
    int at = from;
    for (int size = FirstReadSize; at < length; size = std::min(size * 2, MaxReadSize)) {
        const QString piece = buffer.textRange(at, size);
        if (piece.isEmpty())
            break;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            if (isWordSeparator(piece[i]))
                return at + int(i);
        }
        at += int(piece.size());
    }
    return length;
}

} // namespace

bool isWordSeparator(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= 9 && c <= 64) || (c >= 91 && c <= 96);
}

QString ActiveText(EditorBuffer &contrL, bool SelectIt)
{
    const int caret = contrL.selStart();
    if (caret <= 0)
        return QString();
    const int start = wordStart(contrL, caret);
    // A separator just left of the caret leaves the word empty.
    const int end = start == caret ? caret : wordEnd(contrL, caret);
    const QString word = contrL.textRange(start, end - start);
    if (SelectIt) {
        contrL.setSelStart(start);
        contrL.setSelLength(int(word.size()));
        contrL.setFocus();
    }
    return word;
}

QRegularExpression findPattern(const QString &what, FindOptions options, bool matchCase)
{
    // A line break in a plain search text matches the text's CR LF.
    QString pattern
        = options.regularExpression ? what : QRegularExpression::escape(normalizeLineEnds(what));
    if (options.wholeWord)
        pattern = u"(?<![\\w])(?:"_s + pattern + u")(?![\\w])"_s;
    QRegularExpression::PatternOptions flags
        = QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption;
    if (!matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, flags);
}

namespace {

// The first non-empty match of `pattern` in `text` at or after `from`.
std::optional<TextSpan> firstMatch(const QString &text, const QRegularExpression &pattern, int from)
{
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text, from);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() > 0)
            return TextSpan{int(match.capturedStart()), int(match.capturedLength())};
    }
    return std::nullopt;
}

QList<TextSpan> patternMatches(const QString &text, const QRegularExpression &pattern)
{
    QList<TextSpan> spans;
    if (!pattern.isValid() || pattern.pattern().isEmpty())
        return spans;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() > 0)
            spans.append({int(match.capturedStart()), int(match.capturedLength())});
    }
    return spans;
}

} // namespace

QList<TextSpan> findAll(const QString &text, const QString &what, FindOptions options)
{
    if (what.isEmpty())
        return {};
    if (options.any())
        return patternMatches(text, findPattern(what, options));
    const QString needle = normalizeLineEnds(what);
    QList<TextSpan> spans;
    for (int at = findNoCase(text, needle); at >= 0;
         at = findNoCase(text, needle, at + int(needle.size())))
        spans.append({at, int(needle.size())});
    return spans;
}

int findWrapping(
    EditorBuffer &buffer, const QString &what, int start, int flags, FindOptions options)
{
    if (options.any()) {
        const QRegularExpression pattern = findPattern(what, options);
        if (what.isEmpty() || !pattern.isValid())
            return -1;
        const QString text = buffer.text();
        std::optional<TextSpan> found
            = firstMatch(text, pattern, std::clamp(start, 0, int(text.size())));
        if (!found)
            found = firstMatch(text, pattern, 0);
        if (!found)
            return -1;
        if (!(flags & EditorBuffer::NoHighlight)) {
            buffer.setSelStart(found->start);
            buffer.setSelLength(found->length);
        }
        return found->start;
    }
    // A line break in the search text matches the buffer's CR LF as a whole.
    const QString needle = normalizeLineEnds(what);
    const int length = buffer.length();
    const int found = buffer.find(needle, start, length, flags);
    if (found >= 0)
        return found;
    // From the top, as far as a match that starts before `start` can reach.
    return buffer.find(needle, 0, std::min(length, start + int(needle.size()) - 1), flags);
}

bool selectionIsMatch(const EditorBuffer &buffer, const QString &what, FindOptions options)
{
    if (options.any()) {
        const QRegularExpression pattern = findPattern(what, options);
        if (what.isEmpty() || !pattern.isValid() || buffer.selLength() == 0)
            return false;
        const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern.pattern()),
                                       pattern.patternOptions());
        return whole.match(buffer.selText()).hasMatch();
    }
    const QString needle = normalizeLineEnds(what);
    return !needle.isEmpty() && buffer.selLength() == needle.size()
           && findNoCase(buffer.selText(), needle) == 0;
}

QString replacementFor(const QString &selected,
                       const QString &what,
                       const QString &with,
                       FindOptions options)
{
    if (!options.regularExpression)
        return with;
    const QRegularExpression pattern = findPattern(what, options);
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern.pattern()),
                                   pattern.patternOptions());
    return QString(selected).replace(whole, normalizeLineEnds(with));
}

int replaceAll(EditorBuffer &buffer, const QString &what, const QString &with, FindOptions options)
{
    if (what.isEmpty())
        return 0;
    QString text = buffer.text();
    const QString replacement = normalizeLineEnds(with);
    QList<TextSpan> matches;
    if (options.any()) {
        matches = patternMatches(text, findPattern(what, options, true));
    } else {
        const QString needle = normalizeLineEnds(what);
        for (qsizetype at = text.indexOf(needle); at >= 0;
             at = text.indexOf(needle, at + needle.size()))
            matches.append({int(at), int(needle.size())});
    }
    if (matches.isEmpty())
        return 0;
    // The span from the first match to the end of the last, rewritten in one piece.
    const int first = matches.constFirst().start;
    const int end = matches.constLast().start + matches.constLast().length;
    QString middle;
    middle.reserve(end - first + matches.size() * replacement.size());
    int done = first;
    for (const TextSpan &match : std::as_const(matches)) {
        middle += QStringView(text).sliced(done, match.start - done);
        middle += options.regularExpression
                      ? replacementFor(text.sliced(match.start, match.length), what, with, options)
                      : replacement;
        done = match.start + match.length;
    }
    // Let go of the copy before writing: a buffer sharing its text can then change
    // it in place, and the memory is free again for the new text.
    text = QString();
    buffer.setSelStart(first);
    buffer.setSelLength(end - first);
    buffer.setSelText(middle);
    buffer.setSelStart(0);
    return int(matches.size());
}

void findNextReporting(EditorBuffer &buffer, Dialogs &dialogs, const QString &what)
{
    if (buffer.length() == 0) {
        dialogs.message(u"Прежде чем искать что-либо позаботьтесь, чтобы было где это искать.."_s,
                        Dialogs::Buttons::Ok,
                        Dialogs::Icon::Error,
                        u"П Р Е Д У П Р Е Ж Д Е Н И Е"_s);
        return;
    }
    if (what.isEmpty()) {
        dialogs.message(u"Введите что искать или выберите что-либо из заготовленного списка"_s,
                        Dialogs::Buttons::Ok,
                        Dialogs::Icon::None,
                        ResultTitle);
        return;
    }
    if (findWrapping(buffer, what, buffer.selStart() + buffer.selLength(), EditorBuffer::NoFlags)
        < 0) {
        dialogs.message(u"Строка \""_s + what + u"\" не найдена!"_s,
                        Dialogs::Buttons::Ok,
                        Dialogs::Icon::None,
                        ResultTitle);
        buffer.setFocus();
        return;
    }
    buffer.setFocus();
}
