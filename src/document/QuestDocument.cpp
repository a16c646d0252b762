#include "document/QuestDocument.h"

#include "core/CommonDialog.h"
#include "core/Dialogs.h"
#include "core/EditorBuffer.h"
#include "core/TextFile.h"
#include "document/DocumentHost.h"
#include "publish/GameFolder.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {
// The program's arguments joined by single spaces name the quest to open.
QString commandLinePath(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' '));
}

const QString kAskSave = QStringLiteral("Текст, вроде, изменялся... Может все же сохранить его?");
const QString kWarningTitle = QStringLiteral("П Р Е Д У П Р Е Ж Д Е Н И Е");
const QString kErrorTitle = QStringLiteral("О Ш И Б К А");

// A name typed without an extension gets ".qst".
QString withQuestExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name.contains(u'.'))
        return path;
    return path + QStringLiteral(".qst");
}

// What a failed write says: why, and what it left on disk.
QString
writeFailureText(const QString &path, bool existed, WriteFailure failure, const QString &cause)
{
    QString text = QStringLiteral("Не удалось записать файл ") + path;
    if (!cause.isEmpty())
        text += QStringLiteral(": ") + cause;
    if (failure == WriteFailure::OldFileDamaged)
        text += QStringLiteral(". Запись оборвалась, и прежний текст в файле испорчен. Текст в "
                               "редакторе цел.");
    else if (existed)
        text += QStringLiteral(". Текст не сохранен; файл на диске остался прежним.");
    else
        text += QStringLiteral(". Текст не сохранен.");
    return text + QStringLiteral("\r\nЗаписать текст в другой файл (\"Записать как...\")?");
}
} // namespace

QuestDocument::QuestDocument(EditorBuffer &buffer,
                             CommonDialog &dlgCD,
                             Dialogs &dialogs,
                             DocumentHost &host,
                             const QString &programDir,
                             QObject *parent)
    : QObject(parent)
    , m_buffer(buffer)
    , m_dlgCD(dlgCD)
    , m_dialogs(dialogs)
    , m_host(host)
    , m_programDir(programDir)
{}

QString QuestDocument::title() const
{
    if (m_changed)
        return QStringLiteral("Tarvel [") + m_curFile + QStringLiteral("*]");
    if (m_bound)
        return QStringLiteral("Tarvel [") + m_curFile + QLatin1Char(']');
    return QStringLiteral("Tarvel");
}

void QuestDocument::setTitleState(bool bound, bool changed)
{
    m_bound = bound;
    const bool changeTurned = changed != m_changed;
    m_changed = changed;
    if (changeTurned)
        Q_EMIT changedStateChanged(changed);
    // Compared with what was last announced: `curFile` may have changed since.
    const QString now = title();
    if (now != m_shownTitle) {
        m_shownTitle = now;
        Q_EMIT titleChanged(now);
    }
}

void QuestDocument::markChanged()
{
    if (!m_changed)
        setTitleState(m_bound, true);
}

void QuestDocument::setEncoding(TextEncoding encoding)
{
    if (encoding == m_encoding)
        return;
    adoptEncoding(encoding);
    markChanged();
}

void QuestDocument::adoptEncoding(TextEncoding encoding)
{
    if (encoding == m_encoding)
        return;
    m_encoding = encoding;
    Q_EMIT encodingChanged(encoding);
}

std::optional<QByteArray> QuestDocument::readQuestFile(const QString &path,
                                                       TextEncoding &encoding) const
{
    ReadFailure failure = ReadFailure::None;
    auto bytes = readWholeFile(path, &failure);
    if (failure == ReadFailure::TooLarge)
        m_dialogs.message(
            tooLargeMessage(path), Dialogs::Buttons::Ok, Dialogs::Icon::Error, kErrorTitle);
    if (bytes)
        encoding = questEncoding(path, *bytes);
    return bytes;
}

TextEncoding QuestDocument::questEncoding(const QString &path, QByteArrayView bytes)
{
    // In the encoding the game folder's manifest names, if it names one.
    return GameFolder::ofQuest(path).questEncoding(bytes);
}

bool QuestDocument::readQuest(const QString &path, QString &text, TextEncoding &encoding) const
{
    const auto bytes = readQuestFile(path, encoding);
    if (!bytes)
        return false;
    // Quests come with CR LF, bare LF or bare CR line ends; the buffer turns each
    // into CR LF as it takes the text.
    text = encoding.decode(*bytes);
    return true;
}

auto QuestDocument::rememberShownWhileOpening()
{
    m_rememberingShown = true;
    return qScopeGuard([this] {
        m_rememberingShown = false;
        m_lastShown.reset();
    });
}

void QuestDocument::showRead(const QByteArray &bytes, TextEncoding encoding)
{
    // The same bytes this open has shown already, and nothing typed since:
    // the editor holds their text, and it is not decoded a second time.
    const bool shownAlready = m_lastShown && !m_changed && m_lastShown->encoding == encoding
                              && m_lastShown->bytes == bytes;
    showLoaded(encoding, [&] {
        if (shownAlready)
            m_buffer.reloadHeldText();
        else
            setLoadedText(encoding.decode(bytes));
    });
    if (m_rememberingShown)
        m_lastShown = ShownFile{bytes, encoding};
}

