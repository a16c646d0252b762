#include "urq/UrqExpression.h"

#include "urq/UrqText.h"

#include <QHash>
#include <QVarLengthArray>

#include <cmath>

UrqVarRef UrqVarRef::parse(QStringView written)
{
    UrqVarRef ref;
    ref.name = UrqText::key(written);
    if (ref.name.startsWith(QLatin1String("rnd"))) {
        ref.kind = Kind::Random;
        const QStringView rest = QStringView(ref.name).mid(3);
        if (!rest.isEmpty()) {
            ref.ranged = true;
            ref.range = UrqText::parseIntPrefix(rest);
        }
        return ref;
    }
    // "2 gold": digits, one space, a name.
    const qsizetype space = ref.name.indexOf(u' ');
    if (space > 0 && space + 1 < ref.name.size()) {
        bool digits = true;
        for (qsizetype i = 0; i < space && digits; ++i)
            digits = ref.name[i].unicode() >= '0' && ref.name[i].unicode() <= '9';
        if (digits) {
            ref.kind = Kind::AtLeast;
            ref.atLeast = ref.name.left(space);
            ref.name = UrqText::trim(QStringView(ref.name).mid(space + 1));
            return ref;
        }
    }
    if (ref.name == QLatin1String("time")) {
        ref.kind = Kind::Time;
        return ref;
    }
    if (ref.name.startsWith(QLatin1String("inv_")))
        ref.name = UrqText::trim(QStringView(ref.name).mid(4));
    return ref;
}

