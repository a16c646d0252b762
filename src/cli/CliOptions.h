#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The arguments of a command that plays one quest: the quest file, flags and
// options with a value (`--name VALUE` or `--name=VALUE`), in the order given.
// "--" makes the argument after it a file name whatever it looks like.
namespace CliOptions {

struct Option
{
    QString name; // "--seed"
    QString value;
};

struct Parsed
{
    QString quest; // "" when none was named
    QList<Option> options;
};

// Splits `arguments`; on bad usage gives nothing and puts the reason in `error`.
std::optional<Parsed> parse(const QStringList &arguments,
                            const QStringList &flags,
                            const QStringList &valued,
                            QString *error);

// A whole number from `min` to `max`.
bool readInteger(const QString &text, qint64 min, qint64 max, qint64 *value);

} // namespace CliOptions
