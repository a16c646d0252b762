#include "texttools/FindReplace.h"

#include "core/Dialogs.h"
#include "core/EditorBuffer.h"
#include "core/Text.h"

#include <QList>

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

int findWrapping(EditorBuffer &buffer, const QString &what, int start, int flags)
{
    // A line break in the search text matches the buffer's CR LF as a whole.
    const QString needle = normalizeLineEnds(what);
    const int length = buffer.length();
    const int found = buffer.find(needle, start, length, flags);
    if (found >= 0)
        return found;
    // From the top, as far as a match that starts before `start` can reach.
    return buffer.find(needle, 0, std::min(length, start + int(needle.size()) - 1), flags);
}

bool selectionIsMatch(const EditorBuffer &buffer, const QString &what)
{
    const QString needle = normalizeLineEnds(what);
    return !needle.isEmpty() && buffer.selLength() == needle.size()
           && findNoCase(buffer.selText(), needle) == 0;
}

int replaceAll(EditorBuffer &buffer, const QString &what, const QString &with)
{
    const QString needle = normalizeLineEnds(what);
    if (needle.isEmpty())
        return 0;
    QString text = buffer.text();
    QList<qsizetype> matches;
    for (qsizetype at = text.indexOf(needle); at >= 0;
         at = text.indexOf(needle, at + needle.size()))
        matches.append(at);
    if (matches.isEmpty())
        return 0;
    // The span from the first match to the end of the last, rewritten in one piece
    // of exactly its new size.
    const QString replacement = normalizeLineEnds(with);
    const qsizetype first = matches.constFirst();
    const qsizetype end = matches.constLast() + needle.size();
    QString middle;
    middle.reserve(end - first + matches.size() * (replacement.size() - needle.size()));
    qsizetype done = first;
    for (const qsizetype at : std::as_const(matches)) {
        middle += QStringView(text).sliced(done, at - done);
        middle += replacement;
        done = at + needle.size();
    }
    // Let go of the copy before writing: a buffer sharing its text can then change
    // it in place, and the memory is free again for the new text.
    text = QString();
    buffer.setSelStart(int(first));
    buffer.setSelLength(int(end - first));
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
