// The colours of quest lines as the editor reads them: each kind of piece,
// nesting, block comments over several lines, `//` lines and `&` in captions.
#include "editing/QuestColouring.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using QuestColouring::Kind;

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Label:
        return QStringLiteral("label");
    case Kind::Operator:
        return QStringLiteral("op");
    case Kind::Separator:
        return QStringLiteral("sep");
    case Kind::Comment:
        return QStringLiteral("comment");
    case Kind::Substitution:
        return QStringLiteral("subst");
    case Kind::Link:
        return QStringLiteral("link");
    case Kind::Target:
        return QStringLiteral("target");
    case Kind::Caption:
        return QStringLiteral("caption");
    case Kind::String:
        return QStringLiteral("string");
    case Kind::Number:
        return QStringLiteral("number");
    case Kind::Text:
        return QStringLiteral("text");
    }
    return QStringLiteral("?");
}

// Each span as "kind:text", in the order given.
std::string describe(const QString &line, const QList<QuestColouring::Span> &spans)
{
    QStringList out;
    for (const auto &span : spans)
        out.append(kindName(span.kind) + u':' + line.mid(span.start, span.length));
    return out.join(QStringLiteral(" | ")).toStdString();
}

TEST(QuestColouring, OneLine)
{
    const struct
    {
        const char *line;
        const char *spans;
    } cases[] = {
        // Labels and operators at a command's head, in any case, indented too.
        {":start", "label::start"},
        {"  :Начало ; комната", "label::Начало  | comment:; комната"},
        {"pln Привет", "op:pln"},
        {"PLN x & P y", "op:PLN | sep:& | op:P"},
        {"end", "op:end"},
        {"cls & clst & clsb & clsl",
         "op:cls | sep:& | op:clst | sep:& | op:clsb | sep:& | op:clsl"},
        {"goto  Комната ", "op:goto | target:Комната"},
        {"proc sub", "op:proc | target:sub"},
        {"inv+ 2, Меч", "op:inv+ | number:2"},
        {"inv- Меч", "op:inv-"},
        {"invkill & perkill & varkill", "op:invkill | sep:& | op:perkill | sep:& | op:varkill"},
        {"pause 500", "op:pause | number:500"},
        {"input name & anykey k", "op:input | sep:& | op:anykey"},
        {"music a.mid & play b.wav & image c.png", "op:music | sep:& | op:play | sep:& | op:image"},
        {"save & quit & forget_procs", "op:save | sep:& | op:quit | sep:& | op:forget_procs"},
        {"instr s=abc & tokens s", "op:instr | sep:& | op:tokens"},
        // Assignments: strings and numbers; a name with digits is no number.
        {"x = \"sword\" + 12", "string:\"sword\" | number:12"},
        {"x2 = y2 + 3.5", "number:3.5"},
        {"music = 1", "number:1"},
        {"p = 5", "op:p"},
        // `if ... then ... else`, nested, each branch a chain.
        {"if x = 1 then pln a & goto b else pln c",
         "op:if | number:1 | op:then | op:pln | sep:& | op:goto | target:b | op:else | op:pln"},
        {"if a then if b then pln e else pln f",
         "op:if | op:then | op:if | op:then | op:pln | op:else | op:pln"},
        {"if x & y then end", "op:if | op:then | op:end"},
        {"IF x THEN pln never", "op:IF"},
        // Buttons: the target and the caption; `&` before the comma belongs to
        // the target, the first `&` of the caption starts a chain.
        {"btn room, Войти в комнату", "op:btn | target:room | caption:Войти в комнату"},
        {"btn room & pln x, Caption", "op:btn | target:room & pln x | caption:Caption"},
        {"btn room, Rock & Roll", "op:btn | target:room | caption:Rock  | sep:&"},
        {"btn room, A & pln b", "op:btn | target:room | caption:A  | sep:& | op:pln"},
        {"btn room", "op:btn | target:room"},
        {"btn r#i$, Комната #i$",
         "op:btn | target:r#i$ | subst:#i$ | caption:Комната #i$ | subst:#i$"},
        // Links: `&` inside does not split; the target stands apart.
        {"pln [[Север]] и [[на юг|room2]]",
         "op:pln | link:[[Север]] | link:[[на юг|room2]] | target:room2"},
        {"pln [[a&b|x]] & end", "op:pln | link:[[a&b|x]] | target:x | sep:& | op:end"},
        {"p [[a|b|c,d]]", "op:p | link:[[a|b|c,d]] | target:b|c,d"},
        // Substitutions, the inner after the outer that holds it.
        {"pln #item#i$$ и #x$", "op:pln | subst:#item#i$$ | subst:#i$ | subst:#x$"},
        {"pln 100$ and # alone", "op:pln"},
        // A `#` and any later `$` of a command substitute, meant or not.
        {"pln price #5 and $3", "op:pln | subst:#5 and $"},
        {"#op$ built", "subst:#op$"},
        // `;` cuts the rest of the line wherever it stands.
        {"pln a ; b & goto c", "op:pln | comment:; b & goto c"},
        {"; only a comment", "comment:; only a comment"},
        // A `//` line is the command it is: URQ has no `//` comments.
        {"//x = 1 & cls", "number:1 | sep:& | op:cls"},
        {"// pln not a comment", ""},
        // Block comments inside a line; the command goes on behind them.
        {"pln one /* inline */ two", "op:pln | comment:/* inline */"},
        {"/* c */ goto x", "comment:/* c */ | op:goto | target:x"},
        {"go/* c */to x", "op:go | comment:/* c */ | op:to | target:x"},
        {"pln a /**/ b */ end", "op:pln | comment:/**/ b */"},
        // A continuation line.
        {"_ and more #x$", "sep:_ | subst:#x$"},
        {"__x = 1", "number:1"},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const auto colours = QuestColouring::colourLine(line);
        EXPECT_EQ(describe(line, colours.spans), c.spans) << c.line;
        EXPECT_EQ(colours.endState, QuestColouring::Code) << c.line;
    }
}

