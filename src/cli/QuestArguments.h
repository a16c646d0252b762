#pragma once

#include "cli/CliIo.h"
#include "core/TextEncoding.h"
#include "urq/JoinedQuest.h"
#include "urq/UrqDialect.h"

#include <QString>
#include <QStringList>

#include <optional>

// The arguments of the tool's commands that read quests: quest files, flags
// (`--sort`) and `--format text|json` (also `--format=json`); and reading a
// quest the way the editor opens it.
struct QuestArguments
{
    QStringList quests;
    QStringList flags;
    bool json = false;

    // Parses `arguments` of `command`; says what is wrong on stderr and gives
    // nothing on bad usage. `allowedFlags` are the flags the command takes;
    // `withFormat` whether it takes --format; `maxQuests` 0 for any number.
    static std::optional<QuestArguments> parse(const QString &command,
                                               const QStringList &arguments,
                                               const QStringList &allowedFlags,
                                               bool withFormat,
                                               int maxQuests,
                                               CliIo &io);

    // A quest read for a command: its text as the editor holds it (every line
    // end CR LF), the encoding it was read in and the dialect its game starts in.
    struct Quest
    {
        QString text;
        TextEncoding encoding;
        UrqDialect dialect;
        // Where each line of `text` comes from: the one file, or each file of
        // a game of several.
        JoinedQuest files;
    };
    // Reads a quest the way its game folder says: in the encoding and dialect
    // its `manifest.json` names, unless --encoding or --mode named others; else
    // in the encoding the file shows, from dosurq. A manifest that cannot be
    // read is named on stderr and left out. Says so on stderr and gives nothing
    // when the quest file cannot be read. A folder, or a quest file with
    // --game, is read as the game of all its quest files (GameFiles::load).
    static std::optional<Quest> loadQuest(const QString &command, const QString &path, CliIo &io);
    // The bytes of a quest file; says why on stderr and gives nothing when it
    // cannot be read.
    static std::optional<QByteArray>
    readQuestFile(const QString &command, const QString &path, CliIo &io);
    // The text alone.
    static std::optional<QString> readQuest(const QString &command, const QString &path, CliIo &io);

    // Reports bad usage of `command` on stderr; returns the exit code for it.
    static int usage(const QString &command, const QString &message, CliIo &io);
};
