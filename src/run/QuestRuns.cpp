#include "run/QuestRuns.h"

#include "core/CommonDialog.h"
#include "core/Cp1251.h"
#include "core/Dialogs.h"
#include "core/EditorBuffer.h"
#include "core/TextEncoding.h"
#include "core/TextFile.h"
#include "run/RunFolder.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kInterpreterFilter = QStringLiteral("*.exe|*.exe|All Files(*.*)|*.*|");
const QString kCompilerFilter = QStringLiteral("*.com|*.com|All Files(*.*)|*.*|");
const QString kTargetFilter = QStringLiteral("*.exe|*.com|All Files(*.*)|*.*|");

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
    QString &tool = *m_context.parURQDOS;
    withTool(tool, QStringLiteral("Где находится urq_dos?"), kInterpreterFilter, [this, &tool] {
        const std::optional<QString> folder = RunFolder::prepare(m_context.runFolder);
        if (!folder)
            return;
        runInterpreter(tool, *folder + u'/' + RunCopyName);
    });
}

void QuestRuns::runUrq()
{
    QString &tool = *m_context.parURQ;
    withTool(tool, QStringLiteral("Где находится URQ?"), kInterpreterFilter, [this, &tool] {
        runInterpreter(tool, m_context.programDir + u'/' + RunCopyName);
    });
}

void QuestRuns::startTarvel()
{
    StartDetached(m_context.programDir + u'/' + m_context.programName);
}

void QuestRuns::compile()
{
    QString &tool = *m_context.parQST2EXE;
    withTool(tool, QStringLiteral("Где находится qst2exe.com?"), kCompilerFilter, [this, &tool] {
        compileWith(tool);
    });
}

void QuestRuns::withTool(QString &toolPath,
                         const QString &dialogTitle,
                         const QString &filter,
                         const std::function<void()> &start)
{
    for (;;) {
        if (FileExists(toolPath)) {
            start();
            return;
        }
        CommonDialog &dlgCD = *m_context.dlgCD;
        dlgCD.DialogTitle = dialogTitle;
        dlgCD.Filter = filter;
        dlgCD.InitDir = m_context.programDir;
        if (!dlgCD.ShowOpen() || !FileExists(dlgCD.FileName))
            return;
        toolPath = dlgCD.FileName;
        if (m_context.saveSettings)
            m_context.saveSettings();
    }
}

void QuestRuns::runInterpreter(const QString &tool, const QString &runCopy)
{
    // The interpreter starts even when the copy could not be written.
    writeQuestCopy(runCopy);
    StartDetached(tool, {runCopy});
}

void QuestRuns::compileWith(const QString &tool)
{
    const std::optional<QString> folder = RunFolder::prepare(m_context.runFolder);
    if (!folder)
        return;
    const QString questCopy = *folder + QStringLiteral("/qst2exe.qst");
    const QString status = *folder + QStringLiteral("/status");
    const QString compiled = *folder + QStringLiteral("/qst2exe.exe");

    writeQuestCopy(questCopy);
    const QString statusText
        = m_context.dialogs
              ->input(QStringLiteral("То что вы сейчас введете будет отображаться во время игры в "
                                     "первой строке экрана на синем фоне. По умолчанию эта "
                                     "строка отсутствует."),
                      QStringLiteral("В В Е Д И Т Е   С Т Р О К У   С Т А Т У С А"),
                      QString())
              .value_or(QString());
    writeWholeFile(status, Cp1251::encode(statusText));
    RunAndWait(tool, {questCopy, status}, *folder, m_context.waitForCompiler);

    const QString target = AskCompileTarget();
    if (target.isEmpty())
        return;
    copyOver(compiled, target);
    QFile::remove(questCopy);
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

bool QuestRuns::writeQuestCopy(const QString &path) const
{
    const QString text = m_context.buffer->text();
    const QStringList lost = Cp1251::unmappable(text);
    if (!lost.isEmpty() && m_context.showStatus) {
        m_context.showStatus(
            QStringLiteral(
                "В копии квеста для запуска (Windows-1251) вместо этих знаков стоит \"?\": ")
            + TextEncoding::sample(lost));
    }
    return writeWholeFile(path, Cp1251::encode(text));
}