namespace {

bool isLineTerminator(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

// Length of the separator at `i` of `s`, 0 when there is none.
qsizetype separatorAt(const QString &s, qsizetype i)
{
    const char16_t c = s[i].unicode();
    if (c == u'"' || c == u'\'') {
        // A quoted string: at least one character inside, up to the nearest quote.
        if (i + 1 >= s.size() || isLineTerminator(s[i + 1].unicode()))
            return 0;
        for (qsizetype k = i + 2; k < s.size(); ++k) {
            if (s[k] == c)
                return k - i + 1;
            if (isLineTerminator(s[k].unicode()))
                return 0;
        }
        return 0;
    }
    if (c == u' ') {
        for (QLatin1String word :
             {QLatin1String("and"), QLatin1String("or"), QLatin1String("not")}) {
            const qsizetype len = word.size();
            if (i + len + 1 < s.size() && s[i + len + 1] == u' '
                && QStringView(s).mid(i + 1, len).compare(word, Qt::CaseInsensitive) == 0)
                return len + 2;
        }
        return 0;
    }
    if (i + 1 < s.size()) {
        const char16_t d = s[i + 1].unicode();
        if ((c == u'|' && d == u'|') || (c == u'&' && d == u'&') || (c == u'<' && d == u'>')
            || (c == u'!' && d == u'=') || (c == u'=' && d == u'=') || (c == u'<' && d == u'=')
            || (c == u'>' && d == u'='))
            return 2;
    }
    switch (c) {
    case u'+':
    case u'-':
    case u'*':
    case u'/':
    case u'>':
    case u'<':
    case u'=':
    case u'(':
    case u')':
        return 1;
    default:
        return 0;
    }
}

bool operatorOf(const QString &token, UrqExpression::Op *op)
{
    using Op = UrqExpression::Op;
    static const QHash<QString, Op> ops{
        {QStringLiteral("*"), Op::Mul},
        {QStringLiteral("/"), Op::Div},
        {QStringLiteral("+"), Op::Add},
        {QStringLiteral("-"), Op::Sub},
        {QStringLiteral("<"), Op::Less},
        {QStringLiteral("<="), Op::LessEq},
        {QStringLiteral(">"), Op::Greater},
        {QStringLiteral(">="), Op::GreaterEq},
        {QStringLiteral("="), Op::Equal},
        {QStringLiteral("=="), Op::Mask},
        {QStringLiteral("!="), Op::NotEqual},
        {QStringLiteral("<>"), Op::NotEqual},
        {QStringLiteral("and"), Op::And},
        {QStringLiteral("&&"), Op::And},
        {QStringLiteral("or"), Op::Or},
        {QStringLiteral("||"), Op::Or},
        {QStringLiteral("not"), Op::Not},
    };
    const auto it = ops.constFind(token);
    if (it == ops.constEnd())
        return false;
    *op = *it;
    return true;
}

int priority(UrqExpression::Op op)
{
    using Op = UrqExpression::Op;
    switch (op) {
    case Op::Not:
        return 15;
    case Op::Mul:
    case Op::Div:
        return 14;
    case Op::Add:
    case Op::Sub:
        return 13;
    case Op::Less:
    case Op::LessEq:
    case Op::Greater:
    case Op::GreaterEq:
        return 11;
    case Op::Equal:
    case Op::Mask:
    case Op::NotEqual:
        return 10;
    case Op::And:
        return 6;
    case Op::Or:
        return 5;
    }
    return 0;
}

// A token read as a number literal: its first comma as the decimal point, spaces
// ignored.
bool literalNumber(const QString &token, double *value)
{
    QString t = token;
    const qsizetype comma = t.indexOf(u',');
    if (comma >= 0)
        t[comma] = u'.';
    t.remove(u' ');
    return UrqText::numberLiteral(t, value);
}

UrqValue apply(
    UrqExpression::Op op, const UrqValue &a, const UrqValue &b, qsizetype maxString, bool *tooLong)
{
    using Op = UrqExpression::Op;
    const bool strings = a.isString() && b.isString();
    switch (op) {
    case Op::Add:
        if (a.isString() || b.isString()) {
            const QString left = a.plainText();
            const QString right = b.plainText();
            if (left.size() + right.size() > maxString) {
                *tooLong = true;
                return UrqValue::string(left.left(maxString));
            }
            return UrqValue::string(left + right);
        }
        return UrqValue::number(a.toNumber() + b.toNumber());
    case Op::Sub:
        return UrqValue::number(a.toNumber() - b.toNumber());
    case Op::Mul:
        return UrqValue::number(a.toNumber() * b.toNumber());
    case Op::Div:
        return UrqValue::number(a.toNumber() / b.toNumber());
    case Op::Equal:
        if (strings)
            return UrqValue::boolean(a.stringValue().toLower() == b.stringValue().toLower());
        return UrqValue::boolean(UrqOps::looseEquals(a, b));
    case Op::NotEqual:
        if (strings)
            return UrqValue::boolean(a.stringValue().toLower() != b.stringValue().toLower());
        return UrqValue::boolean(!UrqOps::looseEquals(a, b));
    case Op::Mask:
        if (strings)
            return UrqValue::boolean(UrqOps::matchesMask(a.stringValue(), b.stringValue()));
        return UrqValue::boolean(UrqOps::looseEquals(a, b));
    case Op::Less:
        return UrqValue::boolean(UrqOps::less(a, b));
    case Op::LessEq:
        return UrqValue::boolean(UrqOps::lessOrEqual(a, b));
    case Op::Greater:
        return UrqValue::boolean(UrqOps::less(b, a));
    case Op::GreaterEq:
        return UrqValue::boolean(UrqOps::lessOrEqual(b, a));
    case Op::And:
        return UrqValue::boolean(a.isTrue() && b.isTrue());
    case Op::Or:
        return UrqValue::boolean(a.isTrue() || b.isTrue());
    case Op::Not:
        break;
    }
    return UrqValue::boolean(!a.isTrue());
}

} // namespace

QList<QString> UrqExpression::tokenize(QStringView text)
{
    QString s;
    s.reserve(text.size() + 2);
    s += u' ';
    s += text;
    s += u' ';
    s.replace(QLatin1String("(not "), QLatin1String("( not "));
    s.replace(QLatin1String(" not "), QLatin1String("  not  "));

    QList<QString> tokens;
    auto keep = [&tokens](QStringView piece) {
        const QStringView t = UrqText::trimmed(piece);
        if (!t.isEmpty())
            tokens.append(t.toString());
    };
    qsizetype pieceStart = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype len = separatorAt(s, i);
        if (len == 0) {
            ++i;
            continue;
        }
        keep(QStringView(s).mid(pieceStart, i - pieceStart));
        keep(QStringView(s).mid(i, len));
        i += len;
        pieceStart = i;
    }
    keep(QStringView(s).mid(pieceStart));
    return tokens;
}

