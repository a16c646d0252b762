#include "editing/LiveCheck.h"

#include "core/PlainTextEditBuffer.h"
#include "editing/QuestCompletion.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QThreadPool>
#include <QToolTip>

LiveCheck::LiveCheck(QPlainTextEdit *edit, PlainTextEditBuffer &buffer, QObject *parent)
    : QObject(parent)
    , m_edit(edit)
    , m_buffer(buffer)
    , m_alive(std::make_shared<std::atomic<bool>>(true))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LiveCheck::checkNow);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &LiveCheck::textChanged);
    m_edit->viewport()->installEventFilter(this);
}

LiveCheck::~LiveCheck()
{
    *m_alive = false;
}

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

void LiveCheck::textChanged()
{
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
    // The snapshot is taken here; the line ends are written on the worker.
    std::function<QString()> text = m_buffer.deferredText();
    const quint64 generation = m_generation;
    QThreadPool::globalInstance()->start(
        [text = std::move(text), generation, alive = m_alive, self = this] {
            const QString snapshot = text();
            Result result{QuestChecker::check(snapshot),
                          QuestCompletion::labelNames(snapshot),
                          QuestCompletion::itemNames(snapshot)};
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, self, generation, result = std::move(result)] {
                    if (*alive)
                        self->finished(generation, result);
                },
                Qt::QueuedConnection);
        });
}

void LiveCheck::finished(quint64 generation, const Result &result)
{
    m_running = false;
    if (!m_enabled)
        return;
    Q_EMIT wordsRead(result.labels, result.items, generation == m_generation);
    if (generation == m_generation)
        showMarks(result.findings);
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

void LiveCheck::showMarks(const QList<CheckFinding> &findings)
{
    m_findings = findings.mid(0, MaxMarks);
    m_marks.clear();
    m_marks.reserve(m_findings.size());
    QTextDocument *document = m_edit->document();
    for (const CheckFinding &finding : std::as_const(m_findings)) {
        int from = m_buffer.toWidget(finding.span.start);
        int to = m_buffer.toWidget(finding.span.start + finding.span.length);
        if (to <= from) {
            // A mark needs a character to stand under: the one there, or the
            // one before at a line's end.
            to = from + 1;
            if (to >= document->characterCount()) {
                to = from;
                from = std::max(0, from - 1);
            }
        }
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document);
        mark.cursor.setPosition(from);
        mark.cursor.setPosition(to, QTextCursor::KeepAnchor);
        mark.format = format(finding.severity);
        mark.format.setToolTip(finding.message);
        m_marks.append(mark);
    }
    m_edit->setExtraSelections(m_marks);
    Q_EMIT marksShown();
}

void LiveCheck::clearMarks()
{
    m_findings.clear();
    m_marks.clear();
    m_edit->setExtraSelections({});
}

QString LiveCheck::messageAt(int position) const
{
    // The cursors have followed the edits since the check.
    for (const QTextEdit::ExtraSelection &mark : m_marks) {
        if (mark.cursor.selectionStart() <= position && position < mark.cursor.selectionEnd())
            return mark.format.toolTip();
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
        if (message.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), message, m_edit->viewport());
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
