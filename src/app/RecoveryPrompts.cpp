/*
 * Asks the user about recovery copies and carries out the answer. At start, offerOrphanedCopies()
 * hands each path from the keeper to offer(), which parses the copy and loops over the question
 * until it is restored, deleted or postponed. confirmOpen() is a separate check to make before
 * opening a quest. The owner, dialogs, document and keeper are borrowed and must outlive this
 * object.
 */
#include "app/RecoveryPrompts.h"

#include "app/FrmRecoveryDiff.h"
#include "core/Dialogs.h"
#include "core/TextEncoding.h"
#include "core/TextFile.h"
#include "document/LineDiff.h"
#include "document/QuestDocument.h"
#include "document/RecoveryCopy.h"
#include "document/RecoveryKeeper.h"

#include <QFile>

RecoveryPrompts::RecoveryPrompts(QWidget *owner,
                                 Dialogs &dialogs,
                                 QuestDocument &document,
                                 RecoveryKeeper &keeper)
    : m_owner(owner)
    , m_dialogs(dialogs)
    , m_document(document)
    , m_keeper(keeper)
{}

QString RecoveryPrompts::question(const RecoveryCopy &copy)
{
    const QString quest = copy.file.isEmpty() ? QStringLiteral("без имени") : copy.file;
    return QStringLiteral("Найден несохранённый текст квеста ") + quest + QStringLiteral(" от ")
           + copy.written.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
           + QStringLiteral(". Восстановить?");
}

void RecoveryPrompts::offerOrphanedCopies()
{
    // "Позже" skips just the one copy; the next is still offered.
    for (const QString &copyPath : m_keeper.orphanedCopies())
        offer(copyPath);
}

void RecoveryPrompts::offer(const QString &copyPath)
{
    // A file that cannot be read is passed on as empty bytes, so fromBytes() alone decides whether
    // the copy is usable.
    const auto copy = RecoveryCopy::fromBytes(readWholeFile(copyPath).value_or(QByteArray()));
    // An empty result from setAside() is reported as the copy having stayed in place.
    if (!copy) {
        // Kept for whoever can make sense of it, but never offered again.
        const QString aside = m_keeper.folder().setAside(copyPath);
        m_dialogs.message(QStringLiteral("Копия несохранённого текста ") + copyPath
                              + QStringLiteral(" повреждена, восстановить её нельзя.\r\n")
                              + (aside.isEmpty() ? QStringLiteral("Она оставлена на месте.")
                                                 : QStringLiteral("Она отложена как ") + aside
                                                       + QLatin1Char('.')),
                          Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning,
                          QStringLiteral("П Р Е Д У П Р Е Ж Д Е Н И Е"));
        return;
    }
    for (;;) {
        // The order of the captions fixes the case numbers below: 0 restores, 1 shows differences,
        // 2 deletes. "Позже" is 3 and shares the default branch with -1, so a box closed without a
        // choice deletes nothing.
        const int choice = m_dialogs.choose(question(*copy),
                                            {Restore, ShowDifferences, Delete, Later},
                                            Dialogs::Icon::Warning,
                                            QStringLiteral("Tarvel"));
        switch (choice) {
        // If the user keeps the window's text, neither restore() nor adopt() runs and the copy
        // file is left alone.
        case 0:
            // Unsaved text in the window (a copy restored before) is asked about first.
            if (m_document.confirmDiscardChanges()) {
                m_document.restore(
                    copy->file, TextEncoding::fromName(copy->encoding), copy->text, copy->caret);
                // Comes after restore(), so the copy is taken over only once its text has been
                // handed to the document.
                m_keeper.adopt(copyPath);
            }
            return;
        case 1:
            showDifferences(*copy);
            // Asks the same question again, since looking at the differences settles nothing.
            continue;
        case 2:
            QFile::remove(copyPath);
            return;
        default:
            return; // "Позже": offered again at the next start
        }
    }
}

void RecoveryPrompts::showDifferences(const RecoveryCopy &copy)
{
    QString onDisk;
    TextEncoding encoding;
    // A quest never saved has no path to read, so its copy is compared with an empty string.
    const bool read = !copy.file.isEmpty() && m_document.readQuest(copy.file, onDisk, encoding);
    QString text = lineDiff(onDisk, copy.text);
    if (text.isEmpty())
        text = QStringLiteral("Копия не отличается от файла.");
    // The title follows `read`, so a named file that could not be read is also described as empty
    // text.
    const QString against = read ? QStringLiteral("файла ") + copy.file
                                 : QStringLiteral("пустого текста (файла на диске нет)");
    FrmRecoveryDiff::showModal(m_owner,
                               QStringLiteral("Отличия копии от ") + against
                                   + QStringLiteral(" (- в файле, + в копии)"),
                               text);
}

bool RecoveryPrompts::confirmOpen(const QString &path)
{
    if (!m_keeper.isOpenElsewhere(path))
        return true;
    // Only an explicit Yes opens the quest; with QtDialogs, closing the box counts as No.
    return m_dialogs.message(
               QStringLiteral("Квест открыт в другом окне Tarvel с несохранёнными изменениями:\r\n")
                   + path + QStringLiteral("\r\nВсё равно открыть его здесь?"),
               Dialogs::Buttons::YesNo,
               Dialogs::Icon::Warning,
               QStringLiteral("П Р Е Д У П Р Е Ж Д Е Н И Е"))
           == Dialogs::Answer::Yes;
}