void QuestDocument::showLoaded(QString text, TextEncoding encoding)
{
    showLoaded(encoding, [&] { setLoadedText(std::move(text)); });
}

void QuestDocument::showLoaded(TextEncoding encoding, const std::function<void()> &fillBuffer)
{
    m_host.switchKeyboardToRussian();
    // Known before the text arrives, so the status line it updates names it.
    adoptEncoding(encoding);
    fillBuffer();
    m_diskStamp = FileStamp::of(m_curFile);
    m_toldMissing = false;
    setTitleState(true, false);
}

void QuestDocument::setLoadedText(QString text)
{
    // A quest read again while unchanged keeps the editor's document.
    if (m_changed)
        m_buffer.setText(std::move(text));
    else
        m_buffer.reloadText(std::move(text));
}

bool QuestDocument::load(const QString &path)
{
    TextEncoding encoding;
    if (!m_host.confirmOpen(path))
        return false;
    const auto bytes = readQuestFile(path, encoding);
    if (!bytes)
        return false;
    // Bound to the file itself, not to a name that means another file once the
    // working folder changes.
    m_curFile = QFileInfo(path).absoluteFilePath();
    showRead(*bytes, encoding);
    return true;
}

bool QuestDocument::confirmDiscardChanges()
{
    // An empty document without a file holds nothing to lose.
    if (!m_changed || (m_curFile.isEmpty() && m_buffer.length() == 0))
        return true;
    switch (m_dialogs.message(
        kAskSave, Dialogs::Buttons::YesNoCancel, Dialogs::Icon::None, QStringLiteral("Tarvel"))) {
    case Dialogs::Answer::Yes:
        return save(m_curFile);
    case Dialogs::Answer::No:
        Q_EMIT changesDiscarded();
        return true;
    default:
        return false;
    }
}

void QuestDocument::newDocument()
{
    if (!confirmDiscardChanges())
        return;
    m_curFile.clear();
    m_diskStamp = {};
    adoptEncoding(TextEncoding());
    setTitleState(true, false);
    m_host.clearPanels();
    // Emptying a text is a change, and marks the title.
    if (m_buffer.length() > 0)
        m_buffer.setText(QString());
    m_host.resetTemplateAdditions();
}

void QuestDocument::open()
{
    if (!confirmDiscardChanges())
        return;
    m_dlgCD.DialogTitle = QStringLiteral("Открытие файла");
    m_dlgCD.Filter = QuestFilter;
    const QString folder = m_host.questFolder();
    m_dlgCD.InitDir = folder.isEmpty() ? m_programDir : folder;
    const auto rememberingShown = rememberShownWhileOpening();
    TextEncoding encoding;
    std::optional<QByteArray> bytes;
    if (m_dlgCD.ShowOpen() && FileExists(m_dlgCD.FileName) && m_host.confirmOpen(m_dlgCD.FileName)
        && (bytes = readQuestFile(m_dlgCD.FileName, encoding))) {
        m_curFile = m_dlgCD.FileName;
        // The chosen path cut before the first occurrence of the file's own name.
        const qsizetype cut = m_curFile.indexOf(m_dlgCD.FileTitle);
        m_host.setQuestFolder(cut >= 0 ? m_curFile.left(cut) : m_curFile);
        m_host.saveSettings();
        showRead(*bytes, encoding);
        // Opened again through its entry, the quest is shown with its panels
        // scanned already.
        if (m_host.registerRecentFile(m_curFile))
            return;
    }
    // Whatever came of it: the panels are scanned anew.
    m_host.clearPanels();
    m_host.resetTemplateAdditions();
    m_host.refreshPanels();
}

bool QuestDocument::save(const QString &name)
{
    const QString previousFile = m_curFile;
    if (!name.isEmpty()) {
        if (name == m_curFile && !mayOverwriteChangedFile())
            return false;
        m_curFile = name;
    } else {
        m_dlgCD.DialogTitle.clear();
        m_dlgCD.Filter = QuestFilter;
        // The quest's own file, or for a new quest no name at all: never a file
        // chosen for something else.
        m_dlgCD.FileName = m_curFile;
        m_dlgCD.FileTitle = QFileInfo(m_curFile).fileName();
        if (!m_dlgCD.ShowSave())
            return false;
        const QString chosen = withQuestExtension(m_dlgCD.FileName);
        if (!mayOverwrite(m_dialogs, chosen)) {
            // Declining the overwrite writes nothing anywhere.
            return false;
        }
        m_curFile = chosen;
    }
    switch (writeQuest()) {
    case WriteOutcome::Written:
        break;
    case WriteOutcome::Declined:
        m_curFile = previousFile;
        return false;
    case WriteOutcome::Failed:
        m_curFile = previousFile;
        return false;
    case WriteOutcome::FailedSaveElsewhere:
        m_curFile = previousFile;
        return saveAs();
    }
    if (m_changed)
        m_host.refreshPanels();
    m_diskStamp = FileStamp::of(m_curFile);
    m_declinedStamp = {};
    m_toldMissing = false;
    setTitleState(true, false);
    Q_EMIT saved();
    return true;
}

