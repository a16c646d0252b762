#pragma once

#include "core/TextSpan.h"
#include "urq/QuestScript.h"
#include "urq/UrqDialect.h"

#include <QList>
#include <QString>
#include <QStringView>

// The structure of a quest as an interpreter sees it, found in one pass over
// the loaded lines: its locations, every jump written in it (goto, proc,
// buttons, links, also inside the code of a button or link), what its
// commands do with the inventory and which variables its expressions read.
// Each piece remembers where it is written in the text. Lines are read by the
// rules of the dialect the quest has switched to above them (`urq_mode = "..."`
// with a quoted name). Widget-free.
class QuestOutline
{
public:
    struct Location
    {
        QString key;     // the name as jumps are compared with it: trimmed, lower case
        QString written; // the name as written: trimmed, its `;` comment cut
        int scriptLine = 0;
        TextSpan label;       // the label line from its colon through its name
        int firstOf = -1;     // a later label line with the same name: the first one
        bool empty = true;    // no command between its label and the next label
        bool leaves = false;  // one of its lines certainly ends it or jumps away
        TextSpan lastCommand; // the line of its last command
        bool shows = false;   // prints text or offers a choice (outside a button's code)
    };

    // Texts below are views into the outline's own copy of the quest: they live
    // as long as the outline.
    enum class JumpKind : quint8 { Goto, Proc, Button, Link };
    // Where a command is written inside its location: at its top (id 0), or
    // in the then or else part of an `if`, or in the code of a button or
    // link, each part with an id of its own. `guard` is the condition of the
    // innermost `if` part (an index into conditions(); -1 at the top and in
    // code), `negated` for an else part; `depth` counts the `if` parts around
    // it (kept small: a quest holds many jumps).
    struct Branch
    {
        int id = 0;
        int guard = -1;
        quint8 depth = 0;
        bool negated = false;
        bool inCode = false;
    };
    struct Jump
    {
        JumpKind kind = JumpKind::Goto;
        int from = -1;        // the location it is written in; -1 before the first label
        int location = -1;    // the location it leads to; -1 for none or not known
        QString target;       // the label key of a target that names no location; for a
                              // dynamic target its pattern (see below); else empty
        QStringView written;  // the target as written, trimmed
        QStringView caption;  // a button's caption or a link's text; for a jump inside
                              // the code of a button or link, that button's or link's
        bool inCode = false;  // written inside the code of a button or link
        bool dynamic = false; // holds `#...$`: only known when the game runs
        // A button written after a `goto` that certainly leaves on the same
        // path: the game never comes to it, so it is never shown.
        bool afterGoto = false;
        Branch branch; // the `if` part or the code it is written in
        TextSpan span; // where the target is written
    };

    enum class ItemAction : quint8 { Give, Take };
    struct ItemCommand
    {
        ItemAction action = ItemAction::Give;
        QStringView item; // as written, trimmed (case kept)
        bool dynamic = false;
        TextSpan span;
    };

    // A picture, sound or music file a command names: `image`, `play`,
    // `music`, `image = "..."`, `music = "..."`, and `src="..."` of HTML in
    // printed text.
    enum class MediaKind : quint8 { Picture, Sound, Music };
    struct Media
    {
        MediaKind kind = MediaKind::Picture;
        QStringView written;  // the name as written, trimmed (`|alt` cut)
        bool dynamic = false; // holds `#...$`: only known when the game runs
        TextSpan span;
    };

    // A value stored in a variable: `name = expression`, `instr name=text`, or
    // one the player asks for (`input name`, `anykey name`).
    enum class StoreKind : quint8 { Expression, Text, Asked };
    struct Store
    {
        StoreKind kind = StoreKind::Expression;
        QStringView name;  // as written, trimmed
        QStringView value; // the expression or text, trimmed; empty when asked
        int from = -1;     // the location it is written in
        Branch branch;     // the `if` part or the code it is written in
        TextSpan span;     // the value (the name when there is none)
    };

    // A line that switches the rules (`urq_mode = "..."`).
    struct DialectSwitch
    {
        int scriptLine = 0;
        TextSpan span;
        UrqDialect dialect;
    };

    // `start` is the dialect the game begins in (`dosurq` unless the player
    // is told otherwise).
    explicit QuestOutline(QStringView text, UrqDialect start = UrqDialect());
    // Its pieces are views into its own copy of the text.
    Q_DISABLE_COPY_MOVE(QuestOutline)

