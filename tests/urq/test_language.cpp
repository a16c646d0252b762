// The URQ language layer on its own: number forms and reading, and how a quest
// is loaded into lines that lead back to the text.
#include "core/Cp1251.h"
#include "urq/QuestScript.h"
#include "urq/UrqText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(UrqNumbers, DisplayAndPlainForms)
{
    const struct
    {
        double value;
        const char *display;
        const char *plain;
    } cases[] = {
        {7, "7", "7"},
        {-3, "-3", "-3"},
        {2.5, "2.50", "2.5"},
        {1.0 / 3, "0.33", "0.3333333333333333"},
        {0.125, "0.13", "0.125"},
        {-0.125, "-0.13", "-0.125"},
        {0.375, "0.38", "0.375"},
        {1.005, "1.00", "1.005"},
        {2.675, "2.67", "2.675"},
        {9.995, "9.99", "9.995"},
        {99.999, "100.00", "99.999"},
        {-0.001, "-0.00", "-0.001"},
        {1e21, "1e+21", "1e+21"},
        {123456789012345680000.0, "123456789012345680000", "123456789012345680000"},
        {1e-7, "0.00", "1e-7"},
        {0.000001, "0.00", "0.000001"},
        {1.5e300, "1.5e+300", "1.5e+300"},
        {INFINITY, "Infinity", "Infinity"},
        {-INFINITY, "-Infinity", "-Infinity"},
        {NAN, "NaN", "NaN"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UrqText::displayNumber(c.value).toStdString(), c.display) << c.value;
        EXPECT_EQ(UrqText::numberToString(c.value).toStdString(), c.plain) << c.value;
    }
}

TEST(UrqNumbers, ReadingText)
{
    const struct
    {
        const char *text;
        double number;   // as a whole string (NaN: not a number)
        double intStart; // the integer at its start
    } cases[] = {
        {"", 0, NAN},           {"  42  ", 42, 42},  {"-2.7", -2.7, -2},
        {"+5", 5, 5},           {".5", 0.5, NAN},    {"5.", 5, 5},
        {"1e3", 1000, 1},       {"1e", NAN, 1},      {"0x1A", 26, 26},
        {" 0X10", 16, 16},      {"0x1g", NAN, 1},    {"0x", NAN, NAN},
        {"0b101", 5, 0},        {"-0x1A", NAN, -26}, {"Infinity", INFINITY, NAN},
        {"1,5", NAN, 1},        {"abc", NAN, NAN},   {"3 apples", NAN, 3},
        {"1e999", INFINITY, 1},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const double number = UrqText::toNumber(text);
        const double start = UrqText::parseIntPrefix(text);
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(number)) << c.text;
        else
            EXPECT_EQ(number, c.number) << c.text;
        if (std::isnan(c.intStart))
            EXPECT_TRUE(std::isnan(start)) << c.text;
        else
            EXPECT_EQ(start, c.intStart) << c.text;
    }
}

TEST(UrqNumbers, ReadingANumberPrefix)
{
    // What unary minus reads of its operand: as much as is a decimal number.
    const struct
    {
        const char *text;
        double prefix; // NaN: none
    } cases[] = {
        {"5abc", 5},
        {"  -2.5e1z", -25},
        {"1e", 1},
        {".5.5", 0.5},
        {"0x10", 0},
        {"Infinityx", INFINITY},
        {"abc", NAN},
        {"", NAN},
    };
    for (const auto &c : cases) {
        const double prefix = UrqText::parseNumberPrefix(QString::fromUtf8(c.text));
        if (std::isnan(c.prefix))
            EXPECT_TRUE(std::isnan(prefix)) << c.text;
        else
            EXPECT_EQ(prefix, c.prefix) << c.text;
    }
}

