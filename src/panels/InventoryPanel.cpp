/*
 * Fills the inventory list from the editor's text and writes commands for the selected item back
 * into it. A refresh passes the text's lines to inventoryItems(); a selection rewrites the
 * captions of the pop-up menu, and a triggered menu item then inserts its caption or, for the
 * jump, searches for it. The captions are therefore the only place where the selected item is kept
 * for the menu. The check mark of `mvInv` decides whether a refresh lists anything.
 */
#include "panels/InventoryPanel.h"

#include "core/EditorBuffer.h"
#include "panels/InventoryScan.h"
#include "panels/MenuCaptions.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

namespace {
const QString kCountPlaceholder = QStringLiteral("<штук>");

// The captions of the menu for an item: the item's name, then the commands.
struct CaptionRule
{
    const char *item;
    const char *before; // written before the item's name
};

// The item's name is added directly after `before`: for "меч", menInvPlusS reads "inv+ <штук>,меч"
// and menInvUseJump "=> :Use_меч". The jump relies on that arrow being three characters long.
const CaptionRule kCaptionRules[] = {
    {"menInv", ""},
    {"menInvPlus", "inv+ "},
    {"menInvMinus", "inv- "},
    {"menInv_", "inv_"},
    {"menInvPlusS", "inv+ <штук>,"},
    {"menInvMinusS", "inv- <штук>,"},
    {"menInvUse", ":Use_"},
    {"menInvUseJump", "=> :Use_"},
};
} // namespace

InventoryPanel::InventoryPanel(
    QListWidget *linv, QMenu *MInv, QAction *mvInv, EditorBuffer &buffer, QObject *parent)
    : QObject(parent)
    , m_linv(linv)
    , m_MInv(MInv)
    , m_mvInv(mvInv)
    , m_buffer(buffer)
{
    // The panel keeps its own (Russian, case-blind) order rather than the list's
    // code-unit sorting.
    m_linv->setSortingEnabled(false);
    // Each item is one line in the same font, so the view can measure one and reuse its size.
    m_linv->setUniformItemSizes(true);
    m_linv->setContextMenuPolicy(Qt::PreventContextMenu);
    // Mouse events of a list view arrive at its viewport, so a filter on the list itself would
    // miss the right button.
    m_linv->viewport()->installEventFilter(this);
    connect(m_linv, &QListWidget::itemSelectionChanged, this, &InventoryPanel::onSelectionChanged);

    for (const char *name : {"menInv", "menInvPlus", "menInvMinus", "menInv_", "menInvUse"}) {
        QAction *item = menuItem(MInv, name);
        connect(item, &QAction::triggered, this, [this, item] {
            insertCaptionAtCaret(m_buffer, item);
        });
    }
    for (const char *name : {"menInvPlusS", "menInvMinusS"}) {
        QAction *item = menuItem(MInv, name);
        connect(item, &QAction::triggered, this, [this, item] { insertCounted(item); });
    }
    connect(menuItem(MInv, "menInvUseJump"),
            &QAction::triggered,
            this,
            &InventoryPanel::jumpToUseLocation);
}

bool InventoryPanel::isShown() const
{
    return m_mvInv->isChecked();
}

void InventoryPanel::RefreshInventoryPanel()
{
    // Hidden, the panel stays empty without reading the text.
    RefreshInventoryPanel(isShown() ? m_buffer.lines() : LineWalk());
}

void InventoryPanel::RefreshInventoryPanel(const LineWalk &lines)
{
    // Emptied before the check, so that a refresh while hidden also removes old items.
    m_linv->clear();
    if (!isShown())
        return;
    m_linv->addItems(inventoryItems(lines));
}

void InventoryPanel::setShown(bool shown)
{
    // The refresh below asks the check mark of `mvInv`, not `shown`: the action must already be
    // checked when this is called with true, or the list stays empty.
    m_linv->setVisible(shown);
    if (shown)
        RefreshInventoryPanel();
    else
        m_linv->clear();
}

void InventoryPanel::clear()
{
    m_linv->clear();
}

void InventoryPanel::refreshOnEnter(const QString &shadowLine)
{
    // Returning here leaves `m_bINV` set, so an item written by a command while the panel is
    // hidden still causes a refresh at the first Enter after it is shown.
    if (!isShown())
        return;
    if (shadowLine.contains(QStringLiteral("inv+")) || m_bINV) {
        m_bINV = false;
        RefreshInventoryPanel();
    }
}

void InventoryPanel::setItem(const QString &item)
{
    for (const CaptionRule &rule : kCaptionRules)
        setInsertCaption(menuItem(m_MInv, rule.item), QString::fromUtf8(rule.before) + item);
}

void InventoryPanel::onSelectionChanged()
{
    const QList<QListWidgetItem *> selected = m_linv->selectedItems();
    // When the selection is cleared, as by a refresh, the captions keep the last item and the menu
    // goes on working for it.
    if (selected.isEmpty())
        return;
    const QString item = selected.constFirst()->text();
    Q_EMIT statusMessage(item);
    setItem(item);
}

void InventoryPanel::insertCounted(QAction *item)
{
    insertCaptionAtCaret(m_buffer, item);
    // Select the count's placeholder so that typing replaces it with the number.
    const QString caption = insertCaption(item);
    const qsizetype placeholder = caption.indexOf(kCountPlaceholder);
    if (placeholder < 0)
        return;
    // The caret stands behind the inserted caption, so its start is found by counting back. With
    // "inv+ <штук>,меч" (15 characters) inserted at 100, the caret is at 115 and the placeholder,
    // at index 5, is selected from 105 for 6 characters.
    const int insertedAt = m_buffer.selStart() - int(caption.size());
    m_buffer.setSelStart(insertedAt + int(placeholder));
    m_buffer.setSelLength(int(kCountPlaceholder.size()));
}

void InventoryPanel::jumpToUseLocation()
{
    const TextSpan selection{m_buffer.selStart(), m_buffer.selLength()};
    // Dropping the three characters of "=> " leaves the label line to look for, such as
    // ":Use_меч".
    const QString useLabel = insertCaption(menuItem(m_MInv, "menInvUseJump")).mid(3);
    const TextSpan target = useLocationSelection(m_buffer.text(), selection, useLabel);
    if (target == selection)
        return;
    m_buffer.setSelStart(target.start);
    m_buffer.setSelLength(target.length);
}

bool InventoryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_linv->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            m_MInv->exec(mouse->globalPosition().toPoint());
            // The release is consumed here, so the list does not handle it as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
