#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QListWidget>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

// A list's rows driven and read as a user sees them.

// Where row `row` of `view` shows in its viewport: all its columns together.
inline QRect rowRect(const QAbstractItemView *view, int row)
{
    const QAbstractItemModel *model = view->model();
    QRect rect;
    for (int column = 0; column < model->columnCount(); ++column)
        rect |= view->visualRect(model->index(row, column));
    return rect;
}

// Clicks row `row` of `view` with the left button.
inline void clickRow(QAbstractItemView *view, int row)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowRect(view, row).center());
}

// Double-clicks row `row` of `view` as a user does: a click, then a double click.
inline void doubleClickRow(QAbstractItemView *view, int row)
{
    const QPoint centre = rowRect(view, row).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
}

// The texts of a list's items, top to bottom.
inline QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The rows of a tree's top level as "column 0 | column 1 | ...".
inline QStringList treeRows(const QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree->topLevelItem(i);
        QStringList cells;
        for (int column = 0; column < tree->columnCount(); ++column)
            cells.append(item->text(column));
        rows.append(cells.join(QLatin1String(" | ")));
    }
    return rows;
}
