// Spell checking of what the player reads: which words of a line are read,
// the dictionaries' verdicts and suggestions, the words let stand, the whole
// text's check and the word lists.
#include "PrintQString.h"
#include "editing/SpellCheck.h"
#include "editing/Speller.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList wordsOf(QStringView line, const QList<SpellCheck::Word> &words)
{
    QStringList texts;
    for (const SpellCheck::Word &w : words)
        texts.append(line.mid(w.start, w.length).toString());
    return texts;
}

struct ShownCase
{
    const char *name;
    const char16_t *line;
    QStringList words;
};

class ShownWords : public testing::TestWithParam<ShownCase>
{
};

TEST_P(ShownWords, AreWhatThePlayerReads)
{
    const ShownCase &c = GetParam();
    const QString line = QString::fromUtf16(c.line);
    EXPECT_EQ(wordsOf(line, SpellCheck::shownWords(line)), c.words);
}

const ShownCase kShownCases[] = {
    {"Pln", u"pln Привет, мир!", {u"Привет"_qs, u"мир"_qs}},
    {"P", u"p Тихо", {u"Тихо"_qs}},
    {"Label", u":кухня", {}},
    {"ButtonCaptionNotTarget", u"btn кухня, Пойти на кухню", {u"Пойти"_qs, u"на"_qs, u"кухню"_qs}},
    {"GotoAndProc", u"goto кухня & proc зал", {}},
    {"BlockCommentLeftAlone", u"pln Текст /* заметка */ дальше", {u"Текст"_qs, u"дальше"_qs}},
    {"LineComment", u"pln да ; заметка", {u"да"_qs}},
    {"CommentedLine", u"; pln заметка", {}},
    {"Substitution", u"pln #имя$ пришёл", {u"пришёл"_qs}},
    {"HtmlTags", u"pln <b>жирный</b> <font color=red>текст</font>", {u"жирный"_qs, u"текст"_qs}},
    {"ThenAndElse", u"if деньги>1 then pln Богат else pln Беден", {u"Богат"_qs, u"Беден"_qs}},
    {"LinkTextNotTarget",
     u"pln Можно [[открыть дверь|дверь_1]].",
     {u"Можно"_qs, u"открыть"_qs, u"дверь"_qs}},
    {"HyphenAndNames", u"pln кто-то взял inv_нож и 2й", {u"кто-то"_qs, u"взял"_qs, u"и"_qs}},
    {"Assignment", u"деньги = деньги + 5", {}},
    {"Inventory", u"inv+ 2, Ржавый нож", {}},
    {"ChainAfterText", u"pln Ура & goto конец", {u"Ура"_qs}},
    {"Operators", u"cls & end", {}},
};
INSTANTIATE_TEST_SUITE_P(Lines, ShownWords, testing::ValuesIn(kShownCases), [](const auto &info) {
    return std::string(info.param.name);
});

TEST(ShownWords, ALineInsideABlockCommentHasNone)
{
    const QString line = QStringLiteral("pln заметка */ pln слово");
    EXPECT_EQ(wordsOf(line, SpellCheck::shownWords(line, 1)), QStringList{u"слово"_qs});
}

#define NEEDS_DICTIONARY(speller)                                                                  \
    if (!(speller).isValid())                                                                      \
    GTEST_SKIP() << "no Hunspell dictionary " << (speller).name().toStdString()                    \
                 << " in /usr/share/hunspell (hunspell-ru, hunspell-en-us)"

