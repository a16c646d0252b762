#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class RecentFiles;

// The recent-file entries mLast(1) to mLast(10) of the "Квест" menu, standing
// between the separators s7 and s17: each shows the full path of its quest, and
// an empty one is hidden.
class RecentFilesMenu : public QObject
{
    Q_OBJECT

public:
    // The entries go into `menu` just above `s17`.
    RecentFilesMenu(RecentFiles &files, QMenu *menu, QAction *s17);

    // Creates the ten entries from the list as it stands and shows s17.
    void createEntries();

private:
    void update();

    RecentFiles &m_files;
    QMenu *m_menu;
    QAction *m_s17;
    QList<QAction *> m_entries;
};
