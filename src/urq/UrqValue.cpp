#include "urq/UrqValue.h"

#include "urq/UrqText.h"

#include <charconv>
#include <cmath>

double UrqValue::toNumber() const
{
    switch (m_kind) {
    case Kind::Number:
    case Kind::Boolean:
        return m_number;
    case Kind::String:
        return UrqText::toNumber(m_string);
    case Kind::Nothing:
        break;
    }
    return NAN;
}

QString UrqValue::displayText() const
{
    switch (m_kind) {
    case Kind::Number:
        return UrqText::displayNumber(m_number);
    case Kind::String:
        return m_string;
    case Kind::Boolean:
        return m_number != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Nothing:
        break;
    }
    return QStringLiteral("undefined");
}

void UrqValue::appendDisplayText(QString &out) const
{
    if (m_kind == Kind::String) {
        out += m_string;
        return;
    }
    // The form UrqText::displayNumber() gives whole numbers in this range.
    if (m_kind == Kind::Number && m_number != 0 && std::fabs(m_number) < 1e15
        && m_number == std::trunc(m_number)) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, qint64(m_number)).ptr;
        out += QLatin1StringView(digits, end - digits);
        return;
    }
    out += displayText();
}

QString UrqValue::plainText() const
{
    if (m_kind == Kind::Number)
        return UrqText::numberToString(m_number);
    return displayText();
}

bool UrqValue::isTrue() const
{
    if (m_kind == Kind::Nothing)
        return false;
    return toNumber() > 0;
}

bool UrqValue::isSet() const
{
    switch (m_kind) {
    case Kind::Number:
        return m_number != 0;
    case Kind::String:
        return !m_string.isEmpty();
    case Kind::Boolean:
        return m_number != 0;
    case Kind::Nothing:
        break;
    }
    return false;
}

namespace UrqOps {

bool looseEquals(const UrqValue &a, const UrqValue &b)
{
    if (a.isNothing() || b.isNothing())
        return a.isNothing() && b.isNothing();
    if (a.isString() && b.isString())
        return a.stringValue() == b.stringValue();
    return a.toNumber() == b.toNumber();
}

bool less(const UrqValue &a, const UrqValue &b)
{
    if (a.isString() && b.isString())
        return a.stringValue() < b.stringValue();
    return a.toNumber() < b.toNumber();
}

bool lessOrEqual(const UrqValue &a, const UrqValue &b)
{
    if (a.isString() && b.isString())
        return a.stringValue() <= b.stringValue();
    return a.toNumber() <= b.toNumber();
}

bool matchesMask(const QString &text, const QString &mask)
{
    const QString t = text.toLower();
    const QString m = mask.toLower();
    qsizetype ti = 0;
    qsizetype mi = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (ti < t.size()) {
        if (mi < m.size() && m[mi] == u'*') {
            starAt = mi++;
            resumeAt = ti;
        } else if (mi < m.size() && (m[mi] == u'?' || m[mi] == t[ti])) {
            ++mi;
            ++ti;
        } else if (starAt >= 0) {
            mi = starAt + 1;
            ti = ++resumeAt;
        } else {
            return false;
        }
    }
    while (mi < m.size() && m[mi] == u'*')
        ++mi;
    return mi == m.size();
}

} // namespace UrqOps
