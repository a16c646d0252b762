#include "document/QuestDocument.h"

#include "core/CommonDialog.h"
#include "core/Dialogs.h"
#include "core/EditorBuffer.h"
#include "core/TextFile.h"
#include "document/DocumentHost.h"

namespace {
const QString kAskSave = QStringLiteral("Текст, вроде, изменялся... Может все же сохранить его?");
const QString kWarningTitle = QStringLiteral("П Р Е Д У П Р Е Ж Д Е Н И Е");
const QString kErrorTitle = QStringLiteral("О Ш И Б К А");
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
    m_changed = changed;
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

bool QuestDocument::readQuest(const QString &path, QString &text, TextEncoding &encoding) const
{
    const auto bytes = readWholeFile(path);
    if (!bytes)
        return false;
    // Quests come with CR LF, bare LF or bare CR line ends; the buffer turns each
    // into CR LF as it takes the text.
    encoding = TextEncoding::detect(*bytes);
    text = encoding.decode(*bytes);
    return true;
}

void QuestDocument::showLoaded(const QString &text, TextEncoding encoding)
{
    m_host.switchKeyboardToRussian();
    // Known before the text arrives, so the status line it updates names it.
    adoptEncoding(encoding);
    m_buffer.setText(text);
    setTitleState(true, false);
}

bool QuestDocument::load(const QString &path)
{
    QString text;
    TextEncoding encoding;
    if (!readQuest(path, text, encoding))
        return false;
    m_curFile = path;
    showLoaded(text, encoding);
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
    QString text;
    TextEncoding encoding;
    if (m_dlgCD.ShowOpen() && FileExists(m_dlgCD.FileName)
        && readQuest(m_dlgCD.FileName, text, encoding)) {
        m_curFile = m_dlgCD.FileName;
        // The chosen path cut before the first occurrence of the file's own name.
        const qsizetype cut = m_curFile.indexOf(m_dlgCD.FileTitle);
        m_host.setQuestFolder(cut >= 0 ? m_curFile.left(cut) : m_curFile);
        m_host.saveSettings();
        showLoaded(text, encoding);
        m_host.registerRecentFile(m_curFile);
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
        m_curFile = name;
    } else {
        m_dlgCD.DialogTitle.clear();
        m_dlgCD.Filter = QuestFilter;
        if (!m_dlgCD.ShowSave())
            return false;
        const QString chosen = m_dlgCD.FileName;
        if (!mayOverwrite(m_dialogs, chosen)) {
            // Declining the overwrite writes nothing anywhere.
            return false;
        }
        m_curFile = chosen;
    }
    if (!writeQuest()) {
        m_curFile = previousFile;
        return false;
    }
    if (m_changed)
        m_host.refreshPanels();
    setTitleState(true, false);
    return true;
}

bool QuestDocument::writeQuest()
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
            return false;
    }
    if (!writeWholeFile(m_curFile, m_encoding.encode(text))) {
        m_dialogs.message(QStringLiteral("Не удалось записать файл ") + m_curFile
                              + QStringLiteral(". Текст не сохранен."),
                          Dialogs::Buttons::Ok,
                          Dialogs::Icon::Error,
                          kErrorTitle);
        return false;
    }
    return true;
}

void QuestDocument::openFromCommandLine(const QStringList &arguments)
{
    const QString path = arguments.join(QLatin1Char(' '));
    if (path.isEmpty() || !FileExists(path) || !load(path))
        return;
    m_host.registerRecentFile(path);
    m_host.refreshPanels();
}
