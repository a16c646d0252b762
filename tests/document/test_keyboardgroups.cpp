#include "document/KeyboardGroups.h"

#include <QString>

#include <gtest/gtest.h>

TEST(KeyboardGroups, FindsTheRussianLayoutsGroup)
{
    const struct
    {
        const char16_t *symbols;
        int group;
    } cases[] = {
        {u"pc+us+ru:2+inet(evdev)+group(alt_shift_toggle)", 2},
        {u"pc+ru+us:2+inet(evdev)", 1},
        {u"pc+us+de:2+ru(phonetic):3+inet(evdev)", 3},
        {u"pc+us+inet(evdev)", 0},
        {u"pc+rus:2", 0}, // not the "ru" layout
        {u"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(russianKeyboardGroup(QStringView(c.symbols)), c.group)
            << QString::fromUtf16(c.symbols).toStdString();
}
