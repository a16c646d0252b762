#include "cli/QuestCommands.h"

#include "analysis/QuestChecker.h"
#include "analysis/QuestReport.h"
#include "cli/CliCommands.h"
#include "cli/QuestArguments.h"
#include "map/QuestGraph.h"
#include "panels/InventoryScan.h"
#include "panels/LabelScan.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace QuestCommands {

namespace {

const QString kFormatHelp
    = QStringLiteral("  --format json  вывод в JSON (по умолчанию --format text)\n");

QString json(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)).trimmed();
}

// Prints a list, one entry a line or as a JSON array of strings.
void printList(const QStringList &entries, bool asJson, CliIo &io)
{
    if (asJson) {
        io.out(json(QJsonArray::fromStringList(entries)));
        return;
    }
    for (const QString &entry : entries)
        io.out(entry);
}

// The one quest of a command that takes one, read; nothing after a message.
std::optional<QString> oneQuest(const QString &command,
                                const QStringList &arguments,
                                const QStringList &flags,
                                bool withFormat,
                                CliIo &io,
                                QuestArguments *parsed)
{
    std::optional<QuestArguments> args
        = QuestArguments::parse(command, arguments, flags, withFormat, 1, io);
    if (!args)
        return std::nullopt;
    *parsed = *args;
    return QuestArguments::readQuest(command, args->quests.first(), io);
}

} // namespace

// ---------------------------------------------------------------- check

QString checkHelp()
{
    return QStringLiteral(
               "Использование: tarvel-cli check КВЕСТ|ПАПКА... [--format json]\n"
               "Проверяет квесты и печатает найденное, по строке на находку:\n"
               "  файл:строка:столбец: ошибка|предупреждение|подсказка: сообщение\n"
               "Папка игры (с manifest.json) или квест с --game проверяется как одна игра\n"
               "из всех её файлов квестов; находка называет свой файл и строку в нём.\n"
               "Ошибки: переход (btn, goto, proc, ссылка) на несуществующую метку, также\n"
               "через имя, записанное в переменную (goto #%куда$), две метки с одним\n"
               "именем. Предупреждения: локация (или группа локаций), куда от начала\n"
               "квеста не попасть; строка, которую интерпретатор считает меткой, а панель\n"
               "меток не показывает; метка с комментарием; предмет, который забирают или\n"
               "используют, но не дают, и предмет, который дают под похожим на\n"
               "используемое именем; команда, которую плеер не распознаёт и пропускает;\n"
               "последняя локация без end. Подсказки: локация с кнопками или ссылками без\n"
               "end или goto, из которой игра не остановится, а покажет следующую;\n"
               "предмет, который только показывают в инвентаре; метка с пробелами в конце;\n"
               "переход квеста на правила другого плеера (urq_mode).\n"
               "\n")
           + kFormatHelp
           + QStringLiteral(
               "\n"
               "В JSON - массив находок с полями file, line, column, length, severity\n"
               "(error, warning, hint), kind и message.\n"
               "Код выхода: 0 - ошибок нет, 1 - есть ошибки, 2 - неверные параметры\n"
               "или файл не читается.");
}

int check(const QStringList &arguments, CliIo &io)
{
    const QString command = QStringLiteral("check");
    const std::optional<QuestArguments> args
        = QuestArguments::parse(command, arguments, {}, true, 0, io);
    if (!args)
        return Cli::Usage;
    bool unreadable = false;
    bool errors = false;
    QJsonArray all;
    for (const QString &path : args->quests) {
        const std::optional<QuestArguments::Quest> quest
            = QuestArguments::loadQuest(command, path, io);
        if (!quest) {
            unreadable = true;
            continue;
        }
        for (const CheckFinding &finding :
             QuestChecker::check(quest->text, CheckOptions{quest->dialect})) {
            errors = errors || finding.severity == CheckFinding::Severity::Error;
            // A game of several files is checked whole, each finding named
            // by the file and line it is on.
            const JoinedQuest::Place place = quest->files.place(finding.line);
            if (args->json) {
                QJsonObject entry{
                    {QStringLiteral("file"), place.file},
                    {QStringLiteral("line"), place.line},
                    {QStringLiteral("column"), finding.column},
                    {QStringLiteral("length"), finding.span.length},
                    {QStringLiteral("severity"), QuestChecker::severityId(finding.severity)},
                    {QStringLiteral("kind"), finding.kind},
                    {QStringLiteral("message"), finding.message},
                };
                // Why the checker says so, where it has more to say.
                if (!finding.why.isEmpty())
                    entry.insert(QStringLiteral("why"), finding.why);
                all.append(entry);
                continue;
            }
            io.out(QStringLiteral("%1:%2:%3: %4: %5")
                       .arg(place.file)
                       .arg(place.line)
                       .arg(finding.column)
                       .arg(QuestChecker::severityText(finding.severity), finding.message));
        }
    }
    if (args->json)
        io.out(json(all));
    if (unreadable)
        return Cli::Usage;
    return errors ? Cli::Fault : Cli::Ok;
}

