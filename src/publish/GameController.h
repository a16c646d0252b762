#pragma once

#include "urq/JoinedQuest.h"
#include "urq/UrqDialect.h"

#include <QStringList>

#include <QObject>
#include <QPointer>
#include <QString>

class Dialogs;
class FrmGameProperties;
class QuestDocument;
class QWidget;

// The quest as a published game in the editor: the dialect its game folder's
// manifest names (what the status line, the player and the checker start
// in), "Квест" -> "Свойства игры..." and "Квест" -> "Собрать игру...".
class GameController : public QObject
{
    Q_OBJECT

public:
    GameController(QuestDocument &document, Dialogs &dialogs, QWidget *mainWindow);

    // dosurq for a quest without a file or without a readable manifest.
    UrqDialect dialect() const { return m_dialect; }
    // The language the manifest names ("ru", "en"...); "" when it names none.
    QString language() const { return m_language; }

    // The quest files of the game the open quest is one file of, in the web
    // player's order, when its folder is a game of several (GameFiles::gameOf);
    // empty otherwise.
    QStringList gameFiles() const { return m_gameFiles; }
    // The whole game as the player plays it: the files of a game of several
    // joined, `editorText` in place of the open quest's file; else the text
    // alone.
    JoinedQuest gameText(const QString &editorText) const;

    // Reads the game folder again when the quest is now another file; a
    // manifest or record there that cannot be read is named in a message.
    void questFileChanged();

    // "Свойства игры...": saves a quest that has no file yet, then shows the
    // dialog, naming what the web player would refuse; its OK writes
    // manifest.json and <IFID>.iFiction beside the quest.
    void showProperties();
    // "Собрать игру...": asks where to write the zip and builds it from the
    // quest as saved (a game of several files whole); what is missing is told
    // in a message. A game the web player would refuse is built only after
    // the files are put right, when the author agrees.
    void buildGame();

    // The dialog while it is open.
    FrmGameProperties *propertiesWindow() const;

Q_SIGNALS:
    void dialectChanged(UrqDialect dialect);
    void gameFilesChanged();
    void languageChanged(const QString &language);

private:
    void readGame(bool tellProblems);
    void writeProperties();
    bool saveUnsaved(bool askFirst);

    QuestDocument &m_document;
    Dialogs &m_dialogs;
    QWidget *m_mainWindow;
    QString m_questFile;      // the file the game was last read for
    QString m_propertiesFile; // the quest the open dialog is about
    UrqDialect m_dialect;
    QStringList m_gameFiles;
    QString m_language;
    QPointer<FrmGameProperties> m_window;
};
