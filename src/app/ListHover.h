#pragma once

#include <QObject>

class QListWidget;
class QListWidgetItem;

// Selects the item of a list that the pointer moves over, through the list's own
// current row, so the list's selection signals fire as for a click.
class ListHover : public QObject
{
    Q_OBJECT

public:
    // Watches `list` for as long as it lives.
    explicit ListHover(QListWidget *list);

Q_SIGNALS:
    // The pointer moved over the list while `item` is its selected item: the
    // one just selected, or the one already selected when the pointer is below
    // the last item.
    void hovered(QListWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectUnder(int pointerY);

    QListWidget *m_list;
};
