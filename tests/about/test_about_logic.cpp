// The about window's widget-free parts: the letter wave, the credits scroll,
// the code words and the hidden mode's greeting.
#include "about/AboutTexts.h"
#include "about/CodeWords.h"
#include "about/CreditsScroll.h"
#include "about/DedicationWave.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
std::string str(const QString &s)
{
    return s.toStdString();
}
} // namespace

TEST(DedicationWave, RunsOneLetterATickThroughEachWordInTurn)
{
    DedicationWave wave;
    QStringList captions;
    for (int i = 0; i < 32; ++i)
        captions.append(wave.tick());
    const struct
    {
        int tick; // 1-based
        const char *caption;
    } expected[] = {
        {1, "Специально для проекта ТОРВИЛЬ"},
        {2, "сПециально для проекта ТОРВИЛЬ"},
        {10, "специальнО для проекта ТОРВИЛЬ"},
        {11, "специально для проекта ТОРВИЛЬ"}, // length + 1: a rest, then the next word
        {12, "специально Для проекта ТОРВИЛЬ"},
        {14, "специально длЯ проекта ТОРВИЛЬ"},
        {15, "специально для проекта ТОРВИЛЬ"},
        {16, "специально для Проекта ТОРВИЛЬ"},
        {22, "специально для проектА ТОРВИЛЬ"},
        {23, "специально для проекта ТОРВИЛЬ"},
        {24, "специально для проекта тОРВИЛЬ"}, // an upper-case word: the letter goes small
        {29, "специально для проекта ТОРВИлЬ"},
        {30, "специально для проекта ТОРВИЛь"},
        {31, "специально для проекта ТОРВИЛь"}, // the rest tick keeps the last letter small
        {32, "Специально для проекта ТОРВИЛЬ"}, // and round again
    };
    for (const auto &e : expected)
        EXPECT_EQ(str(captions.at(e.tick - 1)), e.caption) << "tick " << e.tick;
    EXPECT_EQ(str(DedicationWave::restingCaption()), "специально для проекта ТОРВИЛЬ");
}

TEST(CreditsScroll, MovesUpAPixelATickAndComesBackFromTheBottom)
{
    CreditsScroll scroll(11655, 3855);
    EXPECT_EQ(scroll.top(), 0);
    EXPECT_EQ(scroll.tick(), -15);
    scroll.togglePause();
    EXPECT_EQ(scroll.tick(), -15); // paused: stands still
    scroll.togglePause();
    EXPECT_EQ(scroll.tick(), -30);
    for (int i = 3; i < 777; ++i)
        scroll.tick();
    EXPECT_EQ(scroll.top(), -11640); // the last pixel row is still inside
    EXPECT_EQ(scroll.tick(), 3855);  // gone at the top: in again at the bottom
    EXPECT_EQ(scroll.tick(), 3840);
}

TEST(CodeWords, SameKeysOnTheLatinLayout)
{
    const struct
    {
        const char16_t *russian;
        const char *latin;
    } words[] = {
        {u"гриб", "uhb,"},
        {u"вилка", "dbkrf"},
        {u"дождь", "lj;lm"},
        {u"фух", "ae["},
        {u"ЙЁЭЮ", "q`'."},
        {u"a1", "a1"}, // what is no Russian letter stays
    };
    for (const auto &w : words)
        EXPECT_EQ(str(CodeWords::latinLayout(QStringView(w.russian))), w.latin);
}

TEST(CodeWords, FoundAnywhereInTheTypedTextIgnoringCase)
{
    using E = CodeWords::Effect;
    const struct
    {
        const char16_t *typed;
        QList<E> effects;
    } cases[] = {
        {u"", {}},
        {u"гри", {}},
        {u"xxгрибyy", {E::ShowHiddenMenus}},
        {u"ГрИб", {E::ShowHiddenMenus}},
        {u"UHB,", {E::ShowHiddenMenus}},
        {u"dbkrf", {E::ShowDebugButton}},
        {u"lj;lm", {E::ShowTypedKeys}},
        {u"AE[", {E::Close}},
        // In the order of the table, whatever the order typed.
        {u"фухдождьвилкагриб",
         {E::ShowHiddenMenus, E::ShowDebugButton, E::ShowTypedKeys, E::Close}},
        {u"грdbkrfae[", {E::ShowDebugButton, E::Close}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CodeWords::found(QStringView(c.typed)), c.effects)
            << str(QString::fromUtf16(c.typed));
    }
}

TEST(AboutTexts, HiddenModeGreetingNamesTheRunCounter)
{
    const QString text = AboutTexts::hiddenModeMessage(7);
    EXPECT_TRUE(text.contains(u"эту программу вы запускаете в 7 раз.\r\nИ еще кое-что:"));
    EXPECT_TRUE(text.endsWith(u"умные.. ж) "));
    const QString title = AboutTexts::hiddenModeTitle();
    EXPECT_EQ(str(title),
              "О Г О !" + std::string(32, ' ') + "-=Вход в чит-режим=-" + std::string(32, ' ')
                  + "О Г О !");
}

TEST(AboutTexts, VersionAndAddresses)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Версия \\d+\\.\\d+\\.\\d+$"))
                    .match(AboutTexts::versionCaption())
                    .hasMatch())
        << str(AboutTexts::versionCaption());
    const QUrl mail = AboutTexts::mailUrl();
    EXPECT_EQ(str(mail.scheme()), "mailto");
    EXPECT_EQ(str(mail.path()), "tarvel@example.org");
    EXPECT_TRUE(mail.query(QUrl::FullyDecoded).contains(u"subject=Tarvel"));
    EXPECT_TRUE(AboutTexts::authorLine().endsWith(AboutTexts::authorAddress()));
    for (const QUrl &url : {AboutTexts::webPageUrl(), AboutTexts::questSiteUrl()})
        EXPECT_TRUE(url.host().endsWith(u".example.org")) << str(url.toString());
    // The blanked notice keeps every other letter in its place.
    EXPECT_EQ(AboutTexts::rightsNoticeBlanked().size(), AboutTexts::rightsNotice().size());
    EXPECT_FALSE(AboutTexts::rightsNoticeBlanked().contains(u"ТОРВИЛЬ"));
    EXPECT_TRUE(AboutTexts::rightsNotice().contains(u"ТОРВИЛЬ"));
}
