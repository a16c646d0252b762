#pragma once

#include "player/FrmPlayer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class EditorBuffer;
class QWidget;

// Starts the player window on the editor's current text ("Играть в Tarvel",
// "Играть отсюда") and puts the editor's caret on a line the window names.
class PlayerLauncher : public QObject
{
    Q_OBJECT

public:
    PlayerLauncher(EditorBuffer &buffer, std::function<QString()> questFile, QWidget *mainWindow);

    // The whole quest from its first line.
    void playFromStart();
    // From the location the caret stands in, with empty variables and inventory.
    void playFromCaret();
    // A game of `questText` made again up to where its moves end.
    void replay(const QString &questText, const FrmPlayer::Replay &moves);

    // The window, once a game was started.
    FrmPlayer *window() const;

private:
    FrmPlayer *showWindow();
    void showLine(int sourceLine);

    EditorBuffer &m_buffer;
    std::function<QString()> m_questFile;
    QWidget *m_mainWindow;
    QPointer<FrmPlayer> m_window;
};
