#include "editing/QuestHighlighter.h"

#include "editing/QuestColouring.h"
#include "editing/SpellCheck.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// What a block was coloured as: the comment state it started in, so that a
// change above it that opens or closes a comment colours it again.
struct ColourMark : QTextBlockUserData
{
    int startState = -1; // -1: not coloured
};

ColourMark *markOf(const QTextBlock &block)
{
    return static_cast<ColourMark *>(block.userData());
}

// One idle slice: short enough that typing never waits for it.
constexpr qint64 kSliceNs = 4'000'000;

} // namespace

QuestHighlighter::QuestHighlighter(QPlainTextEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (!advanceStates(m_blockCount - 1, kSliceNs))
            scheduleIdle();
    });
    documentReplaced();
    // The editor may be given another document (a test, a future tab).
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_edit->document() != m_document)
            documentReplaced();
    });
}

void QuestHighlighter::documentReplaced()
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = m_edit->document();
    m_blockCount = m_document->blockCount();
    m_validStates = 0;
    m_resumeAfter = m_resumeValid = -1;
    connect(m_document, &QTextDocument::contentsChange, this, &QuestHighlighter::contentsChanged);
    scheduleIdle();
}

QTextCharFormat QuestHighlighter::format(int kind)
{
    // Dark enough for the grey editor (224, 224, 224) and for white.
    using K = QuestColouring::Kind;
    QTextCharFormat f;
    switch (K(kind)) {
    case K::Label:
        f.setForeground(QColor(0x80, 0x00, 0x80));
        f.setFontWeight(QFont::Bold);
        break;
    case K::Operator:
        f.setForeground(QColor(0x00, 0x2E, 0xA8));
        f.setFontWeight(QFont::Bold);
        break;
    case K::Separator:
        f.setForeground(QColor(0xB0, 0x00, 0x00));
        f.setFontWeight(QFont::Bold);
        break;
    case K::Comment:
        f.setForeground(QColor(0x2E, 0x6B, 0x2E));
        f.setFontItalic(true);
        break;
    case K::Substitution:
        f.setForeground(QColor(0x8A, 0x45, 0x00));
        break;
    case K::Link:
        f.setForeground(QColor(0x00, 0x55, 0x80));
        f.setFontUnderline(true);
        break;
    case K::Target:
        f.setForeground(QColor(0x80, 0x00, 0x80));
        break;
    case K::Caption:
        f.setForeground(QColor(0x00, 0x5F, 0x5F));
        break;
    case K::String:
        f.setForeground(QColor(0xA0, 0x10, 0x10));
        break;
    case K::Number:
        f.setForeground(QColor(0x00, 0x66, 0x40));
        break;
    case K::Text:
        break; // printed text keeps the editor's colour
    }
    return f;
}

QTextCharFormat QuestHighlighter::misspeltFormat()
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::DashUnderline);
    f.setUnderlineColor(QColor(0x1E, 0x5A, 0xE0));
    return f;
}

void QuestHighlighter::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled) {
        // Lines painted while the colours were off may hold the spelling's
        // marks alone: every line is coloured anew.
        recheckAll();
        return;
    }
    clearAll();
    m_edit->viewport()->update();
}

void QuestHighlighter::setSpeller(std::shared_ptr<const Speller> speller)
{
    if (speller == m_speller)
        return;
    m_speller = std::move(speller);
    if (!m_speller && !m_enabled)
        clearAll();
    else
        recheckAll();
}

void QuestHighlighter::recheckAll()
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (ColourMark *mark = markOf(block))
            mark->startState = -1;
    }
    m_edit->viewport()->update();
}

int QuestHighlighter::commentStateBefore(const QTextBlock &block)
{
    advanceStates(block.blockNumber() - 1);
    return startStateOf(block);
}

void QuestHighlighter::clearAll()
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        ColourMark *mark = markOf(block);
        if (!mark || mark->startState < 0)
            continue;
        mark->startState = -1;
        block.layout()->clearFormats();
        m_document->markContentsDirty(block.position(), block.length());
    }
}

