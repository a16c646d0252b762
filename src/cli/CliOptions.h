#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <limits>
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

// The options the commands that play many games (randomtest, explore) take
// alike: --jobs, --inputs, --key, --max-lines, --format and --save-walks.
QStringList gameOptionNames();

// Reads one of those options into `options` (their `jobs`, `inputs`, `key` and
// `engine.maxLinesPerStep`), `json` and `walksFolder`: nothing when `name` is
// none of them, "" when it was read, else what to say of the bad value.
template<class Options>
std::optional<QString> readGameOption(
    const QString &name, const QString &value, Options &options, bool &json, QString &walksFolder)
{
    qint64 number = 0;
    if (name == QLatin1String("--jobs")) {
        if (!readInteger(value, 1, 1024, &number))
            return QStringLiteral("--jobs ждёт число от 1 до 1024");
        options.jobs = int(number);
    } else if (name == QLatin1String("--inputs")) {
        options.inputs = value.split(u',');
    } else if (name == QLatin1String("--key")) {
        if (!readInteger(value, 0, 0x10FFFF, &number))
            return QStringLiteral("--key ждёт код клавиши от 0");
        options.key = int(number);
    } else if (name == QLatin1String("--max-lines")) {
        if (!readInteger(value, 1, std::numeric_limits<qint64>::max(), &number))
            return QStringLiteral("--max-lines ждёт число больше 0");
        options.engine.maxLinesPerStep = number;
    } else if (name == QLatin1String("--format")) {
        if (value != QLatin1String("text") && value != QLatin1String("json"))
            return QStringLiteral("--format ждёт text или json, а не \"%1\"").arg(value);
        json = value == QLatin1String("json");
    } else if (name == QLatin1String("--save-walks")) {
        if (value.isEmpty())
            return QStringLiteral("--save-walks ждёт папку");
        walksFolder = value;
    } else {
        return std::nullopt;
    }
    return QString();
}

} // namespace CliOptions
