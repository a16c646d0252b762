#pragma once

#include <QStringView>

#include <optional>
#include <utility>

// How a URQ command text is cut into its pieces, exactly as the interpreter
// cuts it before running it: the operator word, `&` chains, `if ... then ...
// else ...`, the first form of `btn`, `inv+`/`inv-` arguments and `[[...]]`
// links. Every piece is a view into the text given, so a caller that knows
// where that text stands can point at each piece. Widget-free.
namespace UrqSyntax {

enum class Operator : quint8 {
    Print,
    PrintLine,
    Button,
    Goto,
    Proc,
    End,
    Cls,
    ClsText,
    ClsButtons,
    ClsLinks,
    InvAdd,
    InvTake,
    InvKill,
    VarKill,
    Input,
    AnyKey,
    Pause,
    Music,
    Play,
    Image,
    Save,
    Quit,
    Instr,
    Tokens,
    ForgetProcs,
};

// The operator a word names, in any letter case; nothing for other words.
std::optional<Operator> operatorOf(QStringView word);

// The first word (up to the first space) and everything after that space.
std::pair<QStringView, QStringView> splitWord(QStringView text);

// Where the first `&` that is not inside `[[...]]` stands, or -1.
qsizetype chainSplit(QStringView text);

// What the head of a command (the command before its `&` chain) is. A first
// word starting with ':' makes a label line; an operator word makes that
// operator, except `music` and `image` followed by "=", which set the
// variables of those names; anything else with "=" past its first character
// is an assignment.
struct Head
{
    enum class Kind : quint8 { Unknown, Label, Operator, Assignment };
    Kind kind = Kind::Unknown;
    QStringView word;              // up to the first space
    QStringView argument;          // everything after that space
    Operator op = Operator::Print; // Operator: which one
    qsizetype eq = -1;             // Assignment: where the first "=" stands
};
Head splitHead(QStringView head);

// True when a command (leading blanks dropped) is an `if` line.
bool isIf(QStringView command);
// True when a command (leading blanks dropped) is a `btn` of the first form:
// a comma after "btn ".
bool isButtonFirstForm(QStringView command);

// An `if` line cut into its condition and its branches.
struct IfParts
{
    bool hasThen = false; // no " then ": nothing runs
    bool hasElse = false;
    QStringView condition;
    QStringView thenPart;
    QStringView elsePart;
};
// `command` starts with the word `if` (leading blanks dropped).
IfParts splitIf(QStringView command);

// The first form of `btn`: `rest` is everything after "btn ".
struct ButtonParts
{
    QStringView target;  // trimmed, `&` included
    QStringView caption; // trimmed, cut before its first `&`
    bool hasChain = false;
    QStringView chain; // what follows that `&`
};
ButtonParts splitButton(QStringView rest);

// The argument of `inv+`/`inv-`: an optional count before the first comma and
// the item (only the part up to a second comma), neither trimmed.
struct InventoryParts
{
    bool hasCount = false;
    QStringView count;
    QStringView item;
};
InventoryParts splitInventory(QStringView argument);

// One `[[...]]` in a text: where it opens and closes and its pieces.
struct LinkParts
{
    qsizetype open = -1;  // the first "["
    qsizetype close = -1; // the first "]" of the closing "]]"
    QStringView content;  // between the brackets
    // [[text]] and [[text|target]]: the text shown and the target (both
    // untrimmed; for [[text]] the target is the text itself).
    bool hasTarget = false; // [[text|target]]
    QStringView shown;
    QStringView target;
    // [[text|prefix|a,b,c]]: a drop-down, one link per action, each to the
    // label prefix + action.
    bool dropDown = false;
    QStringView prefix;
    QStringView actions;
};
// The leftmost `#...$` at or after `from` that holds no other `#`: where its
// `#` and its `$` stand, or (-1, -1). Substitution replaces these innermost
// spans first.
std::pair<qsizetype, qsizetype> substitutionSpan(QStringView text, qsizetype from);

// The first link at or after `from`; open is -1 when there is none.
LinkParts nextLink(QStringView text, qsizetype from);

} // namespace UrqSyntax
