#include "cli/CliCommands.h"

#include "cli/ExploreCommand.h"
#include "cli/LspCommand.h"
#include "cli/PlayCommand.h"
#include "cli/PublishCommands.h"
#include "cli/QuestArguments.h"
#include "cli/QuestCommands.h"
#include "cli/RandomTestCommand.h"
#include "cli/TestCommand.h"

#include <functional>

#ifndef TARVEL_VERSION
#define TARVEL_VERSION "0"
#endif

namespace Cli {

namespace {

const QString kEncodingHelp = QStringLiteral(
    "  --encoding auto|cp1251|utf8\n"
    "                       кодировка файлов квестов: auto (по умолчанию) - UTF-8, если\n"
    "                       в начале файла метка BOM или файл - верный UTF-8 не из одних\n"
    "                       латинских букв, иначе Windows-1251; cp1251 или utf8 - всегда она\n"
    "  --mode РЕЖИМ         правила какого плеера действуют с начала игры: dosurq,\n"
    "                       ripurq, urqw или akurq; квест может сменить их сам (urq_mode)\n"
    "  --game               квест - один файл игры из нескольких: взять все файлы\n"
    "                       квестов (*.qst) его папки, соединённые, как их соединяет\n"
    "                       веб-плеер (имена с \"_\" первыми, дальше по имени); вместо\n"
    "                       квеста можно назвать саму папку игры\n"
    "\n"
    "Если рядом с квестом лежит manifest.json, квест читается в его кодировке\n"
    "(game_encoding) и по правилам его плеера (urq_mode); --encoding и --mode\n"
    "в командной строке важнее. Без манифеста - dosurq.");

// Takes every `OPTION VALUE` (or `OPTION=VALUE`) out of a command's arguments,
// up to a "--" after which everything names a file, and hands each value to
// `apply`. False, with a message on stderr, when a value is missing or `apply`
// refuses it (`apply` says why).
bool takeOption(const QString &command,
                QStringList &arguments,
                const QString &option,
                const QString &expected, // "auto, cp1251 или utf8"
                const std::function<bool(const QString &value)> &apply,
                CliIo &io)
{
    const QString withValue = option + u'=';
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString arg = arguments[i];
        if (arg == QLatin1String("--"))
            break;
        QString value;
        if (arg.startsWith(withValue)) {
            value = arg.mid(withValue.size());
            arguments.removeAt(i);
        } else if (arg == option) {
            if (i + 1 >= arguments.size()) {
                QuestArguments::usage(
                    command, QStringLiteral("после %1 нужно %2").arg(option, expected), io);
                return false;
            }
            value = arguments[i + 1];
            arguments.remove(i, 2);
        } else {
            continue;
        }
        if (!apply(value))
            return false;
        --i;
    }
    return true;
}

// `--encoding auto|cp1251|utf8`.
bool takeEncoding(const QString &command, QStringList &arguments, CliIo &io)
{
    const QString expected = QStringLiteral("auto, cp1251 или utf8");
    return takeOption(
        command,
        arguments,
        QStringLiteral("--encoding"),
        expected,
        [&](const QString &value) {
            if (value == QLatin1String("auto")) {
                io.setQuestEncoding(std::nullopt);
            } else if (value == QLatin1String("cp1251")) {
                io.setQuestEncoding(TextEncoding(TextEncoding::Cp1251));
            } else if (value == QLatin1String("utf8")) {
                io.setQuestEncoding(TextEncoding(TextEncoding::Utf8));
            } else {
                QuestArguments::usage(
                    command,
                    QStringLiteral("--encoding ждёт %1, а не \"%2\"").arg(expected, value),
                    io);
                return false;
            }
            return true;
        },
        io);
}

// `--mode dosurq|ripurq|urqw|akurq`.
bool takeMode(const QString &command, QStringList &arguments, CliIo &io)
{
    const QString expected
        = QStringLiteral("одно из: %1").arg(UrqDialect::names().join(QLatin1String(", ")));
    return takeOption(
        command,
        arguments,
        QStringLiteral("--mode"),
        expected,
        [&](const QString &value) {
            const std::optional<UrqDialect> dialect = UrqDialect::fromName(value);
            if (!dialect) {
                QuestArguments::usage(command, QStringLiteral("--mode ждёт %1").arg(expected), io);
                return false;
            }
            io.setQuestDialect(*dialect);
            return true;
        },
        io);
}

// `--game`, a flag of every command that reads quests.
void takeGame(QStringList &arguments, CliIo &io)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--"))
            break;
        if (arguments[i] == QLatin1String("--game")) {
            io.setWholeGame(true);
            arguments.removeAt(i--);
        }
    }
}

} // namespace

