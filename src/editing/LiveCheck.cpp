#include "editing/LiveCheck.h"

#include "core/OnWorker.h"
#include "core/PlainTextEditBuffer.h"
#include "core/SelectionLayers.h"
#include "editing/QuestCompletion.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

// Where each finding's span of the buffer's text (CR LF line breaks) stands in
// the editor, whose blocks break with one character: worked out on the worker
// from the same text, so the window's thread need not look each one up.
QList<std::pair<int, int>> widgetPlaces(QStringView text, const QList<CheckFinding> &findings)
{
    QList<qsizetype> lineStarts{0};
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
        lineStarts.append(i + 1);
    const auto place = [&](qsizetype offset) {
        offset = std::clamp<qsizetype>(offset, 0, text.size());
        // Between the CR and the LF of a break counts as the CR.
        if (offset > 0 && offset < text.size() && text[offset] == u'\n'
            && text[offset - 1] == u'\r')
            --offset;
        const qsizetype breaks = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset)
                                 - lineStarts.begin() - 1;
        return int(offset - breaks);
    };
    QList<std::pair<int, int>> places;
    places.reserve(findings.size());
    for (const CheckFinding &finding : findings)
        places.append({place(finding.span.start), place(finding.span.start + finding.span.length)});
    return places;
}

} // namespace

LiveCheck::LiveCheck(QPlainTextEdit *edit, PlainTextEditBuffer &buffer, QObject *parent)
    : QObject(parent)
    , m_edit(edit)
    , m_buffer(buffer)
{
    connect(
        &m_check, &QFutureWatcher<Result>::finished, this, [this] { finished(m_check.result()); });
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LiveCheck::checkNow);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &LiveCheck::textChanged);
    followDocument();
    connect(m_edit, &QPlainTextEdit::updateRequest, this, [this](const QRect &, int dy) {
        if (dy != 0 || !m_marks.isEmpty())
            showMarksInView();
    });
    m_edit->viewport()->installEventFilter(this);
}

LiveCheck::~LiveCheck() = default;

void LiveCheck::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled) {
        m_pause.start();
    } else {
        m_pause.stop();
        clearMarks();
    }
}

void LiveCheck::followDocument()
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = m_edit->document();
    connect(m_document, &QTextDocument::contentsChange, this, &LiveCheck::moveMarks);
}

void LiveCheck::textChanged()
{
    if (m_edit->document() != m_document) {
        // The marks stood in the text the editor no longer holds.
        followDocument();
        clearMarks();
    }
    ++m_generation;
    if (m_enabled)
        m_pause.start();
}

void LiveCheck::checkNow()
{
    if (!m_enabled)
        return;
    if (m_running) {
        // One check at a time; the next starts when this one ends.
        m_again = true;
        return;
    }
    m_running = true;
    m_again = false;
    // The buffer hands over its kept copy of the text in microseconds; joining
    // it into one string happens on the worker.
    runOnWorker(m_check,
                [text = m_buffer.deferredText(),
                 options = CheckOptions{m_dialect},
                 generation = m_generation] {
                    // The buffer's text: each line break a CR LF.
                    const QString snapshot = text();
                    Result result{generation,
                                  QuestChecker::check(snapshot, options),
                                  {},
                                  QuestCompletion::labelNames(snapshot),
                                  QuestCompletion::itemNames(snapshot)};
                    result.findings = result.findings.mid(0, MaxMarks);
                    result.places = widgetPlaces(snapshot, result.findings);
                    QuestCompletion::sortForLookup(result.labels);
                    QuestCompletion::sortForLookup(result.items);
                    return result;
                });
}

void LiveCheck::setDialect(UrqDialect dialect)
{
    if (dialect == m_dialect)
        return;
    m_dialect = dialect;
    if (m_enabled)
        m_pause.start();
}

void LiveCheck::finished(const Result &result)
{
    const quint64 generation = result.generation;
    m_running = false;
    if (!m_enabled)
        return;
    Q_EMIT wordsRead(result.labels, result.items, generation == m_generation);
    if (generation == m_generation)
        showMarks(result);
    // A stale result is dropped; the text as it stands now is checked next.
    if (m_again || generation != m_generation) {
        m_again = false;
        if (!m_pause.isActive())
            checkNow();
    }
}

