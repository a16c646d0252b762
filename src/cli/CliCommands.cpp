#include "cli/CliCommands.h"

#include "cli/PlayCommand.h"
#include "cli/QuestCommands.h"

#ifndef TARVEL_VERSION
#define TARVEL_VERSION "0"
#endif

namespace Cli {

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
    lines.append(QStringLiteral("Файлы квестов читаются в кодировке Windows-1251, вывод в UTF-8."));
    lines.append(
        QStringLiteral("Код выхода: 0 - всё в порядке, 1 - check нашёл ошибки, report не"));
    lines.append(
        QStringLiteral("нашёл текста или play остановился на ошибке в квесте, 2 - неверные"));
    lines.append(QStringLiteral("параметры или файл не читается."));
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
        const QStringList rest = arguments.mid(1);
        if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
            io.out(command.help);
            return Ok;
        }
        return command.run(rest, io);
    }
    io.err(QStringLiteral("tarvel-cli: неизвестная команда \"%1\"").arg(first));
    io.err(QStringLiteral("Список команд: tarvel-cli --help"));
    return Usage;
}

} // namespace Cli
