#pragma once

#include "core/Cp1251.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The real quests shipped beside the project (TARVEL_QUESTS_DIR), as tests and
// benchmarks read them.

// Why the real quests cannot be read, or "" when they can: a clone of the
// project alone has no ../shared beside it. Tests that need them skip with it.
inline QString realQuestsMissing()
{
    const QString folder = QStringLiteral(TARVEL_QUESTS_DIR);
    if (QDir(folder).exists())
        return QString();
    return QStringLiteral("the real quests are missing: there is no folder %1 "
                          "(../shared beside the project)")
        .arg(folder);
}

// Whether the run must have the real quests: the folder of the shared fixtures
// was named explicitly (TARVEL_SHARED_DIR), so its absence is a fault of the
// run, not a reason to skip.
inline bool realQuestsRequired()
{
#ifdef TARVEL_SHARED_REQUIRED
    return true;
#else
    return false;
#endif
}

// Skips the GoogleTest test when `missing` names why the shared fixtures
// cannot be read, or fails it when they are required.
#define TARVEL_GTEST_NEEDS_SHARED(missing)                                                         \
    if (const QString why = (missing); !why.isEmpty()) {                                           \
        if (realQuestsRequired())                                                                  \
            FAIL() << why.toStdString();                                                           \
        GTEST_SKIP() << why.toStdString();                                                         \
    }

// The same for a Qt Test function.
#define TARVEL_QTEST_NEEDS_SHARED(missing)                                                         \
    if (const QString why = (missing); !why.isEmpty()) {                                           \
        if (realQuestsRequired())                                                                  \
            QFAIL(qPrintable(why));                                                                \
        QSKIP(qPrintable(why));                                                                    \
    }

// The path of the real quest `fileName`.
inline QString realQuestPath(const QString &fileName)
{
    return QStringLiteral(TARVEL_QUESTS_DIR "/") + fileName;
}

// The file names of every real quest, in order of name.
inline QStringList realQuestFiles()
{
    return QDir(QStringLiteral(TARVEL_QUESTS_DIR))
        .entryList({QStringLiteral("*.qst")}, QDir::Files, QDir::Name);
}

// The file name of the largest real quest, or "" when they are missing.
inline QString largestRealQuestFile()
{
    QString largest;
    qint64 most = -1;
    for (const QString &name : realQuestFiles()) {
        const qint64 size = QFileInfo(realQuestPath(name)).size();
        if (size > most) {
            most = size;
            largest = name;
        }
    }
    return largest;
}

enum class QuestLineEnds {
    CrLf,     // every line end made CR LF, as the editor holds the text
    AsInFile, // the file's own line ends
};

// The text of the real quest `fileName`, decoded from Windows-1251. A file that
// cannot be read stops the program with a message.
inline QString realQuestText(const QString &fileName, QuestLineEnds ends = QuestLineEnds::CrLf)
{
    const QString path = realQuestPath(fileName);
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        qFatal("cannot read the quest %s", qPrintable(path));
    const QString text = Cp1251::decode(*bytes);
    return ends == QuestLineEnds::CrLf ? normalizeLineEnds(text) : text;
}

// The text of the largest real quest as the editor holds it, read once; ""
// when the real quests are missing.
inline const QString &largestRealQuestText()
{
    static const QString text = [] {
        const QString largest = largestRealQuestFile();
        return largest.isEmpty() ? QString() : realQuestText(largest);
    }();
    return text;
}
