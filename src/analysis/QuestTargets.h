#pragma once

#include "core/TextSpan.h"
#include "urq/QuestOutline.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

// What the computed jumps of a quest (`goto room#n$`, `proc #%where$`) may
// lead to, narrowed by the values the quest stores in the variables they
// substitute: literal assignments (`where = "room1"`, `instr where=room1`,
// `n = 2`), copies of other such variables, `rndN` (1 to N), also in names
// built by an inner substitution (`#%obj#i$$` reads `obj1`, `obj2`...).
// At one jump the values follow the flow of its location: the last value
// stored above it on the same path replaces what came before, values stored
// under an `if` on the way may replace it, and the condition of the `if`
// the jump is written in drops the values it rules out. Without a value
// stored above it, a jump takes any value the quest stores anywhere, and 0
// (before it is set). A variable that gets a value the quest cannot know in
// advance (`input`, arithmetic, a value built by a substitution, an item
// count, a visit counter, one the player fills itself) stays open: the
// target then fits every label its fixed parts allow. Widget-free.
class QuestTargets
{
public:
    explicit QuestTargets(const QuestOutline &outline);

    // The label keys a computed target may name and, for parts that stay
    // open, masks (see UrqOps::matchesMask) any fitting label may stand for.
    struct Target
    {
        QStringList keys;
        QStringList masks;
    };
    // Anywhere in the quest.
    Target resolve(QStringView written) const;
    // At that jump (one of the outline's: each is resolved once and kept).
    Target resolve(const QuestOutline::Jump &jump) const;

    // A value a variable may hold at a jump, and where it comes from.
    struct Value
    {
        enum class Origin : quint8 { Written, Random, Unset };
        QString text;
        TextSpan span; // the stored value, `rndN` or the jump; empty for Unset
        Origin origin = Origin::Written;
        bool certain = false; // the jump takes it whenever the game comes there
                              // (the only value, or one of the draws of rndN)
    };

    // A value a computed jump of one substitution may take that names no
    // label: `instr exit=hall` for `proc #%exit$` without `:hall`.
    struct Stored
    {
        QString key; // the label the jump would look for
        Value value;
        QString variable;   // the variable substituted, or empty for another expression
        QList<Value> taken; // every value it may take there
    };
    QList<Stored> missing(const QuestOutline::Jump &jump) const;

    // What a command whose head is built at run time may become (case kept);
    // empty when a part of it stays open.
    QStringList commandsOf(const QuestOutline::BuiltCommand &command) const;

    // The single substitution of a computed target: its text before and
    // after, and the variable it reads (empty for another expression); false
    // for a target of several substitutions.
    struct Single
    {
        QString before;
        QString after;
        QString inner;
    };
    static bool single(QStringView written, Single *out);

private:
    // Where values are asked for: at one jump or command, or anywhere.
    struct Where
    {
        int from = -1;
        int position = 0;
        QuestOutline::Branch branch;
    };
    struct Values
    {
        QList<Value> values;
        bool open = false;
    };
    struct Variable
    {
        QList<Value> values;
        bool open = false;
        QStringList copies; // keys of the variables whose values it takes
    };
    Values valuesOf(QStringView inner, const Where *where) const;
    Values variableAt(const QString &key, const Where *where) const;
    Values globalValues(const QString &key) const;
    Values storeValues(const QuestOutline::Store &store) const;
    // The values a store gives by itself; for a copy of another variable,
    // none, with `*copyOf` naming that variable.
    Values directValues(const QuestOutline::Store &store, QString *copyOf) const;
    const Values &valuesStoredBy(int store) const;
    void narrow(Values &values, const QString &key, const Where &where) const;
    // Every combination of the pieces' values, case kept; `masked` tells
    // that a piece stays open (its place holds `*`, the rest escaped).
    struct Text
    {
        QString text;
        bool masked = false;
        bool certain = true;
    };
    QList<Text> combine(QStringView written, const Where *where) const;
    Target targetOf(const QList<Text> &texts) const;
    const Variable *variable(const QString &key) const;
    bool isOpen(const QString &key) const;
    bool isVisited(const QString &key) const;

    const QuestOutline &m_outline;
    QHash<QString, Variable> m_variables;
    QStringList m_openMasks; // variables given values under computed names
    QString m_firstLabel;
    bool m_locationIsVisited = false; // a dialect that sets `location` on entering
    // The stores of a variable in one location, in text order (indices into
    // the outline's stores).
    QHash<QPair<int, QString>, QList<int>> m_storesIn;
    // Where a location calls a procedure or runs a built command: either may
    // change any variable.
    QHash<int, QList<int>> m_callsIn;
    mutable QHash<int, Values> m_storedBy; // by store, as jumps ask
    mutable QHash<int, Target> m_resolved; // by jump index
};
