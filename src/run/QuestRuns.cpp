#include "run/QuestRuns.h"

#include "core/CommonDialog.h"
#include "core/Cp1251.h"
#include "core/Dialogs.h"
#include "core/EditorBuffer.h"
#include "core/TextEncoding.h"
#include "core/TextFile.h"
#include "run/RunFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
const QString kInterpreterFilter = QStringLiteral("*.exe|*.exe|All Files(*.*)|*.*|");
const QString kCompilerFilter = QStringLiteral("*.com|*.com|All Files(*.*)|*.*|");
const QString kTargetFilter = QStringLiteral("*.exe|*.com|All Files(*.*)|*.*|");

QString toolName(QuestRuns::Tool tool)
{
    switch (tool) {
    case QuestRuns::Tool::UrqDos:
        return QStringLiteral("urq_dos");
    case QuestRuns::Tool::Urq:
        return QStringLiteral("URQ");
    case QuestRuns::Tool::Compiler:
        break;
    }
    return QStringLiteral("qst2exe.com");
}

// Whether `path` is the open quest (under any name that leads to it) or any
// other quest: a compiled program must never be written over one.
bool isQuestFile(const QString &path, const QString &quest)
{
    const QFileInfo target(path);
    if (target.fileName().endsWith(QStringLiteral(".qst"), Qt::CaseInsensitive))
        return true;
    if (quest.isEmpty())
        return false;
    const QFileInfo questInfo(quest);
    if (target.absoluteFilePath() == questInfo.absoluteFilePath())
        return true;
    const QString canonical = target.canonicalFilePath(); // "" when missing
    return !canonical.isEmpty() && canonical == questInfo.canonicalFilePath();
}

// Copies `from` over `to` in one step, keeping the copy's permissions, so the
// compiled program stays executable. A missing `from` leaves `to` as it was.
void copyOver(const QString &from, const QString &to)
{
    const std::optional<QByteArray> bytes = readWholeFile(from);
    if (!bytes || !writeWholeFile(to, *bytes))
        return;
    QFile::setPermissions(to, QFileInfo(from).permissions());
}
} // namespace

QuestRuns::QuestRuns(Context context)
    : m_context(std::move(context))
{
    if (m_context.runFolder.isEmpty())
        m_context.runFolder = RunFolder::defaultPath();
}

void QuestRuns::runUrqDos()
{
    withTool(Tool::UrqDos, [this](const QString &tool) {
        if (const std::optional<QString> folder = runFolder())
            startOnCopy(tool, *folder + u'/' + RunCopyName, questCopy());
    });
}

void QuestRuns::runUrq()
{
    withTool(Tool::Urq, [this](const QString &tool) {
        const QByteArray bytes = questCopy();
        const QString besideProgram = m_context.programDir + u'/' + RunCopyName;
        if (writeWholeFile(besideProgram, bytes)) {
            StartDetached(tool, {besideProgram});
            return;
        }
        // An installed program's folder takes no file: the run folder then.
        if (const std::optional<QString> folder = runFolder())
            startOnCopy(tool, *folder + u'/' + RunCopyName, bytes);
    });
}

void QuestRuns::startTarvel()
{
    StartDetached(m_context.programDir + u'/' + m_context.programName);
}

void QuestRuns::compile()
{
    withTool(Tool::Compiler, [this](const QString &tool) { compileWith(tool); });
}

QString *QuestRuns::pathOf(Tool tool) const
{
    switch (tool) {
    case Tool::UrqDos:
        return m_context.parURQDOS;
    case Tool::Urq:
        return m_context.parURQ;
    case Tool::Compiler:
        break;
    }
    return m_context.parQST2EXE;
}

QString QuestRuns::toolPath(Tool tool) const
{
    return *pathOf(tool);
}

void QuestRuns::setToolPath(Tool tool, const QString &path)
{
    *pathOf(tool) = path;
}

void QuestRuns::saveSettings() const
{
    if (m_context.saveSettings)
        m_context.saveSettings();
}

QString QuestRuns::refusal(Tool tool, const QString &path) const
{
    const QString quest = m_context.questFile ? m_context.questFile() : QString();
    const QString shown = QDir::toNativeSeparators(path);
    if (isQuestFile(path, quest))
        return QStringLiteral("Файл %1 - квест, а не программа %2.").arg(shown, toolName(tool));
    if (!FileExists(path))
        return QStringLiteral("Программа %2 не найдена: файла %1 нет.").arg(shown, toolName(tool));
    if (!QFileInfo(path).isExecutable())
        return QStringLiteral("Файл %1 не запускается: это не программа или у него нет права "
                              "на запуск.")
            .arg(shown);
    return QString();
}

