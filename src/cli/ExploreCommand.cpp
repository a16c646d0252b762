#include "cli/ExploreCommand.h"

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/QuestArguments.h"
#include "core/TextFile.h"
#include "playtest/Explore.h"
#include "playtest/ExploreOutput.h"
#include "urq/QuestScript.h"

#include <QDir>
#include <QJsonDocument>

#include <limits>

namespace ExploreCommand {

QString helpText()
{
    return QStringLiteral(
        "Использование: tarvel-cli explore КВЕСТ [ПАРАМЕТРЫ]\n"
        "Проходит все пути игры, а не выборку: из каждого состояния берёт каждую\n"
        "кнопку, ссылку и действие инвентаря, каждый ответ на input из небольшого\n"
        "набора, клавишу для anykey; rndN - каждое из N значений (свыше предела -\n"
        "значения через равные промежутки), rnd - несколько значений. Состояние,\n"
        "встреченное раньше, второй раз не проходится, так что циклы кончаются.\n"
        "Печатает, полон ли поиск; какие метки достигнуты и какие нет (при полном\n"
        "поиске - \"доказано: ни один путь не ведёт\"); строки, ни разу не\n"
        "выполненные; условия, одна сторона которых не выполнялась; концовки,\n"
        "ловушки (закончить игру уже нельзя) и ошибки, у каждой - кратчайший путь.\n"
        "\n"
        "  --max-states N       предел числа состояний (по умолчанию 1000000)\n"
        "  --time С             предел времени в секундах (по умолчанию нет)\n"
        "  --max-memory МБ      остановиться, когда процесс займёт столько памяти\n"
        "                       (по умолчанию 2048; 0 - без предела)\n"
        "  --jobs N             сколько потоков (по умолчанию - по числу ядер);\n"
        "                       на результат не влияет\n"
        "  --inputs a,b         ответы на input (по умолчанию \"да\", \"1\" и пустой)\n"
        "  --key N              код клавиши для anykey (по умолчанию 13)\n"
        "  --max-rnd N          rndN до этого N берёт все значения, свыше - N\n"
        "                       значений (по умолчанию 10)\n"
        "  --max-lines N        сколько строк может пройти один шаг до ошибки\n"
        "                       \"бесконечный цикл\" (по умолчанию 1000000)\n"
        "  --format json        вывод в JSON (по умолчанию --format text)\n"
        "  --save-walks ПАПКА   записать путь к каждой концовке, ловушке и ошибке\n"
        "                       файлом прохождения (NN-вид-lineN.walk) в эту папку;\n"
        "                       их играет tarvel-cli test и плеер\n"
        "\n"
        "Код выхода: 0 - ни ошибок, ни ловушек, 1 - найдена ошибка или ловушка,\n"
        "2 - неверные параметры или файл не читается.");
}

int run(const QStringList &arguments, CliIo &io)
{
    using CliOptions::readInteger;
    Explore::Options options;
    QString walksFolder;
    bool json = false;
    auto usage = [&io](const QString &message) {
        return QuestArguments::usage(QStringLiteral("explore"), message, io);
    };
    QString error;
    const std::optional<CliOptions::Parsed> parsed
        = CliOptions::parse(arguments,
                            {},
                            QStringList{QStringLiteral("--max-states"),
                                        QStringLiteral("--time"),
                                        QStringLiteral("--max-memory"),
                                        QStringLiteral("--max-rnd")}
                                + CliOptions::gameOptionNames(),
                            &error);
    if (!parsed)
        return usage(error);
    for (const auto &[arg, value] : parsed->options) {
        if (const auto shared
            = CliOptions::readGameOption(arg, value, options, json, walksFolder)) {
            if (!shared->isEmpty())
                return usage(*shared);
            continue;
        }
        qint64 number = 0;
        if (arg == QLatin1String("--max-states")) {
            if (!readInteger(value, 1, 1000000000, &number))
                return usage(QStringLiteral("--max-states ждёт число от 1 до 1000000000"));
            options.maxStates = number;
        } else if (arg == QLatin1String("--time")) {
            bool ok = false;
            const double seconds = value.toDouble(&ok);
            if (!ok || !(seconds > 0))
                return usage(QStringLiteral("--time ждёт число секунд больше 0"));
            options.seconds = seconds;
        } else if (arg == QLatin1String("--max-memory")) {
            if (!readInteger(value, 0, 1 << 24, &number))
                return usage(QStringLiteral("--max-memory ждёт число мегабайт от 0"));
            options.maxMemory = number << 20;
        } else if (arg == QLatin1String("--max-rnd")) {
            if (!readInteger(value, 2, 1000, &number))
                return usage(QStringLiteral("--max-rnd ждёт число от 2 до 1000"));
            options.maxRange = int(number);
        }
    }
    if (parsed->quest.isEmpty())
        return usage(QStringLiteral("не указан файл квеста"));
    if (!walksFolder.isEmpty() && !QDir().mkpath(walksFolder)) {
        io.err(
            QStringLiteral("tarvel-cli explore: не удалось создать папку \"%1\"").arg(walksFolder));
        return Cli::Usage;
    }
    const std::optional<QuestArguments::Quest> quest
        = QuestArguments::loadQuest(QStringLiteral("explore"), parsed->quest, io);
    if (!quest)
        return Cli::Usage;
    options.engine.dialect = quest->dialect;
    const QuestScript script = QuestScript::load(quest->text);
    const Explore::Report report = Explore::run(script, options);

    if (!walksFolder.isEmpty()) {
        // The walks name the rules and the encoding only when the command
        // line did (tarvel-cli test reads the manifest as explore did).
        ExploreOutput::WalkSettings settings;
        if (io.questDialect())
            settings.mode = io.questDialect()->name();
        if (const std::optional<TextEncoding> encoding = io.questEncoding())
            settings.encoding = Walkthrough::encodingName(*encoding);
        const QDir dir(walksFolder);
        for (const ExploreOutput::WalkFile &file : ExploreOutput::walks(report, settings)) {
            const QString path = dir.filePath(file.name);
            if (!writeWholeFile(path, file.text.toUtf8())) {
                io.err(QStringLiteral("tarvel-cli explore: не удалось записать \"%1\"").arg(path));
                return Cli::Usage;
            }
        }
    }
    if (json) {
        io.out(QString::fromUtf8(
                   QJsonDocument(ExploreOutput::json(report)).toJson(QJsonDocument::Indented))
                   .trimmed());
    } else {
        for (const QString &line : ExploreOutput::text(report, options))
            io.out(line);
    }
    return report.faults.isEmpty() && report.traps.isEmpty() ? Cli::Ok : Cli::Fault;
}

} // namespace ExploreCommand
