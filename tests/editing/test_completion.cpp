// What the editor offers to complete where the caret stands, and the names it
// offers.
#include "PrintQString.h"
#include "editing/QuestCompletion.h"

#include <gtest/gtest.h>

namespace {

using QuestCompletion::Kind;

TEST(QuestCompletion, ContextBeforeTheCaret)
{
    const struct
    {
        const char *line;
        Kind kind;
        const char *prefix;
    } cases[] = {
        {"goto ", Kind::Label, ""},
        {"goto ко", Kind::Label, "ко"},
        {"  GOTO  ко", Kind::Label, "ко"},
        {"proc su", Kind::Label, "su"},
        {"btn ro", Kind::Label, "ro"},
        {"btn room, Вой", Kind::None, ""},
        {"pln x & goto ro", Kind::Label, "ro"},
        {"if x then goto ro", Kind::Label, "ro"},
        {"if x then pln a else proc s", Kind::Label, "s"},
        {"pln [[Север|se", Kind::Label, "se"},
        {"pln [[Север", Kind::None, ""},
        {"pln [[a|b]] & goto c", Kind::Label, "c"},
        {"pln [[a&b|c", Kind::Label, "c"},
        {"inv- Ме", Kind::Item, "Ме"},
        {"inv- 2, Ме", Kind::Item, "Ме"},
        {"inv+ 2, Ме", Kind::Item, "Ме"},
        {"inv+ Ме", Kind::None, ""},
        {"if Ме", Kind::Item, "Ме"},
        {"if x > 1 and inv_Ме", Kind::Item, "Ме"},
        {"if (Ме", Kind::Item, "Ме"},
        {"if x = ", Kind::None, ""},
        {"goto", Kind::None, ""},
        {"gotox ro", Kind::None, ""},
        {"pln goto ro", Kind::None, ""},
        {"goto ro ; comment", Kind::None, ""},
        {"/* goto ro", Kind::None, ""},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const auto context = QuestCompletion::contextAt(line);
        EXPECT_EQ(int(context.kind), int(c.kind)) << c.line;
        EXPECT_EQ(context.prefix, QString::fromUtf8(c.prefix)) << c.line;
        if (context.kind != Kind::None) {
            EXPECT_EQ(line.mid(context.start), context.prefix) << c.line;
        }
    }
}

TEST(QuestCompletion, LabelAndItemNames)
{
    const QString text = QStringLiteral(":start\r\n  :Комната ; большая\r\n:комната\r\n:\r\n"
                                        "inv+ 2, Меч & pln x\r\ninv+ Ключ\r\n:Ёлка\r\n");
    EXPECT_EQ(
        QuestCompletion::labelNames(text),
        (QStringList{QStringLiteral("start"), QStringLiteral("Комната"), QStringLiteral("Ёлка")}));
    EXPECT_EQ(QuestCompletion::itemNames(text),
              (QStringList{QStringLiteral("Ключ"), QStringLiteral("Меч")}));
}

TEST(QuestCompletion, MatchingIgnoresCaseCyrillicAndYo)
{
    QStringList names{QStringLiteral("ёлка"),
                      QStringLiteral("Room"),
                      QStringLiteral("roof"),
                      QStringLiteral("Ёж"),
                      QStringLiteral("ель")};
    QuestCompletion::sortForLookup(names);
    EXPECT_EQ(QuestCompletion::matching(names, u"RO"),
              (QStringList{QStringLiteral("roof"), QStringLiteral("Room")}));
    EXPECT_EQ(QuestCompletion::matching(names, u"Ё"),
              (QStringList{QStringLiteral("Ёж"), QStringLiteral("ёлка")}));
    EXPECT_EQ(QuestCompletion::matching(names, u"ЕЛ"), (QStringList{QStringLiteral("ель")}));
}

} // namespace
