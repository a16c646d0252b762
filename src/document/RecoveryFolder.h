#pragma once

#include "document/ProcessIdentity.h"

#include <QString>
#include <QStringList>

// The per-user folder of recovery copies, $XDG_STATE_HOME/tarvel/recovery
// (~/.local/state/tarvel/recovery by default). It is made with mode 0700 and
// refused when it is a symbolic link or belongs to another user.
class RecoveryFolder
{
public:
    // `path` "" means the default folder of this user.
    explicit RecoveryFolder(const QString &path = QString());

    static QString defaultPath();

    QString path() const { return m_path; }
    // Makes the folder when missing; false when it cannot be made or is not safe
    // to use (a link, another user's, not a folder).
    bool prepare() const;

    // The copy a process writes; one per editor.
    QString copyPathOf(const ProcessIdentity &writer) const;
    // Every copy in the folder, oldest name first (the damaged ones set aside excluded).
    QStringList copies() const;
    // Renames a damaged copy out of the way so it is neither offered nor
    // overwritten; the new path, or "" when it could not be moved.
    QString setAside(const QString &copyPath) const;

private:
    QString m_path;
};