    const QuestScript &script() const { return m_script; }
    const QList<Location> &locations() const { return m_locations; }
    // The location a label key names (its first label line), or -1.
    int locationOf(QStringView key) const;
    const QList<Jump> &jumps() const { return m_jumps; }
    const QList<ItemCommand> &items() const { return m_items; }
    const QList<Media> &media() const { return m_media; }
    // True when a condition, an assignment, `tokens` or a `#...$` reads the
    // variable of that name (any letter case; `inv_` + name and "N name" too).
    // In a dialect that counts visits in the variable named like the label, a
    // location's name read there is a visit count, not that variable.
    bool reads(const QString &name) const;
    const QList<Store> &stores() const { return m_stores; }
    // Commands whose head is no operator, label or assignment and holds a
    // letter (a `//` line aside), on lines the game can come to (not after a
    // line that certainly leaves): the interpreter runs them as nothing.
    struct Unrecognised
    {
        int from = -1; // the location it is written in
        TextSpan span;
        bool cutsComments = true; // the rules in force there read `;` as a comment
    };
    const QList<Unrecognised> &unrecognised() const { return m_unrecognised; }
    const QList<DialectSwitch> &dialectSwitches() const { return m_dialectSwitches; }
    // A command whose first word is built at run time (`#%back$` with
    // `instr back=goto done`): the player substitutes it, then runs it.
    struct BuiltCommand
    {
        QStringView written; // the command as written, trimmed
        int from = -1;       // the location it is written in
        Branch branch;
        TextSpan span;
    };
    const QList<BuiltCommand> &builtCommands() const { return m_builtCommands; }
    // The condition of an `if`, as written (a view into the loaded line).
    struct Condition
    {
        QStringView written;
        int scriptLine = 0;
    };
    const QList<Condition> &conditions() const { return m_conditions; }
    UrqDialect startDialect() const { return m_startDialect; }
    // `tokens` fills `token1`, `token2`... with pieces of a text.
    bool splitsTokens() const { return m_splitsTokens; }
    // Commands before the first label: the start runs them first.
    bool hasPreamble() const { return m_preamble; }
    // One of those commands certainly ends or jumps away (else the start runs on
    // into the first location).
    bool preambleLeaves() const { return m_preambleLeaves; }

    // Where a piece of a loaded line (a view into its runnable text) is written.
    TextSpan spanOf(int scriptLine, QStringView piece) const;
    // A dynamic target as a mask (see UrqOps::matchesMask): each `#...$`
    // becomes "*", the rest is kept in lower case, the ends trimmed.
    static QString targetPattern(QStringView written);
    // A button's or link's target (trimmed) that is code rather than a label:
    // it starts with an operator or `if`, assigns, or chains several commands.
    static bool looksLikeCode(QStringView target);

private:
    struct Context
    {
        int line = 0;
        int from = -1;
        bool inCode = false;
        QStringView caption;
        Branch branch;
    };

    // Walks one command text as the interpreter would run it; true when it
    // certainly ends the location or jumps away.
    bool walkCommand(QStringView text, const Context &context);
    bool walkOperator(QStringView head, const Context &context);
    void walkTarget(QStringView target, JumpKind kind, QStringView caption, const Context &context);
    void walkLinks(QStringView text, const Context &context);
    void addJump(JumpKind kind,
                 QStringView target,
                 QStringView caption,
                 TextSpan span,
                 const Context &context,
                 QString key = QString()); // the target's label key, when known
    void addItem(ItemAction action, QStringView item, const Context &context);
    void addMedia(MediaKind kind, QStringView written, const Context &context);
    void addHtmlSources(QStringView text, const Context &context);
    void readExpression(QStringView expression);
    void readSubstitutions(QStringView text);
    void addStore(StoreKind kind, QStringView name, QStringView value, const Context &context);
    void markShown(const Context &context);

    QuestScript m_script;
    QList<Location> m_locations;
    // Label keys to their first location, open-addressed in a flat table, with
    // the keys' texts side by side in one string: a lookup touches one slot and
    // one stretch of that string, both small enough to stay in the processor's
    // caches on quests with tens of thousands of locations.
    struct KeySlot
    {
        quint32 hash = 0;
        int location = -1; // -1: a free slot
        int keyStart = 0;  // the key in m_keyText
        int keyLength = 0;
    };
    QList<KeySlot> m_keySlots; // a power of two in size, at most half full
    QString m_keyText;
    QStringView keyIn(const KeySlot &slot) const;
    void indexLocations();
    QList<Jump> m_jumps;
    QList<ItemCommand> m_items;
    QList<Media> m_media;
    struct Read
    {
        QStringView expression;   // a view into the script's lines
        bool visitCounts = false; // location names read in it are visit counts
    };
    QList<Read> m_expressions;
    QList<QString> m_madeTexts; // texts made from pieces (drop-down targets)
    QString m_key;              // the label key of the jump being added
    UrqDialect m_dialect;       // the rules of the line being read
    UrqDialect m_nextDialect;   // those of the next line
    UrqDialect m_startDialect;
    QList<Store> m_stores;
    QList<Unrecognised> m_unrecognised;
    QList<DialectSwitch> m_dialectSwitches;
    QList<BuiltCommand> m_builtCommands;
    QList<Condition> m_conditions;
    int m_branches = 0;       // the ids given to `if` parts and code so far
    bool m_afterGoto = false; // the location's top has certainly left by goto
    bool m_splitsTokens = false;
    bool m_preamble = false;
    bool m_preambleLeaves = false;
    int m_depth = 0;
};
