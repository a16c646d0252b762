#pragma once

#include <QList>
#include <QStringView>

// How the editor colours a quest line: the pieces of a line that the URQ
// player reads as labels, operators, `&` separators, comments, `#...$`
// substitutions, `[[...]]` links, jump targets, button captions, quoted
// strings and numbers. The line is cut the way the player cuts it (block
// comments first, then the `;` comment, then `if`, the first form of `btn`,
// the `&` chain), through the shared URQ syntax, so the colours say what the
// player will do. Widget-free.
namespace QuestColouring {

enum class Kind : quint8 {
    Label,
    Operator,  // an operator word at a command's head, and `then`/`else` of an `if`
    Separator, // `&` between commands, `_` that joins a line to the one above
    Comment,   // `;` to the line's end, and `/* ... */`
    Substitution,
    Link,    // `[[...]]` and the text it shows
    Target,  // where a link, a button, `goto` or `proc` leads
    Caption, // what a button shows
    String,
    Number,
    Text, // printed text (of `p`, `pln`, after `then`/`else`): only when asked for
};

struct Span
{
    int start = 0;
    int length = 0;
    Kind kind = Kind::Label;
    friend bool operator==(const Span &, const Span &) = default;
};

// What a line leaves to the next: outside a block comment, or inside one that
// opened on a line with or without a command before it.
enum State : int {
    Code = 0,
    InComment = 1,          // the comment's end starts a fresh command
    InCommentAfterCode = 2, // the text after the comment continues a command
};

struct LineColours
{
    QList<Span> spans; // in text order; an inner span follows the one holding it
    int endState = Code;
};

// What colourLine reports besides the colours: `WithText` adds a Text span
// for every piece of printed text (the spelling check reads them).
enum class Detail : quint8 { Colours, WithText };

// The colours of one line (without its line break) that starts in `state`.
LineColours colourLine(QStringView line, int state = Code, Detail detail = Detail::Colours);

// The state after the line, read without colouring it: what a pass over the
// lines that are not shown needs. Equal to colourLine(line, state).endState.
int endState(QStringView line, int state = Code);

} // namespace QuestColouring
