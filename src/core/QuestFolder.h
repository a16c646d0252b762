#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The folder a quest file lies in, as the only place the player may read from:
// a picture or sound the quest names is found there, and a name that leads out
// of it (an absolute path, "..", a link pointing elsewhere, a URL) is refused.
class QuestFolder
{
public:
    // "" for a quest that has no file yet: nothing can be read then.
    explicit QuestFolder(const QString &folder = QString());

    // The folder of a quest file; "" when the quest has no file.
    static QuestFolder ofQuest(const QString &questFile);

    bool isValid() const { return !m_canonical.isEmpty(); }

    // The existing file a quest names (with "/" or "\" between folders), when it
    // lies inside the folder; nullopt otherwise.
    std::optional<QString> resolve(const QString &name) const;

    // The bytes of the regular file a quest names inside the folder, when it
    // holds at most `maxBytes`; nullopt for anything else. Never blocks: a pipe
    // or a device is refused before a byte is read.
    std::optional<QByteArray> read(const QString &name, qint64 maxBytes) const;

private:
    QString m_canonical;
};
