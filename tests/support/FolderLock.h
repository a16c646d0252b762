#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

// Keeps a folder from taking new files while its files stay writable: read-only
// permissions for a user, the immutable attribute for root (whom permissions
// don't stop). Undone when it goes.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder)
        : m_folder(folder)
    {
        if (geteuid() != 0) {
            m_permissions = QFile::permissions(folder);
            m_locked = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            m_why = QStringLiteral("the folder's permissions cannot be changed");
        } else {
            m_locked
                = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
            m_why = QStringLiteral("running as root, and chattr +i is not available here");
        }
    }
    ~FolderLock()
    {
        if (!m_locked)
            return;
        if (geteuid() != 0)
            QFile::setPermissions(m_folder, m_permissions);
        else
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_folder});
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool locked() const { return m_locked; }
    QString why() const { return m_why; }

private:
    QString m_folder;
    QFile::Permissions m_permissions;
    bool m_locked = false;
    QString m_why;
};
