#pragma once

#include "core/Text.h"
#include "core/TextEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// A file's text as it was read: its bytes, the encoding they were read in and
// the text they make in it.
struct TextRead
{
    QByteArray bytes;
    TextEncoding encoding;
    QString text;
};

// One change of a buffer's text: `removed` characters from `position` gave
// way to `added`, in the buffer's offsets (a line break counts as CR and LF).
// `whole` says the text was replaced in a way not told as such a change.
struct TextChange
{
    int position = 0;
    int removed = 0;
    QString added;
    bool whole = false;
};

// The quest text being edited, as every command sees it.
//
// Offsets are 0-based and count a line break as the two characters CR and LF.
// The buffer always holds CR LF line breaks: text given to setText() or
// setSelText() may end its lines with CR LF, a bare LF or a bare CR, and each
// of them becomes one CR LF (a U+2028 line or U+2029 paragraph separator too). An offset that
// falls between the CR and the LF of one line break is taken as the offset of
// that CR. Offsets outside 0..length() are clamped.
class EditorBuffer
{
public:
    enum FindFlag { NoFlags = 0, NoHighlight = 1 };

    virtual ~EditorBuffer() = default;

    // Called on each change of the text as it is made, before anything else
    // hears of it; the one listener given last. A buffer that cannot tell its
    // changes apart never calls it, and a caller then takes the whole text.
    using ChangeListener = std::function<void(const TextChange &)>;
    virtual void setChangeListener(ChangeListener) {}
    // Whether the listener is told of changes.
    virtual bool tellsChanges() const { return false; }

    // The whole text. Copies it: commands that only need a part use textRange().
    virtual QString text() const = 0;
    // The whole text, made later by the returned function, which may run on
    // any thread: taking it costs the caller as little as the buffer allows.
    virtual std::function<QString()> deferredText() const
    {
        return [text = text()] {
            return text;
        };
    }
    // The lines of the whole text, handed out by the returned walk, which
    // keeps the text as it is now: scanning them costs no copy of the whole
    // text where the buffer can avoid one.
    virtual LineWalk lines() const
    {
        return [text = text()](const LineVisit &visit) {
            linesOf(text)(visit);
        };
    }
    // Replaces everything; the selection becomes empty at offset 0. A text
    // handed over (moved in) may be taken over rather than copied.
    virtual void setText(QString text) = 0;
    // As setText(), as one edit the user can undo.
    virtual void replaceTextAsEdit(QString text) { setText(std::move(text)); }
    // Stretches of the text to replace (in text order, none overlapping), as
    // one edit the user can undo. The caret and the rest of the text stay.
    struct Replacement
    {
        int start = 0;
        int length = 0;
        QString text;
    };
    virtual void replaceAsEdit(const QList<Replacement> &replacements);
    // As setText(), for a file read again: a buffer that already holds exactly
    // this text may keep it rather than build it anew, resetting only what a
    // new text resets (the caret to 0, the undo history), and then reports no
    // change of the text.
    virtual void reloadText(QString text) { setText(std::move(text)); }
    // As reloadText() given the very text the buffer holds: resets what a new
    // text resets and keeps the text.
    virtual void reloadHeldText() { reloadText(text()); }
    // Characters + 2 per line break; O(1).
    virtual int length() const = 0;
    // The offset as the buffer takes it: clamped, and moved onto the CR when it
    // falls between the CR and the LF of a line break.
    virtual int validOffset(int offset) const = 0;
    // The text from start, at most len characters.
    virtual QString textRange(int start, int len) const = 0;

    // Caret, or start of the selection.
    virtual int selStart() const = 0;
    // Moves the caret there, empties the selection and scrolls it into view.
    virtual void setSelStart(int offset) = 0;
    virtual int selLength() const = 0;
    // Selects len characters from selStart().
    virtual void setSelLength(int len) = 0;
    QString selText() const { return textRange(selStart(), selLength()); }
    // Replaces the selection (or inserts at the caret); the caret ends behind the new text.
    virtual void setSelText(const QString &text) = 0;

    // First match of `what` lying wholly in [start, end), ignoring letter case
    // (Latin and Cyrillic, Ё/ё included), or -1. Without NoHighlight a match
    // becomes the selection. Reads only the searched range.
    int find(const QString &what, int start, int end, int flags = NoFlags);

    virtual bool isEnabled() const = 0;
    // A disabled buffer takes no key or mouse input.
    virtual void setEnabled(bool enabled) = 0;
    virtual void setFocus() = 0;
    // Scrolls the caret to the middle of the view, so that what was just
    // selected stays in sight beside other windows. A buffer without a view
    // has nothing to scroll.
    virtual void centreCaret() {}
};
