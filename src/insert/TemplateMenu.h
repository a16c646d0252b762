#pragma once

#include "insert/Template.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class EditorBuffer;
class InsertionHost;
class KeywordToolBar;
class QAction;
class QMenu;

// The submenu "Шаблон": an entry `mTemp(i)` for each template file, which
// appends the template's block to the quest, adds its buttons to the keyword
// toolbar and is then disabled; after all of them, a help entry `mTHelp(i)` for
// each template that has a help text.
class TemplateMenu : public QObject
{
    Q_OBJECT

public:
    // Fills `menu` with the design-time entries "шаблон" (disabled) and the
    // hidden "помошь по шаблону".
    TemplateMenu(QMenu *menu,
                 KeywordToolBar &toolBar,
                 EditorBuffer &buffer,
                 InsertionHost &host,
                 QObject *parent = nullptr);

    // Start-up: one entry for each template file of `folders`, read in that
    // order (see TemplateLibrary). Runs once.
    void build(const QStringList &folders);
    void build(const QString &folder) { build(QStringList{folder}); }

    // Template entry `index` chosen: appends, adds, disables, refreshes the panels.
    void insert(int index);
    // Help entry `index` chosen: the help text in the information window.
    void showHelp(int index);
    // A new quest began: when templates added toolbar entries, removes them and
    // enables every template entry again; otherwise changes nothing.
    void resetAdditions();

    QAction *templateEntry(int index) const { return m_entries.value(index); }
    QAction *helpEntry(int index) const { return m_helpEntries.value(index); }

private:
    QAction *addEntry(int index);
    QAction *addHelpEntry(int index);

    QMenu *m_menu;
    KeywordToolBar &m_toolBar;
    EditorBuffer &m_buffer;
    InsertionHost &m_host;
    // By index; an empty file leaves a gap.
    QMap<int, QAction *> m_entries;
    QMap<int, QAction *> m_helpEntries;
    QMap<int, Template> m_templates;
    bool m_built = false;
};