void QuestHighlighter::contentsChanged(int position, int removed, int added)
{
    Q_UNUSED(removed);
    const int count = m_document->blockCount();
    const int delta = count - m_blockCount;
    m_blockCount = count;
    const QTextBlock firstBlock = m_document->findBlock(position);
    const int first = firstBlock.blockNumber();
    const int last = m_document->findBlock(position + added).blockNumber();
    const bool wholeText = first == 0 && last == count - 1;

    // The changed blocks are coloured again when next shown.
    if (!wholeText) {
        for (QTextBlock block = firstBlock; block.isValid() && block.blockNumber() <= last;
             block = block.next()) {
            if (ColourMark *mark = markOf(block))
                mark->startState = -1;
        }
    }

    const int oldValid = m_validStates;
    const bool hintPending = m_resumeAfter >= 0;
    m_validStates = std::min(m_validStates, first);
    if (!hintPending && !wholeText && oldValid + delta > last + 1) {
        m_resumeAfter = last;
        m_resumeValid = oldValid + delta;
    } else {
        m_resumeAfter = m_resumeValid = -1;
    }
    // Most edits settle within their own lines; the rest goes on when idle.
    if (!advanceStates(last + 1, kSliceNs / 8))
        scheduleIdle();
    else if (hasPendingWork())
        scheduleIdle();
}

bool QuestHighlighter::advanceStates(int last, qint64 budgetNs)
{
    last = std::min(last, m_blockCount - 1);
    if (m_validStates > last)
        return true;
    QElapsedTimer clock;
    clock.start();
    QTextBlock block = m_document->findBlockByNumber(m_validStates);
    int state = m_validStates == 0 ? QuestColouring::Code : block.previous().userState();
    int steps = 0;
    while (block.isValid() && m_validStates <= last) {
        const int n = m_validStates;
        state = QuestColouring::endState(block.text(), state);
        if (n > m_resumeAfter && m_resumeAfter >= 0 && n < m_resumeValid
            && block.userState() == state) {
            // Unchanged from here on: the states below were right already.
            m_validStates = m_resumeValid;
            m_resumeAfter = m_resumeValid = -1;
            return m_validStates > last;
        }
        block.setUserState(state);
        ++m_validStates;
        block = block.next();
        if (budgetNs >= 0 && (++steps & 63) == 0 && clock.nsecsElapsed() > budgetNs)
            return m_validStates > last;
    }
    if (m_resumeAfter >= 0 && m_validStates >= m_resumeValid)
        m_resumeAfter = m_resumeValid = -1;
    return true;
}

void QuestHighlighter::finishPendingWork()
{
    advanceStates(m_blockCount - 1);
}

void QuestHighlighter::scheduleIdle()
{
    if (!m_idle.isActive())
        m_idle.start();
}

int QuestHighlighter::startStateOf(const QTextBlock &block) const
{
    const QTextBlock previous = block.previous();
    return previous.isValid() ? previous.userState() : int(QuestColouring::Code);
}

void QuestHighlighter::colourBlocks(const QTextBlock &first, int last)
{
    if ((!m_enabled && !m_speller) || !first.isValid())
        return;
    // The states of the lines above the last one shown.
    advanceStates(last - 1);
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= last;
         block = block.next()) {
        const int start = startStateOf(block);
        const ColourMark *mark = markOf(block);
        if (!mark || mark->startState != start)
            colourBlock(block, start);
    }
}

void QuestHighlighter::colourBlock(QTextBlock &block, int startState)
{
    const QString text = block.text();
    const QuestColouring::LineColours colours = QuestColouring::colourLine(
        text,
        startState,
        m_speller ? QuestColouring::Detail::WithText : QuestColouring::Detail::Colours);
    QList<QTextLayout::FormatRange> ranges;
    if (m_enabled) {
        ranges.reserve(colours.spans.size());
        for (const QuestColouring::Span &span : colours.spans) {
            if (span.kind != QuestColouring::Kind::Text)
                ranges.append({span.start, span.length, format(int(span.kind))});
        }
    }
    if (m_speller) {
        // Merged over the colours of the same characters.
        for (const SpellCheck::Word &word : SpellCheck::misspelt(text, colours.spans, *m_speller))
            ranges.append({word.start, word.length, misspeltFormat()});
    }
    auto *mark = markOf(block);
    if (!mark) {
        mark = new ColourMark;
        block.setUserData(mark);
    }
    mark->startState = startState;
    QTextLayout *layout = block.layout();
    if (ranges.isEmpty() && layout->formats().isEmpty())
        return;
    layout->setFormats(ranges);
    m_document->markContentsDirty(block.position(), block.length());
}
