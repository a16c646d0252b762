#include "player/PlayerController.h"
#include "core/ScreenPlace.h"

#include "core/EditorBuffer.h"
#include "core/Text.h"
#include "player/FrmPlayer.h"
#include "player/StartStateDialog.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <QWidget>

#include <algorithm>

PlayerController::PlayerController(EditorBuffer &buffer,
                                   std::function<QString()> questFile,
                                   QWidget *mainWindow)
    : QObject(mainWindow)
    , m_buffer(buffer)
    , m_questFile(std::move(questFile))
    , m_mainWindow(mainWindow)
{}

FrmPlayer *PlayerController::window() const
{
    return m_window;
}

FrmPlayer *PlayerController::showWindow()
{
    if (!m_window) {
        m_window = new FrmPlayer(m_mainWindow);
        connect(m_window, &FrmPlayer::lineRequested, this, &PlayerController::showLine);
        connect(m_window, &FrmPlayer::stateSet, this, &PlayerController::rememberSet);
        if (m_settingsFile)
            m_window->setSettingsFile(m_settingsFile());
        // First shown over the middle of the editor; later where the user left it.
        ScreenPlace::centreOver(m_window, m_mainWindow);
    }
    m_window->setDialogs(m_dialogs);
    m_window->setQuestEncoding(m_encodingName ? m_encodingName() : QString());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window;
}

JoinedQuest PlayerController::gameText(const QString &editorText) const
{
    if (m_gameText)
        return m_gameText(editorText);
    JoinedQuest single;
    single.append(m_questFile(), editorText);
    return single;
}

int PlayerController::editorLine(const JoinedQuest &game, const QString &questFile, int gameLine)
{
    if (!game.isSeveral())
        return gameLine;
    const JoinedQuest::Place place = game.place(gameLine);
    return QFileInfo(place.file) == QFileInfo(questFile) ? place.line : 0;
}

void PlayerController::playFromStart()
{
    m_game = gameText(m_buffer.text());
    FrmPlayer *window = showWindow();
    window->play(m_game.text(), m_questFile());
}

void PlayerController::playFromCaret()
{
    // The caret's line: one more than the line breaks before it.
    const int caretLine
        = int(m_buffer.textRange(0, m_buffer.selStart()).count(QLatin1String("\r\n"))) + 1;
    QStringList state = rememberedState();
    if (!state.isEmpty()) {
        StartStateDialog dialog(state, m_window ? static_cast<QWidget *>(m_window) : m_mainWindow);
        const std::optional<QStringList> chosen = dialog.ask();
        if (!chosen)
            return;
        state = *chosen;
        if (!state.isEmpty())
            rememberState(state);
    }
    m_game = gameText(m_buffer.text());
    const int gameLine
        = m_game.isSeveral()
              ? m_game.joinedLine(QFileInfo(m_questFile()).absoluteFilePath(), caretLine)
              : caretLine;
    FrmPlayer *window = showWindow();
    window->play(m_game.text(), m_questFile(), gameLine > 0 ? gameLine : caretLine, state);
}

QString PlayerController::stateKey() const
{
    // The quest's path as one key of the file ("-" for a quest never saved).
    const QString file = m_questFile();
    return QStringLiteral("PlayHere/")
           + (file.isEmpty() ? QStringLiteral("-")
                             : QString::fromLatin1(QUrl::toPercentEncoding(file)));
}

QStringList PlayerController::rememberedState() const
{
    if (!m_settingsFile)
        return {};
    return QSettings(m_settingsFile(), QSettings::IniFormat).value(stateKey()).toStringList();
}

void PlayerController::rememberState(const QStringList &state) const
{
    if (!m_settingsFile)
        return;
    QSettings(m_settingsFile(), QSettings::IniFormat).setValue(stateKey(), state);
}

void PlayerController::rememberSet(const QString &name, const QString &value) const
{
    // A name set again takes its new value in its old place.
    QStringList state = rememberedState();
    const QString assignment = name + QStringLiteral(" = ") + value;
    auto same = [&name](const QString &line) {
        return line.section(u'=', 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0;
    };
    const auto it = std::find_if(state.begin(), state.end(), same);
    if (it != state.end())
        *it = assignment;
    else
        state.append(assignment);
    rememberState(state);
}

void PlayerController::replay(const QString &questText, const FrmPlayer::Replay &moves)
{
    // Lines of the game replayed are named as in the game the editor holds now.
    m_game = gameText(m_buffer.text());
    FrmPlayer *window = showWindow();
    window->replay(questText, m_questFile(), moves);
}

void PlayerController::showLine(int gameLine)
{
    // A line of another file of the game is not the editor's to show.
    const int sourceLine = editorLine(m_game, m_questFile(), gameLine);
    if (sourceLine < 1)
        return;
    // A line past the end stands for the last one.
    const QList<qsizetype> starts = lineStarts(m_buffer.text());
    m_buffer.setSelStart(int(starts[std::min<qsizetype>(sourceLine, starts.size()) - 1]));
    if (m_mainWindow) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    m_buffer.setFocus();
}
