// Following a reference: which label the keyword before the caret names.
#include "core/StringBuffer.h"
#include "core/Text.h"
#include "panels/LinkTarget.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// `marked` with its "|" taken out, and where it stood.
std::pair<QString, int> withCaret(const QString &marked)
{
    // The bar stands before the characters it shifts, so its index is also the caret in the text
    // without it. The marked text must hold a "|".
    const int caret = int(marked.indexOf(u'|'));
    // remove() changes the string it is called on, hence the copy of the const argument.
    return {QString(marked).remove(caret, 1), caret};
}

struct LinkCase
{
    const char *name;
    QString marked; // "|" marks the caret
    // The label with its colon, or std::nullopt where there is nothing to follow.
    std::optional<QString> entry;
};

TEST(LinkTarget, NamesTheLabelOfTheNearestKeywordBeforeTheCaret)
{
    // A name can run across lines. In "goto a\r\nbt|n b, c" the btn is not complete before the
    // caret, so the goto counts, and its name reaches to the end of the caret's line.
    const LinkCase cases[] = {
        {"btn", u"btn кух|ня, Пойти на кухню"_s, u":кухня"_s},
        {"goto", u"goto кух|ня"_s, u":кухня"_s},
        {"proc, caret at the end", u"proc кухня|"_s, u":кухня"_s},
        {"keyword in capitals", u"GoTo кух|ня"_s, u":кухня"_s},
        {"& after the caret cuts", u"goto кух|ня & pln Идём"_s, u":кухня"_s},
        {"& before the caret does not", u"goto кухня & pln Идём|"_s, u":кухня & pln Идём"_s},
        {"btn without a comma", u"btn кух|ня"_s, std::nullopt},
        {"btn target too short", u"btn a,|"_s, std::nullopt},
        {"caret right after the keyword's space", u"btn |a, b"_s, u":a"_s},
        {"caret inside the keyword", u"goto a\r\nbt|n b, c"_s, u":a\r\nbtn b, c"_s},
        {"line start: earlier btn with a comma",
         u"btn кухня, Пойти\r\n|btn зал, Туда"_s,
         u":кухня"_s},
        {"line start: earlier goto runs on",
         u"goto кухня\r\n|btn зал, Туда"_s,
         u":кухня\r\nbtn зал, Туда"_s},
        {"leading blanks of the line", u"   goto кух|ня & pln Идём"_s, u":кухня"_s},
        {"leading blanks before a btn", u"  pln x\r\n  btn кух|ня , Идти & pln"_s, u":кухня"_s},
        {"keyword inside a word", u"pln rebtn кух|ня, x"_s, u":кухня"_s},
        {"only the nearest keyword", u"goto зал & btn кух|ня, x"_s, u":кухня"_s},
        {"no keyword: read as a btn", u"pln a, b|"_s, u":a"_s},
        {"no keyword and no comma", u"просто текст|"_s, std::nullopt},
        {"empty text", u"|"_s, std::nullopt},
    };
    for (const LinkCase &c : cases) {
        const auto [text, caret] = withCaret(c.marked);
        EXPECT_EQ(linkTarget(text, caret), c.entry) << c.name;
    }
}

// The widening search for the keyword as the editor's own find runs it: for
// n = caret down to 0, look in [n, caret) for "btn ", "goto ", "proc ".
std::optional<QString> widenedLinkTarget(const QString &text, int caret)
{
    // Both cuts are looked for from the caret onwards, so a CR or "&" before it stays in the name.
    // The keyword lies wholly before the caret and cannot be cut off.
    const qsizetype lineEnd = text.indexOf(u'\r', caret);
    QString part = lineEnd < 0 ? text : text.first(lineEnd);
    if (const qsizetype amp = part.indexOf(u'&', caret); amp >= 0)
        part = part.first(amp);
    int keyword = -1;
    // Without a keyword the text is read as a btn from its first character: "pln a, b" loses three
    // characters and gives ":a".
    bool isButton = true;
    // The range grows to the left by one character a step, so the first hit is the keyword nearest
    // to the caret. At n = caret it is still empty.
    for (int n = caret; n >= 0 && keyword < 0; --n) {
        const QString range = text.mid(n, caret - n);
        // The order of the words does not matter: the shorter ranges held none of them, so a hit
        // starts at n, where no two of them can both start.
        for (const QString &word : {u"btn "_s, u"goto "_s, u"proc "_s}) {
            if (const int at = findNoCase(range, word); at >= 0) {
                keyword = n + at;
                isButton = word == u"btn "_s;
                break;
            }
        }
    }
    if (keyword >= 0)
        part = part.mid(keyword);
    QString name;
    if (!isButton) {
        // "goto " and "proc " are both five characters long, so one offset serves both.
        name = trimSpaces(part.mid(5));
    } else {
        const QString target = trimSpaces(part.mid(3));
        // The length is taken after trimming and includes the comma: "a," has two characters and
        // is refused, "a, b" has four and passes.
        if (!target.contains(u',') || target.size() < 3)
            return std::nullopt;
        name = target.section(u',', 0, 0);
    }
    return u":"_s + trimSpaces(name);
}

TEST(LinkTarget, FindsWhatTheWideningSearchFinds)
{
    // Pieces can also join into keywords, "bt" with "n " or "got" with "o ", and the caret may
    // fall inside one.
    const QStringList pieces = {u"btn "_s,
                                u"goto "_s,
                                u"proc "_s,
                                u"BTN "_s,
                                u"Goto "_s,
                                u"bt"_s,
                                u"got"_s,
                                u"x"_s,
                                u" "_s,
                                u","_s,
                                u"&"_s,
                                u"\r\n"_s,
                                u"кухня"_s,
                                u"n "_s,
                                u"o "_s};
    QRandomGenerator rng(3);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int n = rng.bounded(0, 12); n > 0; --n)
            text += pieces[rng.bounded(int(pieces.size()))];
        // The bound is excluded, so the + 1 allows a caret behind the last character and gives 0
        // for an empty text.
        const int caret = rng.bounded(int(text.size()) + 1);
        if (caret > 0 && caret < text.size() && text[caret - 1] == u'\r')
            continue; // no caret between CR and LF
        ASSERT_EQ(linkTarget(text, caret), widenedLinkTarget(text, caret))
            << text.toStdString() << " @" << caret;
    }
}

TEST(FollowLink, SelectsTheLinkedLocationOrChangesNothing)
{
    const QString quest
        = u":кухня\r\npln Тепло.\r\nend\r\n:зал\r\nbtn кухня, Назад\r\ngoto сад\r\nend"_s;
    StringBuffer buffer(quest);
    // The search includes ", Назад" to reach the name in the btn line; "кухня" alone would be
    // found in the label line at the top.
    const int onKitchen = int(quest.indexOf(u"кухня, Назад")) + 2;
    buffer.setSelStart(onKitchen);
    FollowLink(buffer);
    EXPECT_EQ(buffer.selStart(), 0);
    EXPECT_EQ(buffer.selText(), u":кухня\r\npln Тепло.\r\nend"_s);

    const int onGarden = int(quest.indexOf(u"сад")) + 1;
    // The quest has no ":сад" label, so the caret must stay where it is put here.
    buffer.setSelStart(onGarden);
    FollowLink(buffer);
    EXPECT_EQ(buffer.selStart(), onGarden);
    EXPECT_EQ(buffer.selLength(), 0);
    // FollowLink has to leave the buffer enabled, also when it found no location.
    EXPECT_TRUE(buffer.isEnabled());
}

} // namespace
