// The table of help on URQ's words: lookups by the word as it stands in a quest,
// where an operator counts, and the text shown with the dialect in force.
#include "PrintQString.h"
#include "urq/UrqReference.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;

TEST(UrqReference, EveryOperatorOfTheLanguageHasAnEntry)
{
    // The operator words the player knows (URQ.md 4.0), and "if".
    const QStringList operators = u"p print pln println btn goto proc end cls clst clsb clsl inv+ "
                                  u"inv- invkill perkill varkill input anykey pause music play "
                                  u"image save quit instr tokens forget_procs if"_s.split(u' ');
    for (const QString &word : operators) {
        const UrqReferenceEntry *entry = urqReferenceFor(word);
        ASSERT_NE(entry, nullptr) << word.toStdString();
        EXPECT_EQ(entry->kind, UrqReferenceEntry::Kind::Operator) << word.toStdString();
    }
    QSet<QString> words;
    for (const UrqReferenceEntry &entry : urqReference()) {
        EXPECT_FALSE(words.contains(entry.word)) << "twice: " << entry.word.toStdString();
        words.insert(entry.word);
        EXPECT_FALSE(entry.form.isEmpty() || entry.summary.isEmpty() || entry.example.isEmpty())
            << entry.word.toStdString();
    }
}

TEST(UrqReference, WordsAsTheyStandInAQuest)
{
    const struct
    {
        QString word;
        QString entry; // "" for none
    } cases[] = {
        {u"BTN"_s, u"btn"_s},
        {u"Inv+"_s, u"inv+"_s},
        {u"count_кухня"_s, u"count_"_s},
        {u"inv_Меч"_s, u"inv_"_s},
        {u"rnd6"_s, u"rnd"_s},
        {u"rnd"_s, u"rnd"_s},
        {u"rndx"_s, QString()},
        {u"count_"_s, QString()}, // a prefix alone names nothing
        {u"кухня"_s, QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        const UrqReferenceEntry *entry = urqReferenceFor(c.word);
        EXPECT_EQ(entry ? entry->word : QString(), c.entry) << c.word.toStdString();
    }
}

TEST(UrqReference, OperatorsOnlyWhereACommandBegins)
{
    const struct
    {
        QString line;
        int column;
        QString entry;
    } cases[] = {
        {u"btn кухня, Пойти на кухню"_s, 1, u"btn"_s},
        {u"btn кухня, Пойти на кухню"_s, 3, u"btn"_s}, // just behind the word
        {u"  pln Привет"_s, 3, u"pln"_s},
        {u"pln Привет & goto сад"_s, 15, u"goto"_s},
        {u"if ключ then inv- ключ else end"_s, 14, u"inv-"_s},
        {u"if ключ then inv- ключ else end"_s, 29, u"end"_s},
        {u"if ключ then inv- ключ else end"_s, 9, u"then"_s},
        {u"pln Нажмите btn и end"_s, 13, QString()}, // printed words are no operators
        {u"pln Вы были здесь #count_зал$ раз"_s, 22, u"count_"_s},
        {u"if inv_ключ > 0 and rnd3 = 1 then"_s, 17, u"and"_s},
        {u"if inv_ключ > 0 and rnd3 = 1 then"_s, 22, u"rnd"_s},
        {u"pln"_s, 10, QString()},
        {u"   "_s, 1, QString()},
    };
    for (const auto &c : cases) {
        const UrqReferenceEntry *entry = urqReferenceAt(c.line, c.column);
        EXPECT_EQ(entry ? entry->word : QString(), c.entry)
            << c.line.toStdString() << " @" << c.column;
    }
    EXPECT_EQ(urqWordAt(u"inv+ меч"_s, 2), u"inv+"_s);
    EXPECT_EQ(urqWordAt(u"inv+ меч"_s, 3), u"inv+"_s); // on the "+"
}

TEST(UrqReference, TextShowsFormExampleAndTheDialectInForce)
{
    const UrqReferenceEntry &btn = *urqReferenceFor(u"btn");
    EXPECT_EQ(urqReferenceText(btn),
              u"btn метка, надпись\nкнопка: переход на метку\nПример: btn кухня, Пойти на кухню"_s);
    const UrqReferenceEntry &count = *urqReferenceFor(u"count_зал");
    const QString dos = urqReferenceText(count);
    EXPECT_TRUE(dos.contains(u"\nВ ripurq: считает переменная с именем метки"_s))
        << dos.toStdString();
    const QString rip = urqReferenceText(count, UrqDialect(UrqDialect::Kind::RipUrq));
    EXPECT_TRUE(rip.contains(u"\nСейчас действует ripurq: считает"_s)) << rip.toStdString();
}
