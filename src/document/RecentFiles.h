#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class Dialogs;
class DocumentHost;
class QuestDocument;

// The ten quests opened last, newest first, and opening one of them again.
class RecentFiles : public QObject
{
    Q_OBJECT

public:
    static constexpr int Count = 10;

    RecentFiles(QuestDocument &document,
                Dialogs &dialogs,
                DocumentHost &host,
                QObject *parent = nullptr);

    // Entries 1 to 10 in menu order; "" is an empty entry.
    QStringList paths() const { return m_paths; }
    // Takes the entries as read from the settings; missing ones are empty,
    // those past the tenth are dropped.
    void setPaths(const QStringList &paths);

    // A quest was opened through the open dialog or from the command line: it
    // goes to the top. One that is listed already is opened again through its
    // entry, which moves it there. True when it was opened again so, and the
    // panels show it.
    bool registerFile(const QString &path);
    // The user chose entry `entry` (1 to 10): its quest is loaded, after the
    // question about unsaved changes, and moves to the top. A missing file is
    // reported and changes nothing. True when the quest was loaded.
    bool open(int entry);
    // Puts entry `entry` first; the entries above it move down by one.
    void moveToTop(int entry);

Q_SIGNALS:
    // The paths of the entries changed.
    void changed();

private:
    void listChanged();

    QuestDocument &m_document;
    Dialogs &m_dialogs;
    DocumentHost &m_host;
    QStringList m_paths;
};
