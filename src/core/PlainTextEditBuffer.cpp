#include "core/PlainTextEditBuffer.h"

#include "core/Text.h"

#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>

#include <algorithm>

namespace {

// Widget text, whose block breaks read as U+2029, as buffer text with CR LF.
QChar *writeWithCrLf(QStringView raw, QChar *dst)
{
    for (const QChar ch : raw) {
        if (ch == QChar::ParagraphSeparator) {
            *dst++ = u'\r';
            *dst++ = u'\n';
        } else {
            *dst++ = ch;
        }
    }
    return dst;
}

QString withCrLf(QStringView raw)
{
    QString out(raw.size() + raw.count(QChar::ParagraphSeparator), Qt::Uninitialized);
    writeWithCrLf(raw, out.data());
    return out;
}

QString withCrLf(const ChunkedText::Chunks &chunks)
{
    qsizetype size = 0;
    for (const QString &chunk : chunks)
        size += chunk.size() + chunk.count(QChar::ParagraphSeparator);
    QString out(size, Qt::Uninitialized);
    QChar *dst = out.data();
    for (const QString &chunk : chunks)
        dst = writeWithCrLf(chunk, dst);
    return out;
}

// The characters of a text as the document holds them, one after another:
// every line break one U+2029. The document breaks lines at CR LF, a bare LF,
// a bare CR, U+2028, U+2029 and the non-characters U+FDD0 and U+FDD1.
class HeldCharacters
{
public:
    explicit HeldCharacters(QStringView text)
        : m_text(text)
    {}
    bool atEnd() const { return m_at == m_text.size(); }
    // The next character; only when not atEnd().
    QChar next()
    {
        const QChar ch = m_text[m_at++];
        switch (ch.unicode()) {
        case u'\r':
            if (m_at < m_text.size() && m_text[m_at] == u'\n')
                ++m_at;
            return QChar::ParagraphSeparator;
        case u'\n':
        case 0x2028:
        case 0x2029:
        case 0xFDD0:
        case 0xFDD1:
            return QChar::ParagraphSeparator;
        default:
            return ch;
        }
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

QString asHeld(QString text)
{
    // The document's form is never longer, and each character is read before
    // it is written over: the text is converted where it lies, in a copy of
    // its own only when someone else shares it.
    if (!text.isDetached())
        text = QString(text.constData(), text.size());
    QChar *dst = text.data();
    for (HeldCharacters chars(text); !chars.atEnd();)
        *dst++ = chars.next();
    text.truncate(dst - text.constData());
    return text;
}

// Whether `held` (characters as the document holds them) is `text`.
bool sameAsHeld(QStringView held, HeldCharacters &text)
{
    for (const QChar ch : held) {
        if (text.atEnd() || text.next() != ch)
            return false;
    }
    return true;
}

// The document's characters from `from` to `to` as they are held (block
// breaks as U+2029); selectedText() keeps U+00A0 as it is.
QString rawRange(QTextDocument *doc, int from, int to)
{
    if (from >= to)
        return QString();
    QTextCursor cursor(doc);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

} // namespace

PlainTextEditBuffer::PlainTextEditBuffer(QPlainTextEdit *edit)
    : m_edit(edit)
{}

PlainTextEditBuffer::~PlainTextEditBuffer()
{
    QObject::disconnect(m_following);
}

void PlainTextEditBuffer::followChanges()
{
    if (m_copy)
        return;
    m_copy = std::make_unique<ChunkedText>();
    m_copy->assign(m_edit->document()->toRawText());
    followDocument();
}

void PlainTextEditBuffer::followDocument()
{
    QObject::disconnect(m_following);
    m_following = QObject::connect(
        m_edit->document(),
        &QTextDocument::contentsChange,
        m_edit,
        [this](int position, int removed, int added) { takeChange(position, removed, added); });
}

void PlainTextEditBuffer::setChangeListener(ChangeListener listener)
{
    m_listener = std::move(listener);
}

void PlainTextEditBuffer::tellWhole()
{
    if (m_listener)
        m_listener(TextChange{0, 0, QString(), true});
}

void PlainTextEditBuffer::takeChange(int position, int removed, int added)
{
    // setText() gives the copy the new text itself.
    if (m_replacingText)
        return;
    QTextDocument *doc = m_edit->document();
    const qsizetype before = m_copy->size();
    const qsizetype after = doc->characterCount() - 1;
    // The span the document names may reach into the block break it always
    // ends with, and a change of formats names characters that stay as they
    // were. What lies outside the span is unchanged, so the text now inside it
    // is as long as the lengths say, and it is read back from the document.
    const qsizetype gone
        = position < 0 || position > before ? 0 : std::min<qsizetype>(removed, before - position);
    const qsizetype come = after - before + gone;
    if (position < 0 || position > before || come < 0 || position + come > after || come > added) {
        // Not a change the copy can follow: take the whole text again.
        m_copy->assign(doc->toRawText());
        tellWhole();
        return;
    }
    // Reading through a cursor costs several times what the document's own
    // copy of its whole text does: a change that brings most of the text (a
    // quest opened, everything replaced) takes the whole text again.
    if (come > 4096 && come > after / 2) {
        m_copy->assign(doc->toRawText());
        tellWhole();
        return;
    }
    QString now = rawRange(doc, position, int(position + come));
    if (!m_listener) {
        m_copy->replace(position, gone, now);
        return;
    }
    // The listener hears of the characters that changed, not of those the
    // span names again (a change of colours names a whole line).
    const QString was = m_copy->mid(position, gone);
    qsizetype head = 0;
    while (head < was.size() && head < now.size() && was[head] == now[head])
        ++head;
    qsizetype tail = 0;
    while (tail < was.size() - head && tail < now.size() - head
           && was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    if (head == was.size() && head == now.size())
        return;
    const QStringView wasChanged = QStringView(was).sliced(head, was.size() - head - tail);
    const QStringView nowChanged = QStringView(now).sliced(head, now.size() - head - tail);
    m_copy->replace(position + head, wasChanged.size(), nowChanged);
    // The text before the change is as it was: so are its offsets.
    const int offset = toOffset(int(position + head));
    m_listener(TextChange{offset,
                          int(wasChanged.size() + wasChanged.count(QChar::ParagraphSeparator)),
                          withCrLf(nowChanged),
                          false});
}

QString PlainTextEditBuffer::text() const
{
    // toRawText(), unlike toPlainText(), keeps U+00A0 as it is.
    return withCrLf(m_edit->document()->toRawText());
}

std::function<QString()> PlainTextEditBuffer::deferredText() const
{
    if (m_copy) {
        return [chunks = m_copy->chunks()] {
            return withCrLf(chunks);
        };
    }
    return [raw = m_edit->document()->toRawText()] {
        return withCrLf(raw);
    };
}

LineWalk PlainTextEditBuffer::lines() const
{
    // The document holds every line break as one U+2029 and no CR or LF, so
    // its lines are those of the text with CR LF breaks.
    ChunkedText::Chunks chunks
        = m_copy ? m_copy->chunks() : ChunkedText::Chunks{m_edit->document()->toRawText()};
    return [chunks = std::move(chunks)](const LineVisit &visit) {
        QString spanning; // the start of a line that goes on in the next chunk
        for (const QString &chunk : chunks) {
            QStringView rest = chunk;
            for (qsizetype end; (end = rest.indexOf(QChar::ParagraphSeparator)) >= 0;
                 rest = rest.sliced(end + 1)) {
                if (spanning.isEmpty()) {
                    visit(rest.first(end));
                } else {
                    spanning += rest.first(end);
                    visit(spanning);
                    spanning.clear();
                }
            }
            spanning += rest;
        }
        visit(spanning);
    };
}

void PlainTextEditBuffer::setText(QString text)
{
    setHeldText(asHeld(std::move(text)));
}

void PlainTextEditBuffer::setHeldText(const QString &held)
{
    // The document turns every line break into one block break, as the buffer
    // normalizes them, and puts the caret at 0. Given the text with its breaks
    // already as the document holds them, the kept copy takes the same string
    // instead of reading the whole document back.
    m_replacingText = true;
    const auto done = qScopeGuard([this] { m_replacingText = false; });
    m_edit->setPlainText(held);
    if (m_copy) {
        m_copy->assign(held);
        tellWhole();
    }
}

void PlainTextEditBuffer::replaceTextAsEdit(QString text)
{
    // One edit block: a single undo brings the text before back.
    QTextDocument *doc = m_edit->document();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(asHeld(std::move(text)));
    cursor.endEditBlock();
    m_edit->setTextCursor(QTextCursor(doc));
}

void PlainTextEditBuffer::replaceAsEdit(const QList<Replacement> &replacements)
{
    // From the last to the first, so that the offsets before stay as they
    // are; one edit block undoes them all. The widget's own cursor moves with
    // the text around it.
    QTextCursor cursor(m_edit->document());
    cursor.beginEditBlock();
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it) {
        cursor.setPosition(toWidget(it->start));
        cursor.setPosition(toWidget(it->start + it->length), QTextCursor::KeepAnchor);
        cursor.insertText(lineSeparatorsToBreaks(it->text));
    }
    cursor.endEditBlock();
}

void PlainTextEditBuffer::reloadText(QString text)
{
    // Building the document again costs far more than comparing: a quest that
    // is read again unchanged keeps its document, its colours and its marks.
    if (!holds(text)) {
        setText(std::move(text));
        return;
    }
    reloadHeldText();
}

void PlainTextEditBuffer::reloadHeldText()
{
    QTextDocument *doc = m_edit->document();
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    m_edit->setTextCursor(QTextCursor(doc));
}

bool PlainTextEditBuffer::holds(QStringView text) const
{
    const QTextDocument *doc = m_edit->document();
    HeldCharacters chars(text);
    if (!m_copy)
        return sameAsHeld(doc->toRawText(), chars) && chars.atEnd();
    for (const QString &chunk : m_copy->chunks()) {
        if (!sameAsHeld(chunk, chars))
            return false;
    }
    return chars.atEnd();
}

int PlainTextEditBuffer::length() const
{
    const QTextDocument *doc = m_edit->document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

QString PlainTextEditBuffer::textRange(int start, int len) const
{
    // Both ends map like any offset: one on the LF of a line break moves onto the CR.
    const int first = toWidget(start);
    const int last
        = toWidget(int(std::min<qint64>(qint64(toOffset(first)) + std::max(len, 0), length())));
    // Reads the range only.
    return withCrLf(rawRange(m_edit->document(), first, last));
}

int PlainTextEditBuffer::selStart() const
{
    return toOffset(m_edit->textCursor().selectionStart());
}

void PlainTextEditBuffer::setSelStart(int offset)
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(toWidget(offset));
    m_edit->setTextCursor(cursor);
}

int PlainTextEditBuffer::selLength() const
{
    const QTextCursor cursor = m_edit->textCursor();
    return toOffset(cursor.selectionEnd()) - toOffset(cursor.selectionStart());
}

void PlainTextEditBuffer::setSelLength(int len)
{
    const int start = selStart();
    const qint64 end = std::min<qint64>(qint64(start) + std::max(len, 0), length());
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(toWidget(start));
    cursor.setPosition(toWidget(int(end)), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
}

void PlainTextEditBuffer::setSelText(const QString &text)
{
    // Line ends in `text` become block breaks as in setText().
    QTextCursor cursor = m_edit->textCursor();
    cursor.insertText(lineSeparatorsToBreaks(text));
    m_edit->setTextCursor(cursor);
}

bool PlainTextEditBuffer::isEnabled() const
{
    return m_edit->isEnabled();
}

void PlainTextEditBuffer::setEnabled(bool enabled)
{
    m_edit->setEnabled(enabled);
}

void PlainTextEditBuffer::setFocus()
{
    m_edit->setFocus();
}

void PlainTextEditBuffer::centreCaret()
{
    m_edit->centerCursor();
}

int PlainTextEditBuffer::toWidget(int offset) const
{
    const QTextDocument *doc = m_edit->document();
    offset = std::clamp(offset, 0, length());
    const int number = blockOfOffset(offset);
    const QTextBlock block = doc->findBlockByNumber(number);
    return std::min(offset - number, block.position() + block.length() - 1);
}

int PlainTextEditBuffer::toOffset(int position) const
{
    const QTextDocument *doc = m_edit->document();
    position = std::clamp(position, 0, doc->characterCount() - 1);
    return position + doc->findBlock(position).blockNumber();
}

int PlainTextEditBuffer::blockOfOffset(int offset) const
{
    // The answer b is kept bracketed in [lo, hi]. Probing a guess k looks up the
    // block m holding widget position offset - k: if k <= b then m >= b, and if
    // k > b then m <= b, so m >= k puts b in [k, m] and m < k puts it in
    // [m, k - 1]. The next guess is m itself, each step dividing the distance to
    // b by about the average line length; a probe that does not halve the
    // bracket is followed by one at its middle, which always does, so the worst
    // case is O(log n) lookups of O(log n) each, and usually it takes two or three.
    const QTextDocument *doc = m_edit->document();
    const int lastPosition = doc->characterCount() - 1;
    int lo = 0;
    // Every block before b adds at least one character and one extra for the
    // line break, so b <= offset / 2.
    const int breaks = doc->blockCount() - 1;
    int hi = std::min(breaks, offset / 2);
    // First guess: as many breaks before the offset as the document has on average.
    int k = std::clamp(int(qint64(offset) * breaks / std::max(1, length())), lo, hi);
    bool bisect = false;
    while (lo < hi) {
        const int width = hi - lo;
        if (bisect)
            k = lo + (width + 1) / 2;
        const int m = doc->findBlock(std::clamp(offset - k, 0, lastPosition)).blockNumber();
        if (m >= k) {
            lo = k;
            hi = std::min(hi, m);
            k = hi;
        } else {
            lo = std::max(lo, m);
            hi = k - 1;
            k = lo;
        }
        bisect = !bisect && hi - lo > width / 2;
    }
    return lo;
}
