#pragma once

#include <QString>

class EditorBuffer;
class QAction;
class QMenu;

// Pop-up menu items that write their own caption into the quest text. An item's
// caption is the text it inserts; "&" in it shows as itself, not as a mnemonic,
// and a tab as a space, not as the start of a shortcut column.

// The item named `name` in `menu`; the program fails loudly when it is missing.
QAction *menuItem(const QMenu *menu, const char *name);

// Rewrites an item's caption.
void setInsertCaption(QAction *item, const QString &caption);
// The text an item inserts: its caption as last written.
QString insertCaption(const QAction *item);

// Gives the editor the focus and writes the item's caption over its selection
// (at the caret when nothing is selected); the caret ends behind it.
void insertCaptionAtCaret(EditorBuffer &buffer, const QAction *item);
