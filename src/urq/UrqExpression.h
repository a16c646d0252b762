#pragma once

#include "urq/UrqValue.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// How a name in an expression is read: an ordinary variable, a random number
// (`rnd`, `rndN`), the "N name" inventory test (`2 gold`: gold is at least 2),
// or the clock (`time`). Built once from the name as written.
struct UrqVarRef
{
    enum class Kind : quint8 { Plain, Random, AtLeast, Time };

    Kind kind = Kind::Plain;
    QString name;        // lower case; for AtLeast the variable tested
    bool ranged = false; // Random: rndN rather than rnd
    double range = 0;    // Random with ranged: N (NaN when the name has no digits)
    QString atLeast;     // AtLeast: the number, as written
    // Plain and AtLeast: where the reader keeps the variable, as given by
    // UrqExpression::bindVariables(); -1 when not bound.
    int slot = -1;

    static UrqVarRef parse(QStringView written);
};

// Where an expression reads its variables from.
class UrqVariableSource
{
public:
    virtual ~UrqVariableSource() = default;
    virtual UrqValue read(const UrqVarRef &ref) = 0;
};

// A URQ expression compiled to postfix form: the text is cut into tokens, the
// tokens are read (numbers, operators, names) and ordered by precedence once;
// evaluate() then runs the list against the current variables.
class UrqExpression
{
public:
    enum class Op : quint8 {
        Mul,
        Div,
        Add,
        Sub,
        Less,
        LessEq,
        Greater,
        GreaterEq,
        Equal,
        Mask,
        NotEqual,
        And,
        Or,
        Not,
    };

    static UrqExpression compile(QStringView text);
    // Resolves each variable name once, so that evaluating looks nothing up by
    // name: `slotOf` gives the place where the reader keeps that variable (or -1).
    void bindVariables(const std::function<int(const QString &name)> &slotOf);

    // An unmatched ")" or a minus sign before "(": the expression cannot be run.
    bool isBad() const { return m_bad; }
    // `maxString` caps the length of strings built by "+"; a longer one sets
    // *tooLong and is cut.
    UrqValue evaluate(UrqVariableSource &variables, qsizetype maxString, bool *tooLong) const;

    // The tokens the text is cut into, trimmed, empty ones dropped.
    static QList<QString> tokenize(QStringView text);

private:
    struct Item
    {
        enum class Kind : quint8 { Value, Variable, Quoted, Operator, OpenParen };
        Kind kind = Kind::Value;
        Op op = Op::Add;
        UrqValue value;
        UrqVarRef var;
        QString literal; // Quoted: the text between the quotes
    };

    QList<Item> m_items;
    bool m_bad = false;
};