TEST(QuestScriptLoading, LinesRememberWhereTheyStartInTheText)
{
    const QuestScript script = QuestScript::load(
        QStringLiteral("\r\n\r\n:start\r\n/* two\r\nlines */ pln after comment\r\n\r\n   \t\r\n"
                       "pln joined\r\n_ here\r\n:second ; comment\r\nend"));
    ASSERT_EQ(script.lineCount(), 6);
    const QStringList lines{QStringLiteral(":start"),
                            QStringLiteral("pln after comment"),
                            QStringLiteral("pln joined here"),
                            QString(),
                            QStringLiteral(":second ; comment"),
                            QStringLiteral("end")};
    // A command after a block comment is found on the line where it stands.
    const QList<int> sourceLines{3, 5, 8, 9, 10, 11};
    for (int i = 0; i < script.lineCount(); ++i) {
        EXPECT_EQ(script.line(i), lines[i]) << i;
        EXPECT_EQ(script.sourceLine(i), sourceLines[i]) << i;
    }
    EXPECT_EQ(script.labelNames(),
              (QList<QString>{QStringLiteral("start"), QStringLiteral("second")}));
    EXPECT_EQ(script.labelLine(QStringLiteral("second")), 4);
    // The location holding a line of the text: the last label at or above it.
    EXPECT_EQ(script.labelLineAtSource(1), -1);
    EXPECT_EQ(script.labelLineAtSource(3), 0);
    EXPECT_EQ(script.labelLineAtSource(9), 0);
    EXPECT_EQ(script.labelLineAtSource(10), 4);
    EXPECT_EQ(script.labelLineAtSource(99), 4);
}

TEST(QuestScriptLoading, EveryCharacterOfALineLeadsBackToItsPlaceInTheText)
{
    // Block comments inside and across lines, indentation, a continuation line
    // and a line separator: each character of a loaded line still names the
    // character of the text it came from.
    const QString text = QStringLiteral("\r\n  pln a /* x */b /* y\r\n */c\r\n\tgoto x\r\n_y"
                                        "\r\n_ /*q*/z\r\np 1")
                         + QChar(0x2028) + QStringLiteral("  p 2");
    const QuestScript script = QuestScript::load(text);
    ASSERT_EQ(script.lineCount(), 5);
    EXPECT_EQ(script.line(0), QStringLiteral("pln a b c"));
    EXPECT_EQ(script.line(1), QStringLiteral("goto xy z"));
    EXPECT_EQ(script.line(2), QString());
    EXPECT_EQ(script.sourceOffset(2, 0), -1);
    EXPECT_EQ(script.line(4), QStringLiteral("p 1") + QChar(0x2028) + QStringLiteral("p 2"));
    for (int i : {0, 1, 4}) {
        const QString &line = script.line(i);
        for (qsizetype pos = 0; pos < line.size(); ++pos) {
            const qsizetype at = script.sourceOffset(i, pos);
            ASSERT_GE(at, 0) << i << ":" << pos;
            ASSERT_LT(at, text.size()) << i << ":" << pos;
            EXPECT_EQ(text[at], line[pos]) << i << ":" << pos;
        }
    }
    // The letters after each comment, and the joined pieces.
    EXPECT_EQ(script.sourceOffset(0, 6), text.indexOf(u'b'));
    EXPECT_EQ(script.sourceOffset(0, 8), text.indexOf(u'c'));
    EXPECT_EQ(script.sourceOffset(1, 6), text.indexOf(QLatin1String("_y")) + 1);
    EXPECT_EQ(script.sourceOffset(1, 8), text.indexOf(u'z'));
    EXPECT_EQ(script.sourceOffset(4, 4), text.indexOf(QLatin1String("p 2")));
    // Past the end of a line counts on from its last piece.
    EXPECT_EQ(script.sourceOffset(0, 9), text.indexOf(u'c') + 1);
}

TEST(QuestScriptLoading, BytesOfTheFileAsThePlayerReadsThem)
{
    // 0x98 (no letter in Windows-1251) reads as NUL; a UTF-8 byte-order mark is
    // three letters in front of the first line, which then is no label.
    const QuestScript script = QuestScript::load(
        Cp1251::decode(QByteArray("\xEF\xBB\xBF:start\npln a\x98z\n:next\nend\n")));
    EXPECT_EQ(script.line(0), QStringLiteral("п»ї:start"));
    EXPECT_EQ(script.line(1), QStringLiteral("pln a") + QChar(0) + QStringLiteral("z"));
    EXPECT_EQ(script.labelNames(), QList<QString>{QStringLiteral("next")});
}

} // namespace