UrqExpression UrqExpression::compile(QStringView text)
{
    UrqExpression expr;
    const QList<QString> tokens = tokenize(text);

    enum class Prev { Operator, Paren, Operand };
    Prev prev = Prev::Operator;
    QList<Item> stack; // operators and "("
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const QString &token = tokens[t];
        Item item;
        Op op;
        if (token == QLatin1String("-") && prev == Prev::Operator) {
            // A unary minus takes the next token as a number.
            double value = NAN;
            if (t + 1 < tokens.size()) {
                if (tokens[t + 1] == QLatin1String("(")) {
                    expr.m_bad = true;
                    return expr;
                }
                // Read as far as it is a number: "-5abc" is -5.
                QString operand = tokens[t + 1];
                operand.replace(u',', u'.');
                operand.remove(u' ');
                value = -UrqText::parseNumberPrefix(operand);
                ++t;
            }
            item.value = UrqValue::number(value);
            expr.m_items.append(item);
            prev = Prev::Operand;
            continue;
        }
        double number = 0;
        if (literalNumber(token, &number)) {
            item.value = UrqValue::number(number);
            expr.m_items.append(item);
            prev = Prev::Operand;
        } else if (token == QLatin1String("(")) {
            item.kind = Item::Kind::OpenParen;
            stack.append(item);
            prev = Prev::Paren;
        } else if (token == QLatin1String(")")) {
            bool matched = false;
            while (!stack.isEmpty()) {
                Item top = stack.takeLast();
                if (top.kind == Item::Kind::OpenParen) {
                    matched = true;
                    break;
                }
                expr.m_items.append(top);
            }
            if (!matched) {
                expr.m_bad = true;
                return expr;
            }
            prev = Prev::Paren;
        } else if (operatorOf(token, &op)) {
            item.kind = Item::Kind::Operator;
            item.op = op;
            while (!stack.isEmpty() && stack.last().kind == Item::Kind::Operator
                   && priority(stack.last().op) >= priority(op))
                expr.m_items.append(stack.takeLast());
            stack.append(item);
            prev = Prev::Operator;
        } else {
            item.var = UrqVarRef::parse(token);
            const QChar first = token.front();
            const QChar last = token.back();
            if ((first == u'"' || first == u'\'') && (last == u'"' || last == u'\'')) {
                item.kind = Item::Kind::Quoted;
                item.literal = token.size() >= 2 ? token.mid(1, token.size() - 2) : QString();
            } else {
                item.kind = Item::Kind::Variable;
            }
            expr.m_items.append(item);
            prev = Prev::Operand;
        }
    }
    while (!stack.isEmpty())
        expr.m_items.append(stack.takeLast());
    return expr;
}

void UrqExpression::bindVariables(const std::function<int(const QString &name)> &slotOf)
{
    for (Item &item : m_items) {
        if ((item.kind == Item::Kind::Variable || item.kind == Item::Kind::Quoted)
            && (item.var.kind == UrqVarRef::Kind::Plain
                || item.var.kind == UrqVarRef::Kind::AtLeast))
            item.var.slot = slotOf(item.var.name);
    }
}

UrqValue
UrqExpression::evaluate(UrqVariableSource &variables, qsizetype maxString, bool *tooLong) const
{
    // A lone name or number, and a name or number against another (`x = 1`,
    // `n < max`), the most common expressions, need no stack.
    auto operand = [&variables](const Item &item, UrqValue *value) {
        if (item.kind == Item::Kind::Value)
            *value = item.value;
        else if (item.kind == Item::Kind::Variable)
            *value = variables.read(item.var);
        else
            return false;
        return true;
    };
    if (m_items.size() == 1) {
        UrqValue value;
        if (operand(m_items[0], &value))
            return value;
    } else if (m_items.size() == 3 && m_items[2].kind == Item::Kind::Operator
               && m_items[2].op != Op::Not) {
        UrqValue a;
        UrqValue b;
        if (operand(m_items[0], &a) && operand(m_items[1], &b))
            return apply(m_items[2].op, a, b, maxString, tooLong);
    }
    QVarLengthArray<UrqValue, 8> stack;
    UrqValue last;
    auto pop = [&stack]() {
        if (stack.isEmpty())
            return UrqValue();
        UrqValue v = std::move(stack.last());
        stack.removeLast();
        return v;
    };
    for (const Item &item : m_items) {
        switch (item.kind) {
        case Item::Kind::Value:
            stack.append(item.value);
            break;
        case Item::Kind::Variable:
            stack.append(variables.read(item.var));
            break;
        case Item::Kind::Quoted: {
            UrqValue v = variables.read(item.var);
            stack.append(v.isNumberZero() ? UrqValue::string(item.literal) : std::move(v));
            break;
        }
        case Item::Kind::Operator: {
            if (item.op == Op::Not) {
                last = UrqValue::boolean(!pop().isTrue());
            } else {
                const UrqValue b = pop();
                const UrqValue a = pop();
                last = apply(item.op, a, b, maxString, tooLong);
            }
            stack.append(last);
            break;
        }
        case Item::Kind::OpenParen:
            pop();
            pop();
            stack.append(last);
            break;
        }
    }
    return stack.isEmpty() ? UrqValue() : stack.last();
}