QTextCharFormat LiveCheck::format(CheckFinding::Severity severity)
{
    QTextCharFormat f;
    switch (severity) {
    case CheckFinding::Severity::Error:
        f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        f.setUnderlineColor(QColor(0xE0, 0x00, 0x00));
        break;
    case CheckFinding::Severity::Warning:
        f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        f.setUnderlineColor(QColor(0xE6, 0x8A, 0x00));
        break;
    case CheckFinding::Severity::Hint:
        f.setUnderlineStyle(QTextCharFormat::DotLine);
        f.setUnderlineColor(QColor(0x70, 0x70, 0x70));
        break;
    }
    return f;
}

void LiveCheck::showMarks(const Result &result)
{
    m_findings = result.findings;
    m_marks.clear();
    m_marks.reserve(m_findings.size());
    const int documentEnd = m_edit->document()->characterCount() - 1;
    for (qsizetype i = 0; i < m_findings.size(); ++i) {
        const CheckFinding &finding = m_findings[i];
        auto [from, to] = result.places[i];
        if (to <= from) {
            // A mark needs a character to stand under: the one there, or the
            // one before at the text's end.
            to = from + 1;
            if (to > documentEnd) {
                to = from;
                from = std::max(0, from - 1);
            }
        }
        m_marks.append({from, to, finding.severity, finding.message});
    }
    m_marksInView = {-1}; // whatever the editor holds is replaced
    showMarksInView();
    Q_EMIT marksShown();
}

void LiveCheck::moveMarks(int position, int removed, int added)
{
    // A mark's end inside what was replaced moves to the replacement's edge;
    // a mark wholly inside it shrinks to nothing and is no longer shown.
    const auto moved = [&](int at, bool isStart) {
        if (at <= position)
            return at;
        if (at >= position + removed)
            return at + added - removed;
        return isStart ? position + added : position;
    };
    for (Mark &mark : m_marks) {
        mark.start = moved(mark.start, true);
        mark.end = std::max(mark.start, moved(mark.end, false));
    }
}

void LiveCheck::showMarksInView()
{
    // The view's characters, and a screen more on each side for scrolling.
    const QRect view = m_edit->viewport()->rect();
    const int first = m_edit->cursorForPosition(QPoint(0, -view.height())).position();
    const int last = m_edit->cursorForPosition(QPoint(view.width(), 2 * view.height())).position();
    QList<int> inView;
    for (int i = 0; i < m_marks.size(); ++i) {
        const Mark &mark = m_marks[i];
        if (mark.end > mark.start && mark.end >= first && mark.start <= last)
            inView.append(i);
    }
    if (inView == m_marksInView)
        return;
    m_marksInView = inView;
    // Only these get cursors: placing one lays out its line.
    QList<QTextEdit::ExtraSelection> shown;
    shown.reserve(inView.size());
    for (int i : std::as_const(inView)) {
        const Mark &mark = m_marks[i];
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(m_edit->document());
        selection.cursor.setPosition(mark.start);
        selection.cursor.setPosition(mark.end, QTextCursor::KeepAnchor);
        selection.format = format(mark.severity);
        selection.format.setToolTip(mark.message);
        shown.append(selection);
    }
    SelectionLayers::of(m_edit).set(SelectionLayers::CheckMarks, std::move(shown));
}

void LiveCheck::clearMarks()
{
    m_findings.clear();
    m_marks.clear();
    m_marksInView.clear();
    SelectionLayers::of(m_edit).set(SelectionLayers::CheckMarks, {});
}

QString LiveCheck::messageAt(int position) const
{
    for (const Mark &mark : m_marks) {
        if (mark.start <= position && position < mark.end)
            return mark.message;
    }
    return QString();
}

bool LiveCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched == m_edit->viewport() && !m_marks.isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QTextCursor at = m_edit->cursorForPosition(help->pos());
        // The character under the pointer, not only the gap before it.
        const QRect caret = m_edit->cursorRect(at);
        int position = at.position();
        if (help->pos().x() < caret.left() && position > 0)
            --position;
        const QString message = messageAt(position);
        // Away from a mark the pointer may still be over a word the hover help
        // explains: the event goes on to it.
        if (message.isEmpty())
            return QObject::eventFilter(watched, event);
        QToolTip::showText(help->globalPos(), message, m_edit->viewport());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
