#include "document/RecentFilesMenu.h"

#include "core/MenuText.h"
#include "document/RecentFiles.h"

#include <QAction>
#include <QMenu>

RecentFilesMenu::RecentFilesMenu(RecentFiles &files, QMenu *menu, QAction *s17)
    : QObject(menu)
    , m_files(files)
    , m_menu(menu)
    , m_s17(s17)
{}

void RecentFilesMenu::createEntries()
{
    if (!m_entries.isEmpty())
        return;
    for (int entry = 1; entry <= RecentFiles::Count; ++entry) {
        auto *action = new QAction(m_menu);
        action->setObjectName(QStringLiteral("mLast(%1)").arg(entry));
        m_menu->insertAction(m_s17, action);
        connect(action, &QAction::triggered, &m_files, [this, entry] { m_files.open(entry); });
        m_entries.append(action);
    }
    // With no entry shown, s7 and s17 stand one above the other, both drawn.
    m_menu->setSeparatorsCollapsible(false);
    connect(&m_files, &RecentFiles::changed, this, &RecentFilesMenu::update);
    update();
}

void RecentFilesMenu::update()
{
    const QStringList paths = m_files.paths();
    for (int i = 0; i < m_entries.size(); ++i) {
        // A path is shown as written: "&" would otherwise underline the next
        // letter, and a tab would start a shortcut column.
        m_entries[i]->setText(literalMenuText(paths.at(i)));
        m_entries[i]->setVisible(!paths.at(i).isEmpty());
    }
    m_s17->setVisible(true);
}