const QList<Command> &commands()
{
    static const QList<Command> table{
        {QStringLiteral("check"),
         QStringLiteral("проверить квесты: переходы, метки, предметы, локации"),
         QuestCommands::checkHelp(),
         &QuestCommands::check},
        {QStringLiteral("labels"),
         QStringLiteral("метки квеста, как в панели навигации"),
         QuestCommands::labelsHelp(),
         &QuestCommands::labels},
        {QStringLiteral("inventory"),
         QStringLiteral("предметы квеста, как в панели инвентаря"),
         QuestCommands::inventoryHelp(),
         &QuestCommands::inventory},
        {QStringLiteral("report"),
         QStringLiteral("отчёт о квесте, как в \"Информации о квесте\" (F1)"),
         QuestCommands::reportHelp(),
         &QuestCommands::report},
        {QStringLiteral("graph"),
         QStringLiteral("карта квеста для Graphviz (DOT)"),
         QuestCommands::graphHelp(),
         &QuestCommands::graph},
        {QStringLiteral("play"),
         QStringLiteral("сыграть квест без окна и напечатать протокол игры"),
         PlayCommand::helpText(),
         &PlayCommand::run},
        {QStringLiteral("info"),
         QStringLiteral("свойства игры: название, автор, IFID, плеер, кодировка"),
         PublishCommands::infoHelp(),
         &PublishCommands::info},
        {QStringLiteral("package"),
         QStringLiteral("собрать игру в zip для веб-плеера URQ"),
         PublishCommands::packageHelp(),
         &PublishCommands::package},
        {QStringLiteral("test"),
         QStringLiteral("проверить квест его прохождениями (*.walk)"),
         TestCommand::helpText(),
         &TestCommand::run},
        {QStringLiteral("randomtest"),
         QStringLiteral("сыграть много случайных игр: покрытие, концовки, ошибки"),
         RandomTestCommand::helpText(),
         &RandomTestCommand::run},
        {QStringLiteral("lsp"),
         QStringLiteral("сервер языка URQ для редакторов (Language Server Protocol)"),
         LspCommand::helpText(),
         &LspCommand::run},
        {QStringLiteral("explore"),
         QStringLiteral("пройти все пути игры: недостижимое, ловушки, ошибки"),
         ExploreCommand::helpText(),
         &ExploreCommand::run},
    };
    return table;
}

QString versionText()
{
    return QStringLiteral("tarvel-cli " TARVEL_VERSION);
}

QString helpText()
{
    QStringList lines{
        QStringLiteral("Использование: tarvel-cli КОМАНДА [ПАРАМЕТРЫ]"),
        QStringLiteral("Инструменты редактора квестов URQ Tarvel для командной строки."),
        QString(),
        QStringLiteral("Команды:"),
    };
    for (const Command &command : commands())
        lines.append(
            QStringLiteral("  %1  %2").arg(command.name.leftJustified(10), command.summary));
    lines.append(QString());
    lines.append(QStringLiteral(
        "  --help      эта справка (tarvel-cli КОМАНДА --help: справка по команде)"));
    lines.append(QStringLiteral("  --version   версия программы"));
    lines.append(QString());
    lines.append(QStringLiteral(
        "Файлы квестов в UTF-8 (с меткой BOM или без неё) узнаются сами, остальные"));
    lines.append(QStringLiteral(
        "читаются в Windows-1251; --encoding auto|cp1251|utf8 после команды задаёт"));
    lines.append(QStringLiteral("кодировку, --mode - плеер, с правил которого начинается игра;"));
    lines.append(QStringLiteral("без них действует manifest.json рядом с квестом. Вывод всегда в"));
    lines.append(QStringLiteral("UTF-8."));
    lines.append(
        QStringLiteral("Код выхода: 0 - всё в порядке, 1 - check нашёл ошибки, report не"));
    lines.append(
        QStringLiteral("нашёл текста, play остановился на ошибке в квесте, прохождение test"));
    lines.append(QStringLiteral("не прошло, randomtest нашёл ошибку или package не нашёл"));
    lines.append(QStringLiteral("названных квестом файлов, 2 - неверные параметры или файл"));
    lines.append(QStringLiteral("не читается."));
    return lines.join(u'\n');
}

int run(const QStringList &arguments, CliIo &io)
{
    if (arguments.isEmpty()) {
        io.err(helpText());
        return Usage;
    }
    const QString &first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        io.out(helpText());
        return Ok;
    }
    if (first == QLatin1String("--version")) {
        io.out(versionText());
        return Ok;
    }
    for (const Command &command : commands()) {
        if (command.name != first)
            continue;
        QStringList rest = arguments.mid(1);
        if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
            io.out(command.help + QStringLiteral("\n\n") + kEncodingHelp);
            return Ok;
        }
        // Every command reads quests, and reads them the same way.
        if (!takeEncoding(command.name, rest, io) || !takeMode(command.name, rest, io))
            return Usage;
        takeGame(rest, io);
        return command.run(rest, io);
    }
    io.err(QStringLiteral("tarvel-cli: неизвестная команда \"%1\"").arg(first));
    io.err(QStringLiteral("Список команд: tarvel-cli --help"));
    return Usage;
}

} // namespace Cli
