#include "app/QtDialogs.h"

#include <gtest/gtest.h>

TEST(QtDialogs, TurnsBarSeparatedFiltersIntoQtNameFilters)
{
    const struct
    {
        QString filter;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("Quests (*.qst)|*.qst|All Files(*.*)|*.*|"),
         {QStringLiteral("Quests (*.qst)"), QStringLiteral("All Files (*)")}},
        // The description need not name the pattern it lists.
        {QStringLiteral("*.exe|*.com|All Files(*.*)|*.*|"),
         {QStringLiteral("*.exe (*.com)"), QStringLiteral("All Files (*)")}},
        {QStringLiteral("Quests (*.qst)|*.qst|Texts (*.txt)|*.txt|"),
         {QStringLiteral("Quests (*.qst)"), QStringLiteral("Texts (*.txt)")}},
        {QStringLiteral("Pictures|*.png;*.bmp|"), {QStringLiteral("Pictures (*.png *.bmp)")}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtDialogs::nameFilters(c.filter), c.expected) << c.filter.toStdString();
}
