#pragma once

#include <QHeaderView>
#include <QString>
#include <QTreeWidget>

// Lays out the list of results a play-testing window shows ("lstResults"):
// line, kind and message in columns, one plain row each.
inline void setUpResultList(QTreeWidget *list)
{
    list->setObjectName(QStringLiteral("lstResults"));
    list->setColumnCount(3);
    list->setHeaderLabels(
        {QStringLiteral("Строка"), QStringLiteral("Вид"), QStringLiteral("Сообщение")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setWordWrap(false);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(true);
}
