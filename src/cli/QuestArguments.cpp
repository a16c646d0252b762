#include "cli/QuestArguments.h"

#include "cli/CliCommands.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "publish/GameFiles.h"
#include "publish/GameFolder.h"

#include <QFileInfo>

int QuestArguments::usage(const QString &command, const QString &message, CliIo &io)
{
    io.err(QStringLiteral("tarvel-cli %1: %2").arg(command, message));
    io.err(QStringLiteral("Справка: tarvel-cli %1 --help").arg(command));
    return Cli::Usage;
}

std::optional<QuestArguments> QuestArguments::parse(const QString &command,
                                                    const QStringList &arguments,
                                                    const QStringList &allowedFlags,
                                                    bool withFormat,
                                                    int maxQuests,
                                                    CliIo &io)
{
    QuestArguments parsed;
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (onlyFiles || !arg.startsWith(QLatin1String("--"))) {
            parsed.quests.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        if (withFormat
            && (arg == QLatin1String("--format") || arg.startsWith(QLatin1String("--format=")))) {
            QString value;
            if (arg.size() > 8) {
                value = arg.mid(9);
            } else if (++i < arguments.size()) {
                value = arguments[i];
            } else {
                usage(command, QStringLiteral("после --format нужно text или json"), io);
                return std::nullopt;
            }
            if (value != QLatin1String("text") && value != QLatin1String("json")) {
                usage(command,
                      QStringLiteral("--format ждёт text или json, а не \"%1\"").arg(value),
                      io);
                return std::nullopt;
            }
            parsed.json = value == QLatin1String("json");
            continue;
        }
        if (allowedFlags.contains(arg)) {
            parsed.flags.append(arg);
            continue;
        }
        usage(command, QStringLiteral("неизвестный параметр \"%1\"").arg(arg), io);
        return std::nullopt;
    }
    if (parsed.quests.isEmpty()) {
        usage(command, QStringLiteral("не указан файл квеста"), io);
        return std::nullopt;
    }
    if (maxQuests > 0 && parsed.quests.size() > maxQuests) {
        usage(command, QStringLiteral("лишний параметр \"%1\"").arg(parsed.quests[maxQuests]), io);
        return std::nullopt;
    }
    return parsed;
}

std::optional<QString>
QuestArguments::readQuest(const QString &command, const QString &path, CliIo &io)
{
    std::optional<Quest> quest = loadQuest(command, path, io);
    if (!quest)
        return std::nullopt;
    return std::move(quest->text);
}

std::optional<QByteArray>
QuestArguments::readQuestFile(const QString &command, const QString &path, CliIo &io)
{
    ReadFailure failure = ReadFailure::None;
    std::optional<QByteArray> bytes = readWholeFile(path, &failure);
    if (failure == ReadFailure::TooLarge)
        io.err(QStringLiteral("tarvel-cli %1: %2").arg(command, tooLargeMessage(path)));
    else if (!bytes)
        io.err(
            QStringLiteral("tarvel-cli %1: не удаётся прочитать файл \"%2\"").arg(command, path));
    return bytes;
}

std::optional<QuestArguments::Quest>
QuestArguments::loadQuest(const QString &command, const QString &path, CliIo &io)
{
    const QFileInfo given(path);
    if (io.wholeGame() || GameFiles::isGameFolder(path)) {
        GameFiles::Reading reading;
        reading.encoding = io.questEncoding();
        reading.detect = io.encodingGiven();
        reading.dialect = io.questDialect();
        QString error;
        std::optional<GameFiles::Game> game
            = GameFiles::load(given.isDir() ? path : given.path(), reading, &error);
        if (!game) {
            io.err(QStringLiteral("tarvel-cli %1: %2").arg(command, error));
            return std::nullopt;
        }
        for (const QString &problem : std::as_const(game->problems))
            io.err(QStringLiteral("tarvel-cli %1: %2").arg(command, problem));
        Quest quest;
        quest.text = game->quest.text();
        quest.encoding = game->encoding;
        quest.dialect = game->dialect;
        quest.files = std::move(game->quest);
        return quest;
    }
    const std::optional<QByteArray> bytes = readQuestFile(command, path, io);
    if (!bytes)
        return std::nullopt;
    const GameFolder game = GameFolder::ofQuest(path);
    for (const QString &problem : game.problems())
        io.err(QStringLiteral("tarvel-cli %1: %2").arg(command, problem));
    Quest quest;
    if (!io.encodingGiven())
        quest.encoding = game.questEncoding(*bytes);
    else
        quest.encoding = io.questEncoding() ? *io.questEncoding() : TextEncoding::detect(*bytes);
    quest.dialect = io.questDialect().value_or(game.dialect().value_or(UrqDialect()));
    quest.text = normalizeLineEnds(quest.encoding.decode(*bytes));
    quest.files.append(path, quest.text);
    return quest;
}