// ---------------------------------------------------------------- labels

QString labelsHelp()
{
    return QStringLiteral("Использование: tarvel-cli labels КВЕСТ [--sort] [--format json]\n"
                          "Печатает метки квеста, как их показывает панель навигации: по строке\n"
                          "на метку, с двоеточием, в порядке текста.\n"
                          "\n"
                          "  --sort         по алфавиту, как с пунктом \"Сортировать метки\"\n")
           + kFormatHelp
           + QStringLiteral("\nКод выхода: 0, или 2 - неверные параметры или файл не читается.");
}

int labels(const QStringList &arguments, CliIo &io)
{
    QuestArguments args;
    const std::optional<QString> text = oneQuest(
        QStringLiteral("labels"), arguments, {QStringLiteral("--sort")}, true, io, &args);
    if (!text)
        return Cli::Usage;
    QStringList entries = labelEntries(*text);
    if (args.flags.contains(QLatin1String("--sort")))
        sortLabelEntries(entries);
    printList(entries, args.json, io);
    return Cli::Ok;
}

// ---------------------------------------------------------------- inventory

QString inventoryHelp()
{
    return QStringLiteral("Использование: tarvel-cli inventory КВЕСТ [--format json]\n"
                          "Печатает предметы квеста, как их показывает панель инвентаря: всё, что\n"
                          "дают команды \"inv+ \", каждый предмет один раз, по алфавиту.\n"
                          "\n")
           + kFormatHelp
           + QStringLiteral("\nКод выхода: 0, или 2 - неверные параметры или файл не читается.");
}

int inventory(const QStringList &arguments, CliIo &io)
{
    QuestArguments args;
    const std::optional<QString> text
        = oneQuest(QStringLiteral("inventory"), arguments, {}, true, io, &args);
    if (!text)
        return Cli::Usage;
    printList(inventoryItems(*text), args.json, io);
    return Cli::Ok;
}

// ---------------------------------------------------------------- report

QString reportHelp()
{
    return QStringLiteral(
        "Использование: tarvel-cli report КВЕСТ\n"
        "Печатает отчёт о квесте, как его показывает \"Информация о квесте\" (F1):\n"
        "счёт строк, меток, переходов и условий, оценки размера, стиля и сложности,\n"
        "текст первой локации.\n"
        "\n"
        "Код выхода: 0, 1 - квест пуст и отчёта нет, 2 - неверные параметры или файл\n"
        "не читается.");
}

int report(const QStringList &arguments, CliIo &io)
{
    QuestArguments args;
    const std::optional<QString> text
        = oneQuest(QStringLiteral("report"), arguments, {}, false, io, &args);
    if (!text)
        return Cli::Usage;
    const std::optional<QString> report
        = QuestReport::AnalyzeQuest(*text, QFileInfo(args.quests.first()).absoluteFilePath());
    if (!report) {
        io.err(QString(QuestReport::emptyQuestMessage())
                   .replace(QLatin1String("\r\n"), QLatin1String("\n")));
        return Cli::Fault;
    }
    io.out(QString(*report).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    return Cli::Ok;
}

// ---------------------------------------------------------------- graph

QString graphHelp()
{
    return QStringLiteral(
        "Использование: tarvel-cli graph КВЕСТ\n"
        "Печатает карту квеста на языке DOT программы Graphviz: локации с их именами\n"
        "и переходы между ними. Кнопки и ссылки - сплошные стрелки с надписью кнопки,\n"
        "goto и proc - пунктир, переход в следующую локацию без end - точки;\n"
        "несуществующие метки красные, цели, которые вычисляются в игре (#...$), серые.\n"
        "Картинка: tarvel-cli graph квест.qst | dot -Tsvg > квест.svg\n"
        "\n"
        "Код выхода: 0, или 2 - неверные параметры или файл не читается.");
}

int graph(const QStringList &arguments, CliIo &io)
{
    QuestArguments args;
    const std::optional<QString> text
        = oneQuest(QStringLiteral("graph"), arguments, {}, false, io, &args);
    if (!text)
        return Cli::Usage;
    io.out(QuestGraph::dot(*text, QFileInfo(args.quests.first()).completeBaseName()));
    return Cli::Ok;
}

} // namespace QuestCommands
