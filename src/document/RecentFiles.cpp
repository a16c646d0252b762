/*
 * Keeps a fixed-length list of quest paths, newest first, and reopens a quest from it through the
 * document. Registering a listed path goes through open(), which loads the quest and then moves
 * its entry up; an unlisted path pushes out the last entry. Both changes of order end in
 * listChanged(), which announces and saves them.
 */
#include "document/RecentFiles.h"

#include "core/Dialogs.h"
#include "core/TextFile.h"
#include "document/DocumentHost.h"
#include "document/QuestDocument.h"

RecentFiles::RecentFiles(QuestDocument &document,
                         Dialogs &dialogs,
                         DocumentHost &host,
                         QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_dialogs(dialogs)
    , m_host(host)
    , m_paths(Count, QString())
{}

void RecentFiles::setPaths(const QStringList &paths)
{
    QStringList entries = paths.mid(0, Count);
    // Padding keeps the list at exactly Count entries, so at(entry - 1) is valid for 1 to Count:
    // three paths gain seven empty ones.
    while (entries.size() < Count)
        entries.append(QString());
    if (entries == m_paths)
        return;
    m_paths = entries;
    Q_EMIT changed();
}

bool RecentFiles::registerFile(const QString &path)
{
    // An empty entry is no file: nothing to register, nothing to open again.
    if (path.isEmpty())
        return false;
    bool found = false;
    bool opened = false;
    // Opening entry 4 shifts entries 1 to 3 down to 2 to 4, and the loop goes on at 5, so the
    // moved entry is not met again.
    for (int entry = 1; entry <= Count; ++entry) {
        // Compared exactly: two spellings of one path are two entries.
        if (m_paths.at(entry - 1) == path) {
            opened = open(entry);
            found = true;
        }
    }
    if (found)
        return opened;
    m_paths.removeLast();
    m_paths.prepend(path);
    listChanged();
    return false;
}

bool RecentFiles::open(int entry)
{
    if (entry < 1 || entry > Count)
        return false;
    const QString path = m_paths.at(entry - 1);
    if (!FileExists(path)) {
        m_dialogs.message(QStringLiteral("Файл по адресу '") + path
                              + QStringLiteral("' перемещен, переименован или не существует! Вы "
                                               "недавно диск форматировали?"),
                          Dialogs::Buttons::Ok,
                          Dialogs::Icon::Error,
                          QStringLiteral("О Ш И Б К А"));
        return false;
    }
    // A cancelled question or failed load leaves the order as it was.
    if (!m_document.confirmDiscardChanges() || !m_document.load(path))
        return false;
    m_host.clearPanels();
    m_host.resetTemplateAdditions();
    m_host.refreshPanels();
    // The first entry is in place already, so nothing is announced or saved.
    if (entry != 1)
        moveToTop(entry);
    return true;
}

void RecentFiles::moveToTop(int entry)
{
    if (entry < 1 || entry > Count)
        return;
    m_paths.move(entry - 1, 0);
    listChanged();
}

void RecentFiles::listChanged()
{
    Q_EMIT changed();
    m_host.saveSettings();
}
