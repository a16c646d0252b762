#pragma once

#include "core/TextSpan.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class QuestOutline;

// What the computed jumps of a quest (`goto room#n$`, `proc #%where$`) may
// lead to, narrowed by the values the quest stores in the variables they
// substitute: literal assignments (`where = "room1"`, `instr where=room1`,
// `n = 2`), copies of other such variables, `rndN` (1 to N). A variable that
// gets a value the quest cannot know in advance (`input`, arithmetic, a value
// built by a substitution, an item count, a visit counter) stays open: the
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
    Target resolve(QStringView written) const;

    // A value stored for a computed jump of one substitution that names no
    // label: `instr exit=hall` for `proc #%exit$` without `:hall`.
    struct Stored
    {
        QString key;   // the label the jump would look for
        TextSpan span; // where the value is stored
    };
    QList<Stored> missing(QStringView written) const;

private:
    struct Value
    {
        QString text;
        TextSpan span;
    };
    struct Variable
    {
        QList<Value> values;
        bool open = false;
        QStringList copies; // keys of the variables whose values it takes
    };
    // The values of the variable a substitution names, or nullptr when the
    // substitution is no plain variable. `*open` tells that more are possible.
    QStringList valuesOf(QStringView inner, bool *open) const;
    const Variable *variable(const QString &key) const;
    bool isOpen(const QString &key) const;

    const QuestOutline &m_outline;
    QHash<QString, Variable> m_variables;
    QStringList m_openMasks; // variables given values under computed names
    QString m_firstLabel;
};
