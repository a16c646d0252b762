#include "app/ListHover.h"

#include "app/MainLayout.h"
#include "core/Twips.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

ListHover::ListHover(QListWidget *list)
    : QObject(list)
    , m_list(list)
{
    // Moves without a button pressed reach the list only while it tracks them.
    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);
}

bool ListHover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseMove)
        selectUnder(qRound(static_cast<QMouseEvent *>(event)->position().y()));
    return QObject::eventFilter(watched, event);
}

void ListHover::selectUnder(int pointerY)
{
    const int count = m_list->count();
    if (count == 0)
        return;
    const QModelIndex top = m_list->indexAt(QPoint(0, 0));
    const int row = MainLayout::hoverRow(top.isValid() ? top.row() : 0,
                                         Twips::fromPixels(pointerY),
                                         Twips::fromPixels(m_list->sizeHintForRow(0)),
                                         count);
    if (row >= 0 && !(row == m_list->currentRow() && m_list->item(row)->isSelected())) {
        // Selecting a row half hidden at the foot would scroll the list, and a
        // new row would come under a pointer that has not moved: the list stays put.
        QScrollBar *bar = m_list->verticalScrollBar();
        const int scrolled = bar->value();
        m_list->setCurrentRow(row);
        bar->setValue(scrolled);
    }
    QListWidgetItem *selected = m_list->currentItem();
    if (selected && selected->isSelected())
        Q_EMIT hovered(selected);
}