bool QuestDocument::mayOverwriteChangedFile()
{
    const FileStamp now = FileStamp::of(m_curFile);
    if (!now.exists || !m_diskStamp.exists || now == m_diskStamp)
        return true;
    return m_dialogs.message(QStringLiteral("Файл ") + m_curFile
                                 + QStringLiteral(" изменён другой программой после того, как был "
                                                  "прочитан. Записать поверх него?"),
                             Dialogs::Buttons::YesNo,
                             Dialogs::Icon::Warning,
                             kWarningTitle,
                             Dialogs::Answer::No)
           == Dialogs::Answer::Yes;
}

void QuestDocument::checkDiskChange()
{
    if (m_curFile.isEmpty() || !m_diskStamp.exists)
        return;
    const FileStamp now = FileStamp::of(m_curFile);
    if (!now.exists) {
        if (m_toldMissing)
            return;
        m_toldMissing = true;
        m_dialogs.message(
            QStringLiteral("Файл квеста удалён с диска; «Записать» создаст его снова"),
            Dialogs::Buttons::Ok,
            Dialogs::Icon::Warning,
            QStringLiteral("Tarvel"),
            Dialogs::Answer::Ok);
        return;
    }
    // Back again: a later deletion is said again.
    m_toldMissing = false;
    if (now == m_diskStamp || now == m_declinedStamp)
        return;
    m_declinedStamp = now;
    QString question = QStringLiteral("Файл изменён другой программой. Перечитать?");
    if (m_changed)
        question += QStringLiteral("\r\nНесохранённые изменения в этом окне будут потеряны.");
    // Enter keeps the window's text.
    if (m_dialogs.message(question + QStringLiteral("\r\n") + m_curFile,
                          Dialogs::Buttons::YesNo,
                          Dialogs::Icon::Warning,
                          QStringLiteral("Tarvel"),
                          Dialogs::Answer::No)
        != Dialogs::Answer::Yes)
        return;
    QString text;
    TextEncoding encoding;
    if (!readQuest(m_curFile, text, encoding))
        return;
    // The text replaced stays within reach: Ctrl+Z brings it back, and its
    // recovery copy stays until the next save.
    Q_EMIT aboutToReload();
    showLoaded(encoding, [&] { m_buffer.replaceTextAsEdit(std::move(text)); });
    m_declinedStamp = {};
    m_host.clearPanels();
    m_host.refreshPanels();
}

void QuestDocument::restore(const QString &file,
                            TextEncoding encoding,
                            const QString &text,
                            int caret)
{
    m_curFile = file;
    showLoaded(text, encoding);
    m_buffer.setSelStart(caret);
    setTitleState(true, true);
    m_host.clearPanels();
    m_host.resetTemplateAdditions();
    m_host.refreshPanels();
}

QuestDocument::WriteOutcome QuestDocument::writeQuest()
{
    const QString text = m_buffer.text();
    const QStringList lost = m_encoding.unmappable(text);
    if (!lost.isEmpty()) {
        const QString question = QStringLiteral("В тексте есть знаки, которых нет в кодировке ")
                                 + m_encoding.name() + QStringLiteral(": ")
                                 + TextEncoding::sample(lost)
                                 + QStringLiteral("\r\nЗаписать их как \"?\"");
        if (m_dialogs.message(
                question, Dialogs::Buttons::YesNo, Dialogs::Icon::Warning, kWarningTitle)
            != Dialogs::Answer::Yes)
            return WriteOutcome::Declined;
    }
    const bool existed = FileExists(m_curFile);
    WriteFailure failure = WriteFailure::None;
    QString cause;
    if (writeWholeFile(m_curFile, m_encoding.encode(text), &failure, &cause))
        return WriteOutcome::Written;
    // Yes leads to "Записать как..."; Enter alone does not.
    const Dialogs::Answer answer
        = m_dialogs.message(writeFailureText(m_curFile, existed, failure, cause),
                            Dialogs::Buttons::YesNo,
                            Dialogs::Icon::Error,
                            kErrorTitle,
                            Dialogs::Answer::No);
    return answer == Dialogs::Answer::Yes ? WriteOutcome::FailedSaveElsewhere
                                          : WriteOutcome::Failed;
}

void QuestDocument::openFromCommandLine(const QStringList &arguments)
{
    const QString path = commandLinePath(arguments);
    const auto rememberingShown = rememberShownWhileOpening();
    if (path.isEmpty() || !FileExists(path) || !load(path))
        return;
    if (!m_host.registerRecentFile(m_curFile))
        m_host.refreshPanels();
}
