#pragma once

#include "cli/CliIo.h"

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

    // The quest's text as the editor holds it: decoded in the encoding the file
    // is in (or the one `io` names), every line end CR LF. Says so on stderr and gives nothing when
    // the file cannot be read.
    static std::optional<QString> readQuest(const QString &command, const QString &path, CliIo &io);

    // Takes every `OPTION VALUE` and `OPTION=VALUE` out of `arguments`, up to a
    // "--" after which everything names a file; gives the values in order, or
    // nullopt when the option ends the arguments without its value.
    static std::optional<QStringList> takeOption(QStringList &arguments, const QString &option);

    // Reports bad usage of `command` on stderr; returns the exit code for it.
    static int usage(const QString &command, const QString &message, CliIo &io);
};
