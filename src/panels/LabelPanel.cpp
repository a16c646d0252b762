/*
 * Lists the label lines of the editor's text and turns mouse and key input on the list into
 * actions. A refresh scans the lines and fills the list, sorted or in text order. Each new
 * selection is announced by signals, while Enter or a double-click selects the label's location in
 * the editor. The event filter holds back typed characters on key press and walks the list on
 * release, where labelForLetter() is tried before labelForKey().
 */
#include "panels/LabelPanel.h"

#include "core/EditorBuffer.h"
#include "panels/LabelScan.h"
#include "panels/VirtualKey.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

LabelPanel::LabelPanel(QListWidget *lLab, EditorBuffer &buffer, QAction *mSortL, QObject *parent)
    : QObject(parent)
    , m_lLab(lLab)
    , m_buffer(buffer)
    , m_mSortL(mSortL)
{
    // Every entry is one line in one font; this keeps filling a long list quick.
    m_lLab->setUniformItemSizes(true);
    // The right button opens the panel's own menu on release.
    m_lLab->setContextMenuPolicy(Qt::PreventContextMenu);
    // Keys arrive at the list and mouse events at its viewport, so the filter has to be on both.
    m_lLab->installEventFilter(this);
    m_lLab->viewport()->installEventFilter(this);
    connect(m_lLab, &QListWidget::itemSelectionChanged, this, &LabelPanel::onSelectionChanged);
    connect(m_lLab, &QListWidget::itemDoubleClicked, this, [this] { ShowLabel(selectedEntry()); });
}

void LabelPanel::RefreshLabelPanel()
{
    RefreshLabelPanel(m_buffer.lines());
}

void LabelPanel::RefreshLabelPanel(const LineWalk &lines)
{
    const QStringList entries = labelEntries(lines);
    m_lLab->clear();
    // The early return also skips labelsListed(), so no counts are asked for on top of this
    // message.
    if (entries.isEmpty()) {
        Q_EMIT statusMessage(NoLabelsMessage);
        return;
    }
    if (m_mSortL->isChecked())
        SortLabelList(entries);
    else
        m_lLab->addItems(entries);
    Q_EMIT labelsListed();
}

// Takes a copy, so the caller's list keeps its order. The entries are added to what is listed
// already; the refresh clears the list beforehand.
void LabelPanel::SortLabelList(QStringList entries)
{
    sortLabelEntries(entries);
    m_lLab->addItems(entries);
}

// An empty entry, as when nothing is selected, or one that the text no longer holds leaves the
// editor's selection unchanged.
void LabelPanel::ShowLabel(const QString &entry)
{
    ::ShowLabel(m_buffer, entry);
}

void LabelPanel::clear()
{
    m_lLab->clear();
}

// Selecting one of these values sends the same signals as a label would, so receivers of
// entrySelected() can get text without a leading ":".
void LabelPanel::showValues(const QStringList &values)
{
    m_lLab->clear();
    m_lLab->addItems(values);
}

QString LabelPanel::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = m_lLab->selectedItems();
    return selected.isEmpty() ? QString() : selected.constFirst()->text();
}

void LabelPanel::onSelectionChanged()
{
    // Clearing the list or the selection sends nothing, so receivers keep the last entry.
    if (m_lLab->selectedItems().isEmpty())
        return;
    const QString entry = selectedEntry();
    Q_EMIT statusMessage(entry);
    Q_EMIT entrySelected(entry);
}

void LabelPanel::onKeyReleased(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        if (!m_lLab->selectedItems().isEmpty())
            ShowLabel(selectedEntry());
        return;
    }
    const std::optional<QChar> key = virtualKeyChar(event);
    const QString typed = event.text();
    // A key that yields neither a character nor a key code has nothing to search for.
    if (!key && typed.isEmpty())
        return;
    QStringList entries;
    entries.reserve(m_lLab->count());
    for (int i = 0; i < m_lLab->count(); ++i)
        entries.append(m_lLab->item(i)->text());
    const QList<QListWidgetItem *> selected = m_lLab->selectedItems();
    // With -1 the walk starts at the first entry.
    const int current = selected.isEmpty() ? -1 : m_lLab->row(selected.constFirst());
    // The letter typed leads to the labels that begin with it, in any layout;
    // a key whose letter begins no label walks by its place on the keyboard.
    std::optional<int> next;
    // In ":дом", ":лес", ":дверь" with row 0 selected, "д" leads to row 2. A second "д" finds no
    // later match and returns 2 again, which also keeps the keyboard-place search below from
    // moving the selection elsewhere.
    if (typed.size() == 1)
        next = labelForLetter(entries, current, typed.front());
    if (!next && key)
        next = labelForKey(entries, current, *key);
    // Setting the row selects the entry, and onSelectionChanged() then announces it.
    if (next && *next != current)
        m_lLab->setCurrentRow(*next);
}

bool LabelPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lLab) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Typed characters walk the list on release; the list's own search
            // by typed prefix would fight that walk.
            const auto *key = static_cast<QKeyEvent *>(event);
            // Arrow keys have no text and Enter's is not printable, so both still reach the list.
            if (!key->text().isEmpty() && key->text().front().isPrint())
                return true;
            break;
        }
        case QEvent::KeyRelease: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // A held key repeats its release events too; skipping those makes it one step for each
            // real release.
            if (!key->isAutoRepeat())
                onKeyReleased(*key);
            break;
        }
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            Q_EMIT menuRequested(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
