#include "cli/CliOptions.h"

namespace CliOptions {

std::optional<Parsed> parse(const QStringList &arguments,
                            const QStringList &flags,
                            const QStringList &valued,
                            QString *error)
{
    Parsed parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            if (arg == QLatin1String("--")) {
                if (++i >= arguments.size())
                    break;
                arg = arguments[i];
            }
            if (!parsed.quest.isEmpty()) {
                *error = QStringLiteral("лишний параметр \"%1\"").arg(arg);
                return std::nullopt;
            }
            parsed.quest = arg;
            continue;
        }
        QString value;
        bool hasValue = false;
        const qsizetype eq = arg.indexOf(u'=');
        if (eq > 0) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasValue = true;
        }
        if (flags.contains(arg)) {
            if (hasValue) {
                *error = QStringLiteral("у %1 нет значения").arg(arg);
                return std::nullopt;
            }
            parsed.options.append(Option{arg, QString()});
            continue;
        }
        if (!valued.contains(arg)) {
            *error = QStringLiteral("неизвестный параметр \"%1\"").arg(arg);
            return std::nullopt;
        }
        if (!hasValue) {
            if (++i >= arguments.size()) {
                *error = QStringLiteral("после %1 нужно значение").arg(arg);
                return std::nullopt;
            }
            value = arguments[i];
        }
        parsed.options.append(Option{arg, value});
    }
    return parsed;
}

bool readInteger(const QString &text, qint64 min, qint64 max, qint64 *value)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return false;
    *value = v;
    return true;
}

QStringList gameOptionNames()
{
    return {QStringLiteral("--jobs"),
            QStringLiteral("--inputs"),
            QStringLiteral("--key"),
            QStringLiteral("--max-lines"),
            QStringLiteral("--format"),
            QStringLiteral("--save-walks")};
}

} // namespace CliOptions
