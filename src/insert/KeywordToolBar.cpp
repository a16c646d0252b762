/*
 * Runs a column of labels as buttons by filtering their mouse events. A release over an entry goes
 * to click(), which lets Keywords write the text and then passes the outcome on as a signal or a
 * call to the host; a move goes to hover(). Entries lie in one list, keywords first and template
 * entries behind them, and each keeps its own top in twips, which scrolling shifts.
 */
#include "insert/KeywordToolBar.h"

#include "core/Colours.h"
#include "core/Twips.h"
#include "insert/InsertionHost.h"
#include "insert/Keywords.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// Qt sends the release to the label that was pressed even if the pointer has left it, hence the
// test of the position: dragging off a label cancels the click.
bool isLeftClick(const QEvent *event, const QWidget *widget)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    // A click ends over the label it began on.
    return mouse->button() == Qt::LeftButton
           && widget->rect().contains(mouse->position().toPoint());
}
} // namespace

KeywordToolBar::KeywordToolBar(QWidget *strip,
                               QLabel *up,
                               QLabel *down,
                               EditorBuffer &buffer,
                               InsertionHost &host,
                               QObject *parent)
    : QObject(parent)
    , m_strip(strip)
    , m_scroll{up, down}
    , m_buffer(buffer)
    , m_host(host)
{
    appendEntry(Keywords::table().constFirst(), QString());
    for (QLabel *label : m_scroll)
        label->installEventFilter(this);
}

// Starts at count(), which is 1 after the constructor, so keywords 1 to 28 are added and a second
// call adds nothing. It has to run before any template entry is appended, as the first 29 places
// belong to keywords.
void KeywordToolBar::build()
{
    const QStringList &keywords = Keywords::table();
    for (int i = count(); i < KeywordCount; ++i)
        appendEntry(keywords[i], QString());
}

// Takes entries from the end, where the template ones lie. The highlight is forgotten before its
// label is deleted, or the next hover() would repaint a label that is gone.
bool KeywordToolBar::removeTemplateEntries()
{
    if (count() <= KeywordCount)
        return false;
    while (count() > KeywordCount) {
        QLabel *label = m_entries.takeLast().label;
        if (m_highlighted == label)
            m_highlighted = nullptr;
        delete label;
    }
    return true;
}

void KeywordToolBar::appendEntry(const QString &caption, const QString &tag)
{
    const int index = count();
    auto *label = new QLabel(caption, m_strip);
    label->setObjectName(QStringLiteral("lblToolBar(%1)").arg(index));
    // Captions of template entries come from files: shown as written.
    label->setTextFormat(Qt::PlainText);
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    label->setMouseTracking(true);
    label->setAutoFillBackground(true);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    paintEntry(label, false);
    label->installEventFilter(this);

    Entry entry{label, tag, FirstTop};
    // Placed from the last entry's present top, not from the index, so the column stays whole
    // after scrolling. Unscrolled, entry 1 is at 150 + 210 = 360; after one step up, entry 0 is at
    // -60 and entry 1 at 150.
    if (index > 0)
        entry.top = m_entries.constLast().top + EntryHeight;
    m_entries.append(entry);
    place(entry);
    // A child made after its parent was shown stays hidden until it is shown itself.
    label->show();
    // The scroll labels stay above entries that scrolled down onto them.
    for (QLabel *scroll : m_scroll)
        scroll->raise();
}

void KeywordToolBar::place(const Entry &entry) const
{
    entry.label->setGeometry(Twips::rect(EntryLeft, entry.top, EntryWidth, EntryHeight));
}

void KeywordToolBar::paintEntry(QLabel *label, bool highlighted)
{
    Colours::highlight(label, highlighted);
}

int KeywordToolBar::indexOf(const QObject *label) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_entries[i].label == label)
            return i;
    }
    return -1;
}

// The label's caption is also what Keywords::click() gets to choose the action, so changing a
// caption changes what its entry does.
void KeywordToolBar::click(int index)
{
    const Entry &entry = m_entries.at(index);
    switch (Keywords::click(m_buffer, entry.label->text(), entry.tag)) {
    case Keywords::Click::OpenLocationEditor:
        Q_EMIT locationEditorRequested();
        break;
    case Keywords::Click::OpenLinkEditor:
        Q_EMIT linkEditorRequested();
        break;
    case Keywords::Click::InventoryWritten:
        m_host.setInventoryRefreshPending();
        break;
    case Keywords::Click::Written:
    case Keywords::Click::Nothing:
        break;
    }
}

// Called for each mouse move, so labels are repainted only when the entry changes, while the help
// line is sent every time. Nothing here reacts to the pointer leaving: the highlight stays until
// another entry takes it or its label is removed.
void KeywordToolBar::hover(int index)
{
    QLabel *label = m_entries.at(index).label;
    if (m_highlighted != label) {
        if (m_highlighted)
            paintEntry(m_highlighted, false);
        paintEntry(label, true);
        m_highlighted = label;
    }
    QString help = Keywords::helpText(label->text(), m_entries.at(index).tag);
    // A template's entry without a description is named by its caption.
    if (help.isEmpty())
        help = label->text();
    m_host.showStatus(help);
}

void KeywordToolBar::scroll(int direction)
{
    // Direction 0 gives (0 - 1) * 210 = -210, which is up, and 1 gives +210. Steps are added in
    // twips and converted in place(), so pixel rounding does not build up.
    const int step = (2 * direction - 1) * EntryHeight;
    for (Entry &entry : m_entries) {
        entry.top += step;
        place(entry);
    }
}

// The scroll labels are not entries and are dealt with first. Events are watched, not consumed:
// each goes on to the base class.
bool KeywordToolBar::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i) {
        if (watched == m_scroll[i]) {
            if (isLeftClick(event, m_scroll[i]))
                scroll(i);
            return QObject::eventFilter(watched, event);
        }
    }
    if (event->type() == QEvent::MouseMove) {
        if (const int index = indexOf(watched); index >= 0)
            hover(index);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const int index = indexOf(watched);
        if (index >= 0 && isLeftClick(event, m_entries[index].label))
            click(index);
    }
    return QObject::eventFilter(watched, event);
}
