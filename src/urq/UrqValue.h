#pragma once

#include <QString>

#include <cstring>

// One value of a URQ expression: a number, a string, a boolean, or "nothing"
// (what an empty expression gives).
class UrqValue
{
public:
    enum class Kind : quint8 { Nothing, Number, String, Boolean };

    UrqValue() = default;
    static UrqValue number(double value)
    {
        UrqValue v;
        v.m_kind = Kind::Number;
        v.m_number = value;
        return v;
    }
    static UrqValue string(QString text)
    {
        UrqValue v;
        v.m_kind = Kind::String;
        v.m_string = std::move(text);
        return v;
    }
    static UrqValue boolean(bool value)
    {
        UrqValue v;
        v.m_kind = Kind::Boolean;
        v.m_number = value ? 1 : 0;
        return v;
    }

    bool isNothing() const { return m_kind == Kind::Nothing; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isString() const { return m_kind == Kind::String; }
    const QString &stringValue() const { return m_string; }

    // Number conversion: booleans 1/0, strings read whole, nothing is NaN.
    double toNumber() const;
    // The form `#...$` shows: integers as digits, fractions with two decimals,
    // "true"/"false", "undefined" for nothing.
    QString displayText() const;
    // displayText() added to `out`; a whole number is written straight in.
    void appendDisplayText(QString &out) const;
    // The form joined to a string by "+": numbers in their shortest form.
    QString plainText() const;
    // True for the boolean true and for anything greater than 0 as a number.
    bool isTrue() const;
    // The number 0 (what an unset variable reads as).
    bool isNumberZero() const { return m_kind == Kind::Number && m_number == 0; }
    // Neither empty nor the number 0: how switches such as `music` are read.
    bool isSet() const;
    // The same kind and the same value, bit for bit (what a copy compares as).
    bool sameAs(const UrqValue &other) const
    {
        return m_kind == other.m_kind
               && std::memcmp(&m_number, &other.m_number, sizeof m_number) == 0
               && m_string == other.m_string;
    }

private:
    Kind m_kind = Kind::Nothing;
    double m_number = 0;
    QString m_string;
};

namespace UrqOps {
// "=" between values of different kinds: booleans as 1/0, a number against a
// string read as a number, nothing equal only to nothing.
bool looseEquals(const UrqValue &a, const UrqValue &b);
// "<", "<=", ">", ">=": two strings by character codes, anything else as numbers.
bool less(const UrqValue &a, const UrqValue &b);
bool lessOrEqual(const UrqValue &a, const UrqValue &b);
// "==" between strings: `*` any run, `?` one character, case ignored, whole string.
bool matchesMask(const QString &text, const QString &mask);
} // namespace UrqOps
