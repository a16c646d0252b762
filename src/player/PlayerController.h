#pragma once

#include "player/FrmPlayer.h"
#include "urq/JoinedQuest.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Dialogs;
class EditorBuffer;
class QWidget;

// Starts the player window on the editor's current text ("Играть в Tarvel",
// "Играть отсюда", with the state the author last set) and puts the editor's caret on a line the
// window names.
class PlayerController : public QObject
{
    Q_OBJECT

public:
    PlayerController(EditorBuffer &buffer, std::function<QString()> questFile, QWidget *mainWindow);

    // The whole quest from its first line.
    void playFromStart();
    // From the location the caret stands in, with empty variables and
    // inventory; once the author has set a state in a game of this quest, a
    // dialog offers that state to start with (kept per quest in tarvel.conf).
    void playFromCaret();
    // The state the author last set in a game of the quest ("NAME = VALUE").
    QStringList rememberedState() const;
    // A game of `questText` made again up to where its moves end.
    void replay(const QString &questText, const FrmPlayer::Replay &moves);

    // The window, once a game was started.
    FrmPlayer *window() const;

    // The boxes and file dialogs the window asks through (saved games, walks).
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }
    // tarvel.conf, where the window keeps its own settings.
    void setSettingsFile(std::function<QString()> path) { m_settingsFile = std::move(path); }
    // The whole game the editor's text is one file of: the files of a game of
    // several joined in the web player's order, the editor's text in place of
    // its file. Without it (or for a quest of one file) the text alone.
    void setGameText(std::function<JoinedQuest(const QString &editorText)> game)
    {
        m_gameText = std::move(game);
    }
    JoinedQuest gameText(const QString &editorText) const;
    QString questFile() const { return m_questFile(); }
    // The editor's line a line of the game played stands for; 0 when it is in
    // another file of the game.
    static int editorLine(const JoinedQuest &game, const QString &questFile, int gameLine);

    // The name of the quest file's encoding, as saved games note it.
    void setEncodingName(std::function<QString()> name) { m_encodingName = std::move(name); }

private:
    FrmPlayer *showWindow();
    void rememberState(const QStringList &state) const;
    void rememberSet(const QString &name, const QString &value) const;
    QString stateKey() const;
    void showLine(int sourceLine);

    EditorBuffer &m_buffer;
    std::function<QString()> m_questFile;
    QWidget *m_mainWindow;
    QPointer<FrmPlayer> m_window;
    Dialogs *m_dialogs = nullptr;
    std::function<QString()> m_encodingName;
    std::function<QString()> m_settingsFile;
    std::function<JoinedQuest(const QString &)> m_gameText;
    JoinedQuest m_game; // what the window plays
};