TEST(QuestColouring, BlockCommentAcrossLines)
{
    // Each line with the state the one above left, as the editor colours them.
    const struct
    {
        QStringList lines;
        QStringList spans;
        QList<int> states;
    } cases[] = {
        {{QStringLiteral("/* начало"),
          QStringLiteral("goto x ; всё ещё"),
          QStringLiteral("конец */ :room")},
         {QStringLiteral("comment:/* начало"),
          QStringLiteral("comment:goto x ; всё ещё"),
          QStringLiteral("comment:конец */ | label::room")},
         {QuestColouring::InComment, QuestColouring::InComment, QuestColouring::Code}},
        // Opened behind a command: the text after the comment goes on with it.
        {{QStringLiteral("pln a /* x"), QStringLiteral("y */ goto b")},
         {QStringLiteral("op:pln | comment:/* x"), QStringLiteral("comment:y */")},
         {QuestColouring::InCommentAfterCode, QuestColouring::Code}},
        // "/**/" does not close itself; on the next line any "*/" closes.
        {{QStringLiteral("/**/ pln"), QStringLiteral("*/ end")},
         {QStringLiteral("comment:/**/ pln"), QStringLiteral("comment:*/ | op:end")},
         {QuestColouring::InComment, QuestColouring::Code}},
    };
    for (const auto &c : cases) {
        int state = QuestColouring::Code;
        for (int i = 0; i < c.lines.size(); ++i) {
            const auto colours = QuestColouring::colourLine(c.lines[i], state);
            EXPECT_EQ(describe(c.lines[i], colours.spans), c.spans[i].toStdString())
                << c.lines[i].toStdString();
            EXPECT_EQ(colours.endState, c.states[i]) << c.lines[i].toStdString();
            EXPECT_EQ(QuestColouring::endState(c.lines[i], state), colours.endState);
            state = colours.endState;
        }
    }
}

TEST(QuestColouring, SpansStayInsideTheLine)
{
    // Odd lines never give a span outside the text or of no length.
    const char *lines[] = {"",      "&",       "&&",     "if",   "if  then ",
                           "btn ,", "btn , &", "[[",     "[[]]", "pln [[|x]]",
                           "#$",    "##$",     "/*",     "*/",   "/*/",
                           "_",     ":",       "inv+ ,", "x=\"", "if x then btn a, b & c else d"};
    for (const char *raw : lines) {
        const QString line = QString::fromUtf8(raw);
        for (int state : {0, 1, 2}) {
            for (const auto &span : QuestColouring::colourLine(line, state).spans) {
                EXPECT_GT(span.length, 0) << raw;
                EXPECT_GE(span.start, 0) << raw;
                EXPECT_LE(span.start + span.length, line.size()) << raw;
            }
        }
    }
}

} // namespace
