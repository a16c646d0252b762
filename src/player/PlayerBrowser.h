#pragma once

#include "core/QuestFolder.h"

#include <QTextBrowser>

// The player's screen: shows the quest's HTML and loads the pictures it names
// from the quest's own folder only; nothing else is ever fetched.
class PlayerBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit PlayerBrowser(QWidget *parent = nullptr);

    void setQuestFolder(const QuestFolder &folder) { m_folder = folder; }
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QuestFolder m_folder;
};
