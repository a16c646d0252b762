#include "panels/VirtualKey.h"

#include <QKeyEvent>

#include <array>

namespace {

// X11 key codes (evdev) of the letter keys of a PC keyboard, by row.
struct KeyRow
{
    quint32 firstCode;
    const char *letters;
};

constexpr std::array<KeyRow, 3> kLetterRows{{
    {24, "QWERTYUIOP"},
    {38, "ASDFGHJKL"},
    {52, "ZXCVBNM"},
}};

std::optional<QChar> letterOfScanCode(quint32 code)
{
    for (const KeyRow &row : kLetterRows) {
        const quint32 count = quint32(qstrlen(row.letters));
        if (code >= row.firstCode && code < row.firstCode + count)
            return QChar::fromLatin1(row.letters[code - row.firstCode]);
    }
    return std::nullopt;
}

} // namespace

std::optional<QChar> virtualKeyChar(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (event.modifiers() & Qt::KeypadModifier)
            return QChar(u'`' + (key - Qt::Key_0));
        return QChar(char16_t(key));
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(char16_t(key));
    // Another layout's letter: the key's place decides.
    if (!event.text().isEmpty() && event.text().front().isLetter())
        return letterOfScanCode(event.nativeScanCode());
    return std::nullopt;
}
