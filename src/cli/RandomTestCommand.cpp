#include "cli/RandomTestCommand.h"

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/QuestArguments.h"
#include "core/TextFile.h"
#include "playtest/RandomTest.h"
#include "playtest/RandomTestOutput.h"
#include "urq/QuestScript.h"
#include "urq/UrqDialect.h"

#include <QDir>
#include <QJsonDocument>

#include <limits>
#include <optional>

namespace RandomTestCommand {

QString helpText()
{
    return QStringLiteral(
        "Использование: tarvel-cli randomtest КВЕСТ [ПАРАМЕТРЫ]\n"
        "Играет много случайных игр встроенным плеером без окна и печатает, что они\n"
        "нашли: сколько меток и строк с командами пройдено и какие метки ни разу,\n"
        "где игры кончались и какие ошибки встретились (бесконечный цикл, переход на\n"
        "несуществующую метку, конец квеста без end, ошибка в выражении, предел\n"
        "ресурсов), у каждой ошибки - кратчайший найденный путь к ней готовой\n"
        "командой tarvel-cli play.\n"
        "\n"
        "  --runs N             сколько игр сыграть (по умолчанию 1000)\n"
        "  --steps N            сколько выборов делать в одной игре (по умолчанию 200)\n"
        "  --seed N             затравка: игра номер i играет с затравкой N+i\n"
        "                       (по умолчанию 1)\n"
        "  --jobs N             сколько потоков (по умолчанию - по числу ядер);\n"
        "                       на результат не влияет\n"
        "  --guided             выбирать то, что прошлые игры видели реже всего: кнопку\n"
        "                       или ссылку на метку, где бывали меньше, и то, что\n"
        "                       приводило игру в новое состояние; реже выбирать то,\n"
        "                       что оставляло игру как была\n"
        "  --inputs a,b         ответы на input, выбираются случайно (по умолчанию\n"
        "                       \"да\", \"1\" и пустой ответ)\n"
        "  --key N              код клавиши для anykey (по умолчанию 13)\n"
        "  --max-lines N        сколько строк может пройти один шаг до ошибки\n"
        "                       \"бесконечный цикл\" (по умолчанию 1000000)\n"
        "  --mode РЕЖИМ         правила плеера, как у play: dosurq (по умолчанию),\n"
        "                       ripurq, urqw или akurq\n"
        "  --format json        вывод в JSON (по умолчанию --format text)\n"
        "  --save-walks ПАПКА   записать путь к каждой ошибке файлом прохождения\n"
        "                       (NN-вид-lineN.walk) в эту папку\n"
        "  --coverage ФАЙЛ      записать, сколько игр выполнило каждую строку с\n"
        "                       командами: строка \"НОМЕР ИГР\" на каждую\n"
        "\n"
        "Код выхода: 0 - ошибок не найдено, 1 - найдена хотя бы одна, 2 - неверные\n"
        "параметры или файл не читается.");
}

namespace {

using CliOptions::readInteger;

QString encodingName(const CliIo &io)
{
    const std::optional<TextEncoding> encoding = io.questEncoding();
    if (!encoding)
        return QString();
    return encoding->kind() == TextEncoding::Cp1251 ? QStringLiteral("cp1251")
                                                    : QStringLiteral("utf8");
}

} // namespace

int run(const QStringList &arguments, CliIo &io)
{
    RandomTest::Options options;
    RandomTestOutput::PlaySettings settings;
    QString walksFolder;
    QString coverageFile;
    bool json = false;
    auto usage = [&io](const QString &message) {
        return QuestArguments::usage(QStringLiteral("randomtest"), message, io);
    };

    QString error;
    const std::optional<CliOptions::Parsed> parsed
        = CliOptions::parse(arguments,
                            {QStringLiteral("--guided")},
                            QStringList{QStringLiteral("--runs"),
                                        QStringLiteral("--steps"),
                                        QStringLiteral("--seed"),
                                        QStringLiteral("--coverage")}
                                + CliOptions::gameOptionNames(),
                            &error);
    if (!parsed)
        return usage(error);
    settings.questPath = parsed->quest;
    for (const auto &[arg, value] : parsed->options) {
        if (arg == QLatin1String("--guided")) {
            options.guided = true;
            continue;
        }
        if (const auto shared
            = CliOptions::readGameOption(arg, value, options, json, walksFolder)) {
            if (!shared->isEmpty())
                return usage(*shared);
            if (arg == QLatin1String("--max-lines"))
                settings.maxLines = options.engine.maxLinesPerStep;
            continue;
        }
        qint64 number = 0;
        if (arg == QLatin1String("--runs")) {
            if (!readInteger(value, 1, 100000000, &number))
                return usage(QStringLiteral("--runs ждёт число от 1 до 100000000"));
            options.runs = int(number);
        } else if (arg == QLatin1String("--steps")) {
            if (!readInteger(value, 0, 1000000, &number))
                return usage(QStringLiteral("--steps ждёт число от 0 до 1000000"));
            options.steps = int(number);
        } else if (arg == QLatin1String("--seed")) {
            // Game seeds count on from here: keep them clear of overflow.
            if (!readInteger(value,
                             std::numeric_limits<qint64>::min() / 2,
                             std::numeric_limits<qint64>::max() / 2,
                             &number))
                return usage(QStringLiteral("--seed ждёт целое число"));
            options.seed = number;
        } else if (arg == QLatin1String("--coverage")) {
            if (value.isEmpty())
                return usage(QStringLiteral("--coverage ждёт файл"));
            coverageFile = value;
        }
    }
    if (settings.questPath.isEmpty())
        return usage(QStringLiteral("не указан файл квеста"));
    settings.encoding = encodingName(io);

    if (!walksFolder.isEmpty() && !QDir().mkpath(walksFolder)) {
        io.err(QStringLiteral("tarvel-cli randomtest: не удалось создать папку \"%1\"")
                   .arg(walksFolder));
        return Cli::Usage;
    }
    const std::optional<QuestArguments::Quest> quest
        = QuestArguments::loadQuest(QStringLiteral("randomtest"), settings.questPath, io);
    if (!quest)
        return Cli::Usage;
    // The game folder's manifest or --mode names the rules; a reproducer names
    // them only when they came from the command line (play reads the manifest).
    options.engine.dialect = quest->dialect;
    if (io.questDialect())
        settings.mode = io.questDialect()->name();
    settings.wholeGame = io.wholeGame();
    settings.files = &quest->files;
    const QuestScript script = QuestScript::load(quest->text);
    const RandomTest::Report report = RandomTest::run(script, options);

    if (!walksFolder.isEmpty()) {
        const QDir dir(walksFolder);
        for (qsizetype i = 0; i < report.faults.size(); ++i) {
            const RandomTest::Fault &fault = report.faults[i];
            const QString path = dir.filePath(RandomTestOutput::walkFileName(fault, int(i + 1)));
            if (!writeWholeFile(path, RandomTestOutput::walkText(fault, settings).toUtf8())) {
                io.err(
                    QStringLiteral("tarvel-cli randomtest: не удалось записать \"%1\"").arg(path));
                return Cli::Usage;
            }
        }
    }

    if (!coverageFile.isEmpty()
        && !writeWholeFile(coverageFile, RandomTestOutput::coverageText(report).toUtf8())) {
        io.err(
            QStringLiteral("tarvel-cli randomtest: не удалось записать \"%1\"").arg(coverageFile));
        return Cli::Usage;
    }

    if (json) {
        io.out(QString::fromUtf8(QJsonDocument(RandomTestOutput::json(report, options, settings))
                                     .toJson(QJsonDocument::Indented))
                   .trimmed());
    } else {
        for (const QString &line : RandomTestOutput::text(report, options, settings))
            io.out(line);
    }
    return report.faults.isEmpty() ? Cli::Ok : Cli::Fault;
}

} // namespace RandomTestCommand
