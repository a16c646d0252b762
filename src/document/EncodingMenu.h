#pragma once

#include <QObject>

class QAction;
class QMenu;
class QuestDocument;

// "Кодировка" in the "Вид" menu: "Windows-1251" or "UTF-8" for the next save
// of the quest. The entry of the document's encoding carries the check mark;
// for a UTF-16 quest neither does.
class EncodingMenu : public QObject
{
    Q_OBJECT

public:
    // Adds the submenu "mEncoding" to `view`.
    EncodingMenu(QuestDocument &document, QMenu *view);

private:
    void showEncoding();

    QuestDocument &m_document;
    QAction *m_cp1251;
    QAction *m_utf8;
};
