#pragma once

#include <QString>

class Dialogs;
class QuestDocument;
class QWidget;
class RecoveryKeeper;
struct RecoveryCopy;

// The questions about recovery copies: the copies editors no longer running
// left behind, offered at start one after another, and the warning before a
// quest that another editor holds unsaved is opened again here.
class RecoveryPrompts
{
public:
    static inline const QString Restore = QStringLiteral("Восстановить");
    static inline const QString ShowDifferences = QStringLiteral("Показать отличия");
    static inline const QString Delete = QStringLiteral("Удалить");
    static inline const QString Later = QStringLiteral("Позже");

    RecoveryPrompts(QWidget *owner,
                    Dialogs &dialogs,
                    QuestDocument &document,
                    RecoveryKeeper &keeper);

    void offerOrphanedCopies();
    // False when another running editor keeps unsaved changes of `path` and the
    // user chose not to open it here as well.
    bool confirmOpen(const QString &path);

    // "Найден несохранённый текст квеста <file> от <time>. Восстановить?"
    static QString question(const RecoveryCopy &copy);

private:
    void offer(const QString &copyPath);
    void showDifferences(const RecoveryCopy &copy);

    QWidget *m_owner;
    Dialogs &m_dialogs;
    QuestDocument &m_document;
    RecoveryKeeper &m_keeper;
};
