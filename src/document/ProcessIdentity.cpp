#include "document/ProcessIdentity.h"

#include "core/TextFile.h"

#include <QByteArrayList>

#include <unistd.h>

namespace {
QString currentBootId()
{
    static const QString bootId
        = QString::fromLatin1(readWholeFile(QStringLiteral("/proc/sys/kernel/random/boot_id"))
                                  .value_or(QByteArray())
                                  .trimmed());
    return bootId;
}

// Field 22 of /proc/<pid>/stat; the command name before it (field 2) is in
// parentheses and may hold blanks and parentheses itself.
qint64 startTicksOf(qint64 pid)
{
    const auto stat = readWholeFile(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat)
        return 0;
    const qsizetype nameEnd = stat->lastIndexOf(')');
    if (nameEnd < 0)
        return 0;
    const QByteArrayList fields = stat->mid(nameEnd + 2).split(' ');
    // A zombie has ended; only its parent has not yet been told.
    if (fields.isEmpty() || fields.constFirst() == "Z" || fields.constFirst() == "X")
        return 0;
    // Fields from the third on; the start time is the 22nd.
    constexpr int startField = 22 - 3;
    return fields.size() > startField ? fields.at(startField).toLongLong() : 0;
}
} // namespace

ProcessIdentity ProcessIdentity::current()
{
    static const ProcessIdentity self = of(::getpid());
    return self;
}

ProcessIdentity ProcessIdentity::of(qint64 pid)
{
    const qint64 ticks = pid > 0 ? startTicksOf(pid) : 0;
    if (ticks <= 0)
        return {};
    return {pid, ticks, currentBootId()};
}

bool ProcessIdentity::isRunning() const
{
    return pid > 0 && of(pid) == *this;
}
