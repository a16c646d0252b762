/*
 * Fills a menu with templates and, on a click, appends the template's main block to the text and
 * its buttons to the toolbar. One index ties a template to its entry and its help entry; it comes
 * from the library and may have gaps, so lookups go by key. An inserted template's entry stays
 * disabled until resetAdditions() enables it again.
 */
#include "insert/TemplateMenu.h"

#include "core/EditorBuffer.h"
#include "insert/EditorAppend.h"
#include "insert/InsertionHost.h"
#include "insert/KeywordToolBar.h"
#include "insert/TemplateLibrary.h"

#include <QMenu>

TemplateMenu::TemplateMenu(QMenu *menu,
                           KeywordToolBar &toolBar,
                           EditorBuffer &buffer,
                           InsertionHost &host,
                           QObject *parent)
    : QObject(parent)
    , m_menu(menu)
    , m_toolBar(toolBar)
    , m_buffer(buffer)
    , m_host(host)
{
    // Index 0 exists before any file is read. build() reuses both entries if file 0 yields a
    // template; otherwise they stay as set here.
    QAction *first = addEntry(0);
    first->setText(QStringLiteral("шаблон"));
    first->setEnabled(false);
    QAction *firstHelp = addHelpEntry(0);
    firstHelp->setText(QStringLiteral("помошь по шаблону"));
    firstHelp->setVisible(false);
}

QAction *TemplateMenu::addEntry(int index)
{
    // A reference into the map: a missing index gets a null slot, which the assignment below
    // fills. Calling this again for an index returns the same action.
    QAction *&action = m_entries[index];
    if (!action) {
        action = new QAction(m_menu);
        action->setObjectName(QStringLiteral("mTemp(%1)").arg(index));
        // Template entries come before every help entry.
        m_menu->insertAction(m_helpEntries.value(0), action);
        connect(action, &QAction::triggered, this, [this, index] { insert(index); });
    }
    return action;
}

QAction *TemplateMenu::addHelpEntry(int index)
{
    QAction *&action = m_helpEntries[index];
    if (!action) {
        action = new QAction(m_menu);
        action->setObjectName(QStringLiteral("mTHelp(%1)").arg(index));
        m_menu->addAction(action);
        connect(action, &QAction::triggered, this, [this, index] { showHelp(index); });
    }
    return action;
}

void TemplateMenu::build(const QStringList &folders)
{
    if (m_built)
        return;
    // Set before reading, so a later call does nothing even if no template was found.
    m_built = true;
    for (const TemplateLibrary::Entry &file : TemplateLibrary::read(folders)) {
        const int i = file.index;
        m_templates.insert(i, file.tmpl);
        QAction *entry = addEntry(i);
        entry->setText(TemplateLibrary::caption(file.tmpl, i));
        entry->setEnabled(true);
        entry->setVisible(true);
        // Templates without help text get no help entry.
        if (!file.tmpl.help().isEmpty()) {
            QAction *help = addHelpEntry(i);
            help->setText(TemplateLibrary::helpCaption(entry->text()));
            help->setVisible(true);
            help->setEnabled(true);
        }
    }
}

void TemplateMenu::insert(int index)
{
    // Index 0 may stand for no template.
    const auto it = m_templates.constFind(index);
    if (it == m_templates.cend())
        return;
    const Template &tmpl = *it;
    if (!tmpl.mainBlock().isEmpty()) {
        appendToEnd(m_buffer, QStringLiteral("\r\n") + tmpl.mainBlock());
        // As when the whole text is set anew, the caret goes to the start.
        m_buffer.setSelStart(0);
    }
    for (const TemplateButton &button : tmpl.buttons())
        m_toolBar.appendEntry(button.caption, button.tag());
    // Keeps the same template from being inserted twice in a row.
    m_entries.value(index)->setEnabled(false);
    m_host.refreshLabelPanel();
    m_host.refreshInventoryPanelIfShown();
}

void TemplateMenu::showHelp(int index)
{
    const auto it = m_templates.constFind(index);
    if (it == m_templates.cend())
        return;
    m_host.showInformation(m_helpEntries.value(index)->text(), it->help());
}

// When removeTemplateEntries() returns false, no entry is enabled.
void TemplateMenu::resetAdditions()
{
    if (!m_toolBar.removeTemplateEntries())
        return;
    // Only entries that hold a template: "шаблон" stands for none.
    for (auto it = m_templates.cbegin(); it != m_templates.cend(); ++it)
        m_entries.value(it.key())->setEnabled(true);
}