TEST(Speller, RussianWordsAndTheOtherScript)
{
    const Speller ru{QString()};
    NEEDS_DICTIONARY(ru);
    EXPECT_EQ(ru.name(), u"ru_RU"_qs);
    const struct
    {
        const char16_t *word;
        bool correct;
    } cases[] = {
        {u"привет", true},
        {u"Привет", true},
        {u"ПРИВЕТ", true},
        {u"превет", false},
        {u"ёлка", true},
        {u"пришёл", true},
        {u"кто-то", true},
        {u"уда\u0301р", true}, // a stress mark
        {u"hello", true},      // Latin in a Russian quest: left alone
        {u"xyzzy", true},
        {u"cлово", false}, // a Latin "c" in a Russian word
        {u"Арвен", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ru.isCorrect(QString::fromUtf16(c.word)), c.correct)
            << QString::fromUtf16(c.word).toStdString();
}

TEST(Speller, EnglishForAnEnglishQuest)
{
    const Speller en(QStringLiteral("en-US"));
    NEEDS_DICTIONARY(en);
    EXPECT_EQ(en.name(), u"en_US"_qs);
    EXPECT_TRUE(en.isCorrect(u"hello"));
    EXPECT_FALSE(en.isCorrect(u"helo"));
    EXPECT_TRUE(en.isCorrect(u"превет")); // the other script
    EXPECT_TRUE(en.suggestions(QStringLiteral("helo")).contains(u"hello"_qs));
}

TEST(Speller, SuggestsAndLetsWordsStand)
{
    Speller ru(QStringLiteral("ru"));
    NEEDS_DICTIONARY(ru);
    EXPECT_TRUE(ru.suggestions(QStringLiteral("превет")).contains(u"привет"_qs));
    EXPECT_FALSE(ru.isCorrect(u"Арвен"));
    ru.setAccepted(QStringLiteral("quest"), {QStringLiteral("Арвен")});
    EXPECT_TRUE(ru.isCorrect(u"Арвен"));
    EXPECT_TRUE(ru.isCorrect(u"АРВЕН"));
    ru.setAccepted(QStringLiteral("quest"), {});
    EXPECT_FALSE(ru.isCorrect(u"Арвен"));
    ru.accept(QStringLiteral("гоблинша"));
    EXPECT_TRUE(ru.isCorrect(u"Гоблинша"));
}

TEST(Speller, WithoutADictionaryEveryWordPasses)
{
    const Speller none(QStringLiteral("ru"), {QStringLiteral("/nonexistent")});
    EXPECT_FALSE(none.isValid());
    EXPECT_TRUE(none.isCorrect(u"превет"));
    EXPECT_TRUE(none.suggestions(QStringLiteral("превет")).isEmpty());
}

TEST(SpellCheck, TheWholeTextLineByLine)
{
    const Speller ru(QStringLiteral("ru"));
    NEEDS_DICTIONARY(ru);
    const QString text = QStringLiteral(":начало\r\n"
                                        "pln Превет, путник.\r\n"
                                        "/* pln ашибка в заметке\r\n"
                                        "ещё заметка */ pln Всё харошо\n"
                                        "btn превет, Пайти\r\n"
                                        "pln А. С. Пушкин, 1833 г.\r\n"
                                        "end");
    const QList<SpellCheck::Misspelling> found = SpellCheck::checkText(text, ru);
    const QList<SpellCheck::Misspelling> expected = {
        {1, {4, 6}},  // Превет
        {3, {23, 6}}, // харошо
        {4, {12, 5}}, // Пайти; the target "превет" is no word
    };
    EXPECT_EQ(found, expected);
}

TEST(SpellCheck, WordListsBesideTheQuestAndTheUser)
{
    QTemporaryDir dir;
    EXPECT_EQ(SpellCheck::questWordsPath(dir.filePath(QStringLiteral("game.qst"))),
              dir.filePath(QStringLiteral("game.words")));
    EXPECT_EQ(SpellCheck::questWordsPath(QString()), QString());
    EXPECT_TRUE(SpellCheck::userWordsPath().endsWith(u"/tarvel/words"_qs));

    const QString path = dir.filePath(QStringLiteral("new/folder/words"));
    EXPECT_TRUE(SpellCheck::readWords(path).isEmpty());
    EXPECT_TRUE(SpellCheck::addWord(path, QStringLiteral("Арвен")));
    EXPECT_TRUE(SpellCheck::addWord(path, QStringLiteral("Гэндальф")));
    EXPECT_EQ(SpellCheck::readWords(path), (QStringList{u"Арвен"_qs, u"Гэндальф"_qs}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Арвен\nГэндальф\n"));
    EXPECT_FALSE(SpellCheck::addWord(QString(), QStringLiteral("x")));
}

} // namespace
