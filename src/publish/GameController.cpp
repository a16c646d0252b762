#include "publish/GameController.h"

#include "core/Dialogs.h"
#include "document/QuestDocument.h"
#include "publish/FrmGameProperties.h"
#include "publish/GameFiles.h"
#include "publish/GameFolder.h"
#include "publish/GamePackage.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kWarningTitle = QStringLiteral("П Р Е Д У П Р Е Ж Д Е Н И Е");
const QString kErrorTitle = QStringLiteral("О Ш И Б К А");

} // namespace

GameController::GameController(QuestDocument &document, Dialogs &dialogs, QWidget *mainWindow)
    : QObject(mainWindow)
    , m_document(document)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
{}

FrmGameProperties *GameController::propertiesWindow() const
{
    return m_window;
}

void GameController::questFileChanged()
{
    if (m_document.curFile() == m_questFile)
        return;
    readGame(true);
}

JoinedQuest GameController::gameText(const QString &editorText) const
{
    const QString questFile = m_document.curFile();
    if (!m_gameFiles.isEmpty()) {
        GameFiles::Reading reading;
        reading.openFile = questFile;
        reading.openText = editorText;
        QString error;
        if (std::optional<GameFiles::Game> game
            = GameFiles::load(QFileInfo(questFile).absolutePath(), reading, &error))
            return std::move(game->quest);
    }
    JoinedQuest single;
    single.append(QFileInfo(questFile).absoluteFilePath(), editorText);
    return single;
}

void GameController::readGame(bool tellProblems)
{
    m_questFile = m_document.curFile();
    const QStringList files
        = m_questFile.isEmpty() ? QStringList() : GameFiles::gameOf(m_questFile);
    if (files != m_gameFiles) {
        m_gameFiles = files;
        Q_EMIT gameFilesChanged();
    }
    UrqDialect dialect;
    QString language;
    if (!m_questFile.isEmpty()) {
        const GameFolder game = GameFolder::ofQuest(m_questFile);
        dialect = game.dialect().value_or(UrqDialect());
        if (game.manifest().manifest)
            language = game.manifest().manifest->language();
        if (tellProblems && game.hasProblems())
            m_dialogs.message(game.problems().join(u'\n'),
                              Dialogs::Buttons::Ok,
                              Dialogs::Icon::Warning,
                              kWarningTitle,
                              Dialogs::Answer::Ok);
    }
    if (dialect != m_dialect) {
        m_dialect = dialect;
        Q_EMIT dialectChanged(m_dialect);
    }
    if (language != m_language) {
        m_language = language;
        Q_EMIT languageChanged(m_language);
    }
}

bool GameController::saveUnsaved(bool askFirst)
{
    if (m_document.curFile().isEmpty())
        return m_document.saveAs() && !m_document.curFile().isEmpty();
    if (!askFirst || !m_document.isChanged())
        return true;
    switch (m_dialogs.message(
        QStringLiteral("В игру попадёт квест, как он записан на диске. Записать сначала "
                       "правки?"),
        Dialogs::Buttons::YesNoCancel,
        Dialogs::Icon::None,
        QStringLiteral("Tarvel"))) {
    case Dialogs::Answer::Yes:
        return m_document.saveQ();
    case Dialogs::Answer::No:
        return true;
    default:
        return false;
    }
}

void GameController::showProperties()
{
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    // The IFID is made from the quest as saved: a quest without a file is saved first.
    if (!saveUnsaved(false))
        return;
    m_propertiesFile = m_document.curFile();
    const GameFolder game = GameFolder::ofQuest(m_propertiesFile);
    GameInfo info = game.info(m_document.encoding());
    // The encoding the editor holds the quest in, unless the manifest names one.
    if (!game.encoding())
        info.encoding = m_document.encoding();
    else if (game.encoding()->kind() == m_document.encoding().kind())
        info.encoding = m_document.encoding();
    if (info.ifid.isEmpty())
        info.ifid = game.questIfid();
    m_window = new FrmGameProperties(info, game.problems() + game.refusals(), m_mainWindow);
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_window, &QDialog::accepted, this, &GameController::writeProperties);
    m_window->open();
}

void GameController::writeProperties()
{
    if (!m_window)
        return;
    const GameInfo info = m_window->info();
    const GameFolder game = GameFolder::ofQuest(m_propertiesFile);
    QString error;
    if (!game.write(info, &error)) {
        m_dialogs.message(error, Dialogs::Buttons::Ok, Dialogs::Icon::Error, kErrorTitle);
        return;
    }
    // Written for the quest the dialog was opened on, even if another is open now.
    if (m_document.curFile() != m_propertiesFile)
        return;
    // The next save writes the quest in the encoding chosen.
    m_document.setEncoding(info.encoding);
    readGame(false);
}

void GameController::buildGame()
{
    if (!saveUnsaved(true))
        return;
    const QString questFile = m_document.curFile();
    const QFileInfo quest(questFile);
    std::optional<QString> chosen
        = m_dialogs.saveFile({QStringLiteral("Собрать игру"),
                              QStringLiteral("Архив zip (*.zip)|*.zip|"),
                              quest.absolutePath(),
                              quest.completeBaseName() + QStringLiteral(".zip")});
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".zip");
    if (!mayOverwrite(m_dialogs, path))
        return;
    GamePackage::Packing packing;
    if (const QStringList refusals = GameFolder::ofQuest(questFile).refusals();
        !refusals.isEmpty()) {
        if (m_dialogs.message(QStringLiteral("Веб-плеер URQ не примет эту игру:\n%1\n\nЗаписать "
                                             "manifest.json и запись iFiction в том виде, какой "
                                             "он принимает, и собрать игру?")
                                  .arg(refusals.join(u'\n')),
                              Dialogs::Buttons::YesNo,
                              Dialogs::Icon::Warning,
                              kWarningTitle)
            != Dialogs::Answer::Yes)
            return;
        packing.fix = true;
    }
    const GamePackage::Result result
        = GamePackage::build(questFile, path, m_document.encoding(), m_dialect, packing);
    if (!result.written) {
        m_dialogs.message(QStringLiteral("Игра не собрана: %1").arg(result.error),
                          Dialogs::Buttons::Ok,
                          Dialogs::Icon::Error,
                          kErrorTitle);
        return;
    }
    QStringList lines{QStringLiteral("Игра собрана в %1 (файлов в архиве: %2).")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(result.entries.size())};
    for (const GameResources::Problem &problem : result.problems)
        lines.append(GamePackage::problemText(problem));
    for (const QString &note : result.notes)
        lines.append(note);
    m_dialogs.message(lines.join(u'\n'),
                      Dialogs::Buttons::Ok,
                      result.problems.isEmpty() ? Dialogs::Icon::Information
                                                : Dialogs::Icon::Warning,
                      result.problems.isEmpty() ? QStringLiteral("Tarvel") : kWarningTitle,
                      Dialogs::Answer::Ok);
}
