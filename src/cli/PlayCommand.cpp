#include "cli/PlayCommand.h"

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/QuestArguments.h"
#include "player/HeadlessPlayer.h"
#include "urq/QuestScript.h"
#include "urq/UrqDialect.h"

#include <limits>
#include <optional>

namespace PlayCommand {

QString helpText()
{
    return QStringLiteral(
        "Использование: tarvel-cli play КВЕСТ [ПАРАМЕТРЫ]\n"
        "Играет квест встроенным плеером URQ без окна и печатает протокол игры:\n"
        "по строке на событие (TEXT, BTN, CHOOSE, INV, ...), как его печатают другие плееры.\n"
        "\n"
        "  --choices 1,3,L2,U1  выборы по порядку: кнопка N, ссылка LN, действие предмета UN;\n"
        "                       когда выборы кончаются, печатается STOP\n"
        "  --walk N             сделать N случайных выборов (генератор с тем же --seed)\n"
        "  --seed N             затравка случайных чисел rnd (по умолчанию 1)\n"
        "  --inputs a,b         ответы на input по порядку, дальше \"1\"\n"
        "  --key N              код клавиши для anykey (по умолчанию 13)\n"
        "  --max-lines N        сколько строк может пройти один шаг до ошибки\n"
        "                       \"бесконечный цикл\" (по умолчанию 1000000)\n"
        "  --uses               показывать действия предметов (строки USES/USE); выбор UN\n"
        "                       в --choices включает их сам\n"
        "\n"
        "Код выхода: 0 - игра кончилась или остановилась, 1 - ошибка во время игры (ERROR),\n"
        "2 - неверные параметры или файл не читается.");
}

namespace {

bool readInteger(const QString &text, qint64 min, qint64 *value)
{
    return CliOptions::readInteger(text, min, std::numeric_limits<qint64>::max(), value);
}

} // namespace

int run(const QStringList &arguments, CliIo &io)
{
    HeadlessPlayer::Options options;
    auto usage = [&io](const QString &message) {
        return QuestArguments::usage(QStringLiteral("play"), message, io);
    };

    QString error;
    const std::optional<CliOptions::Parsed> parsed
        = CliOptions::parse(arguments,
                            {QStringLiteral("--uses")},
                            {QStringLiteral("--choices"),
                             QStringLiteral("--walk"),
                             QStringLiteral("--seed"),
                             QStringLiteral("--inputs"),
                             QStringLiteral("--key"),
                             QStringLiteral("--max-lines")},
                            &error);
    if (!parsed)
        return usage(error);
    const QString &quest = parsed->quest;
    for (const auto &[arg, value] : parsed->options) {
        if (arg == QLatin1String("--uses")) {
            options.listUses = true;
            continue;
        }
        qint64 number = 0;
        if (arg == QLatin1String("--choices")) {
            QStringList tokens;
            for (const QString &token : value.split(u',', Qt::SkipEmptyParts)) {
                const QString t = token.trimmed();
                if (!HeadlessPlayer::validChoice(t))
                    return usage(
                        QStringLiteral("неверный выбор \"%1\" (ожидается 3, L2 или U1)").arg(t));
                tokens.append(t);
            }
            options.choices = tokens;
        } else if (arg == QLatin1String("--walk")) {
            if (!readInteger(value, 0, &number) || number > 1000000)
                return usage(QStringLiteral("--walk ждёт число от 0 до 1000000"));
            options.walk = int(number);
        } else if (arg == QLatin1String("--seed")) {
            if (!readInteger(value, std::numeric_limits<qint64>::min(), &number))
                return usage(QStringLiteral("--seed ждёт целое число"));
            options.engine.seed = number;
        } else if (arg == QLatin1String("--inputs")) {
            options.inputs = value.split(u',');
        } else if (arg == QLatin1String("--key")) {
            if (!readInteger(value, 0, &number) || number > 0x10FFFF)
                return usage(QStringLiteral("--key ждёт код клавиши от 0"));
            options.key = int(number);
        } else if (arg == QLatin1String("--max-lines")) {
            if (!readInteger(value, 1, &number))
                return usage(QStringLiteral("--max-lines ждёт число больше 0"));
            options.engine.maxLinesPerStep = number;
        }
    }
    if (quest.isEmpty())
        return usage(QStringLiteral("не указан файл квеста"));
    if (options.choices && options.walk >= 0)
        return usage(QStringLiteral("--choices и --walk вместе не используются"));
    // Choosing an item's action asks for the actions to be listed.
    if (options.choices) {
        for (const QString &token : std::as_const(*options.choices))
            options.listUses = options.listUses || token.startsWith(u'U');
    }

    const std::optional<QuestArguments::Quest> read
        = QuestArguments::loadQuest(QStringLiteral("play"), quest, io);
    if (!read)
        return Cli::Usage;
    options.engine.dialect = read->dialect;
    const QuestScript script = QuestScript::load(read->text);
    const HeadlessPlayer::Outcome outcome
        = HeadlessPlayer::play(script, options, [&io](const QString &line) { io.out(line); });
    return outcome == HeadlessPlayer::Outcome::Error ? Cli::Fault : Cli::Ok;
}

} // namespace PlayCommand
