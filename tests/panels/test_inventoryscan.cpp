// Inventory items: the rules that take an item from an "inv+ " line, doubles,
// the Russian order, and the jump to an item's use location.
#include "panels/InventoryScan.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs inventoryItems over a table of quest texts and compares whole lists, so the order and the
// dropping of doubles are checked together with the rules for a single line. An item runs from
// "inv+ " to the first "&", to " else " or to the CR LF. If a comma is left in it, the text after
// the comma is the item.
TEST(InventoryItems, TakesTheItemOfEachInvPlusLine)
{
    const struct
    {
        const char *name;
        QString text;
        // The expected list has no empty items, keeps the first spelling of a double and puts
        // Cyrillic before Latin. "inv+ 2, меч" loses its count and gives "меч".
        QStringList items;
    } cases[] = {
        {"first spelling survives", u"inv+ меч\r\nINV+ Меч\r\ninv+ 2, меч"_s, {u"меч"_s}},
        {"count and && cut", u"inv+ 3,ключ && pln Взят ключ"_s, {u"ключ"_s}},
        {"after a condition", u"if деньги>10 then inv+ хлеб"_s, {u"хлеб"_s}},
        {"behind a comment mark", u"; inv+ нож"_s, {u"нож"_s}},
        {"no space after inv+", u"inv+хлеб"_s, {}},
        {"inv+ at the end of a line", u"pln inv+ \r\ninv+   \r\ninv+ "_s, {}},
        {"text after the comma wins", u"inv+ меч, щит"_s, {u"щит"_s}},
        {"no inv+ at all", u"pln Привет\r\n:a\r\nend"_s, {}},
        {"empty text", QString(), {}},
        {"only the first of a line", u"inv+ меч & inv+ щит"_s, {u"меч"_s}},
        {"spaces around", u"   inv+    фонарь   \r\n"_s, {u"фонарь"_s}},
        {"nothing left after the comma", u"inv+ 3, \r\ninv+ & pln"_s, {}},
        {"tab is text", u"inv+\tx\r\ninv+ \tx"_s, {u"\tx"_s}},
        {"inv- is no gift", u"inv- меч\r\ninv_меч"_s, {}},
        {"the then-branch ends before else",
         u"if бутылка=0 then inv+ Бутылка_с_водой else pln Вам нечем наполнить бутылку."_s,
         {u"Бутылка_с_водой"_s}},
        {"else before an &", u"if a then inv+ 2, меч else inv- меч & pln Нет"_s, {u"меч"_s}},
        {"& before an else", u"if a then inv+ щит & pln Взят else pln Нет"_s, {u"щит"_s}},
        {"else inside a word is text",
         u"inv+ elsewhere\r\ninv+ Нож_else"_s,
         {u"Нож_else"_s, u"elsewhere"_s}},
        {"else at the end of the line is text", u"inv+ Что-то else"_s, {u"Что-то else"_s}},
        {"only a lower-case else", u"if a then inv+ Ключ ELSE pln Нет"_s, {u"Ключ ELSE pln Нет"_s}},
        {"nothing before the else", u"if a then inv+  else pln Нет"_s, {}},
        {"lines end at CR LF only", u"inv+ a\rb\r\ninv+ c\nd"_s, {u"a\rb"_s, u"c\nd"_s}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the printed name tells which row failed.
    for (const auto &c : cases)
        EXPECT_EQ(inventoryItems(c.text), c.items) << c.name;
}

TEST(InventorySlots, KeepEmptyItemsInTextOrder)
{
    // "pln" yields no slot, while "inv+ 3," yields an empty one because nothing follows its comma.
    // Three slots come back, with "Б" still ahead of "А", since nothing is sorted here.
    EXPECT_EQ(inventorySlots(u"inv+ Б\r\npln\r\ninv+ 3,\r\ninv+ А"_s),
              (QStringList{u"Б"_s, QString(), u"А"_s}));
}

TEST(ClearDoubleItems, EmptiesLaterDoublesOfAnyCase)
{
    // Eleven slots go in and eleven come out: a double is emptied in place, not removed, so the
    // other positions hold. "меч" and "МЕЧ" give way to the earlier "Меч", but "елка" stays,
    // because "е" and "ё" count as different letters.
    QStringList slots = {u"Меч"_s,
                         u"щит"_s,
                         u"меч"_s,
                         QString(),
                         u"МЕЧ"_s,
                         u"Щит"_s,
                         u"Ёлка"_s,
                         u"ёлка"_s,
                         u"елка"_s,
                         u"Sword"_s,
                         u"sWORD"_s};
    ClearDoubleItems(slots);
    EXPECT_EQ(slots,
              (QStringList{u"Меч"_s,
                           u"щит"_s,
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           u"Ёлка"_s,
                           QString(),
                           u"елка"_s,
                           u"Sword"_s,
                           QString()}));
}

TEST(SortInventoryItems, RussianAlphabetIgnoringCase)
{
    // Code unit order would put capitals first and "ё" behind "я". Here "ёж" and "Ёлка" must come
    // between "еда" and "Жук".
    QStringList items = {u"Яблоко"_s,
                         u"апельсин"_s,
                         u"Ёлка"_s,
                         u"ёж"_s,
                         u"Жук"_s,
                         u"еда"_s,
                         u"Бочка"_s,
                         u"банка"_s,
                         u"Арбуз"_s};
    sortInventoryItems(items);
    EXPECT_EQ(items,
              (QStringList{u"апельсин"_s,
                           u"Арбуз"_s,
                           u"банка"_s,
                           u"Бочка"_s,
                           u"еда"_s,
                           u"ёж"_s,
                           u"Ёлка"_s,
                           u"Жук"_s,
                           u"Яблоко"_s}));

    // By code units this would be B2, C, a, b. Ignoring case, "b" precedes "B2" because it is the
    // shorter of two equal beginnings.
    QStringList latin = {u"b"_s, u"C"_s, u"a"_s, u"B2"_s};
    sortInventoryItems(latin);
    EXPECT_EQ(latin, (QStringList{u"a"_s, u"b"_s, u"B2"_s, u"C"_s}));
}

TEST(UseLocationSelection, SelectsTheUseLocationThroughItsEnd)
{
    // The first label starts at 5 and its "end" stops at 30, hence the length 25. The second runs
    // from 32 to 45, length 13. ":Use_legend" at 47 has no "end" line after it.
    const QString quest
        = u"pln\r\n:Use_меч\r\npln Взмах!\r\nend\r\n:use_МЕЧ\r\nend\r\n:Use_legend\r\npln"_s;
    // These searches respect case, which tells the two spellings apart; useLocationSelection
    // treats them as the same label.
    const int first = int(quest.indexOf(u":Use_меч"));
    const int second = int(quest.indexOf(u":use_МЕЧ"));
    const int legend = int(quest.indexOf(u":Use_legend"));
    const struct
    {
        const char *name;
        // The selection before the call decides where the search begins. With the caret at 32,
        // right on the second label, the answer is the first one: a label at the selection's start
        // is not taken again, and the search goes round to the top.
        TextSpan selection;
        QString label;
        // Without a location the span runs from the caret through the next "end": 2 to 30 gives
        // {2, 28}. The "end" needs no line of its own, so ":Use_legend" stops at its own last
        // letters after 11 characters.
        TextSpan result;
    } cases[] = {
        {"from the start", {0, 0}, u":Use_меч"_s, {first, 25}},
        {"the next one after the selection", {first, 25}, u":Use_меч"_s, {second, 13}},
        {"from the last one back to the first", {second, 0}, u":Use_меч"_s, {first, 25}},
        {"end inside the label's own name", {0, 0}, u":Use_legend"_s, {legend, 11}},
        {"no location: from the caret through the next end", {2, 0}, u":Use_нож"_s, {2, 28}},
        {"no location and no end after the caret", {legend + 9, 0}, u":Use_нож"_s, {legend + 9, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(useLocationSelection(quest, c.selection, c.label), c.result) << c.name;
    // Found, but no "end" follows: the label line and its CR stay selected.
    EXPECT_EQ(useLocationSelection(u"x\r\n:Use_a\r\npln"_s, {0, 0}, u":Use_a"), (TextSpan{3, 7}));
}

} // namespace