std::optional<QString> QuestRuns::askToolPath(Tool tool)
{
    CommonDialog &dlgCD = *m_context.dlgCD;
    // The quest's open and save dialogs keep their last file; this question
    // starts afresh each time and leaves theirs as it was.
    const QString keptName = dlgCD.FileName;
    const QString keptTitle = dlgCD.FileTitle;
    const auto restore = qScopeGuard([&] {
        dlgCD.FileName = keptName;
        dlgCD.FileTitle = keptTitle;
    });
    for (;;) {
        dlgCD.DialogTitle = QStringLiteral("Где находится %1?").arg(toolName(tool));
        dlgCD.Filter = tool == Tool::Compiler ? kCompilerFilter : kInterpreterFilter;
        dlgCD.InitDir = m_context.programDir;
        dlgCD.FileName.clear();
        if (!dlgCD.ShowOpen() || !FileExists(dlgCD.FileName))
            return std::nullopt;
        const QString chosen = dlgCD.FileName;
        const QString why = refusal(tool, chosen);
        if (why.isEmpty())
            return chosen;
        m_context.dialogs->message(why, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    }
}

void QuestRuns::withTool(Tool tool, const std::function<void(const QString &)> &start)
{
    for (;;) {
        const QString stored = toolPath(tool);
        if (!stored.isEmpty()) {
            const QString why = refusal(tool, stored);
            if (why.isEmpty()) {
                start(stored);
                return;
            }
            m_context.dialogs->message(why, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        }
        const std::optional<QString> chosen = askToolPath(tool);
        if (!chosen)
            return;
        setToolPath(tool, *chosen);
        saveSettings();
    }
}

std::optional<QString> QuestRuns::runFolder() const
{
    const std::optional<QString> folder = RunFolder::prepare(m_context.runFolder);
    if (!folder && m_context.showStatus) {
        m_context.showStatus(QStringLiteral("Копия квеста для запуска не записана: папка %1 - "
                                            "ссылка, чужая или открыта другим")
                                 .arg(QDir::toNativeSeparators(m_context.runFolder)));
    }
    return folder;
}

void QuestRuns::startOnCopy(const QString &tool, const QString &copy, const QByteArray &bytes)
{
    if (writeWholeFile(copy, bytes)) {
        StartDetached(tool, {copy});
        return;
    }
    // An older copy may stand there: the interpreter would show a text that
    // is no longer the editor's.
    copyNotWritten(copy);
}

void QuestRuns::copyNotWritten(const QString &path) const
{
    m_context.dialogs->message(QStringLiteral("Копия квеста для запуска не записана в файл %1: "
                                              "запуск отменён.")
                                   .arg(QDir::toNativeSeparators(path)),
                               Dialogs::Buttons::Ok,
                               Dialogs::Icon::Error);
}

void QuestRuns::compileWith(const QString &tool)
{
    const std::optional<QString> folder = runFolder();
    if (!folder)
        return;
    const QString copy = *folder + QStringLiteral("/qst2exe.qst");
    const QString status = *folder + QStringLiteral("/status");
    const QString compiled = *folder + QStringLiteral("/qst2exe.exe");

    if (!writeWholeFile(copy, questCopy())) {
        copyNotWritten(copy);
        return;
    }
    const QString statusText
        = m_context.dialogs
              ->input(QStringLiteral("То что вы сейчас введете будет отображаться во время игры в "
                                     "первой строке экрана на синем фоне. По умолчанию эта "
                                     "строка отсутствует."),
                      QStringLiteral("В В Е Д И Т Е   С Т Р О К У   С Т А Т У С А"),
                      QString())
              .value_or(QString());
    writeWholeFile(status, Cp1251::encode(statusText));
    RunAndWait(tool, {copy, status}, *folder, m_context.waitForCompiler);

    const QString target = AskCompileTarget();
    if (target.isEmpty())
        return;
    copyOver(compiled, target);
    QFile::remove(copy);
    QFile::remove(status);
    QFile::remove(compiled);
    StartDetached(target);
}

QString QuestRuns::AskCompileTarget()
{
    const QString quest = m_context.questFile ? m_context.questFile() : QString();
    CommonDialog &dlgCD = *m_context.dlgCD;
    dlgCD.DialogTitle = QStringLiteral("Компиляция");
    dlgCD.Filter = kTargetFilter;
    for (;;) {
        // The quest's name with ".exe" in the quest's folder; nothing for a
        // quest without a file.
        const QFileInfo questInfo(quest);
        dlgCD.InitDir = quest.isEmpty() ? QString() : questInfo.absolutePath();
        dlgCD.FileName = quest.isEmpty()
                             ? QString()
                             : questInfo.absolutePath() + u'/' + questInfo.completeBaseName()
                                   + QStringLiteral(".exe");
        if (!dlgCD.ShowSave())
            return QString();
        const QString path = dlgCD.FileName;
        if (!isQuestFile(path, quest))
            return mayOverwrite(*m_context.dialogs, path) ? path : QString();
        m_context.dialogs->message(QStringLiteral("Файл ") + path
                                       + QStringLiteral(" - квест. Скомпилированную программу "
                                                        "нельзя записать поверх квеста: выберите "
                                                        "другое имя."),
                                   Dialogs::Buttons::Ok,
                                   Dialogs::Icon::Error,
                                   QStringLiteral("О Ш И Б К А"));
    }
}

QByteArray QuestRuns::questCopy() const
{
    const QString text = m_context.buffer->text();
    const QStringList lost = Cp1251::unmappable(text);
    if (!lost.isEmpty() && m_context.showStatus) {
        m_context.showStatus(
            QStringLiteral(
                "В копии квеста для запуска (Windows-1251) вместо этих знаков стоит \"?\": ")
            + TextEncoding::sample(lost));
    }
    return Cp1251::encode(text);
}
