#include "document/RecoveryWriter.h"

#include "core/OnWorker.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Writes all of `bytes` (one write() unless the system takes less); the errno
// of a failure, 0 when written.
int writeAll(int fd, QByteArrayView bytes)
{
    const char *at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        at += n;
        left -= n;
    }
    return 0;
}

QByteArray records(const std::vector<TextChange> &changes)
{
    QByteArray bytes;
    for (const TextChange &change : changes)
        bytes += RecoveryCopy::changeRecord(change);
    return bytes;
}

// A file being written in place of the copy: unnamed until it is whole where
// the file system allows, so a process ended meanwhile leaves nothing behind.
struct NewCopy
{
    int fd = -1;
    QByteArray named; // the name it has when the file system has no unnamed files

    int open(const QByteArray &folder, const QByteArray &name)
    {
        fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            return 0;
        named = name;
        fd = ::open(name.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
        return fd >= 0 ? 0 : errno;
    }
    // Puts it at `path`, replacing what is there; errno of a failure.
    int place(const QByteArray &path, const QByteArray &name)
    {
        if (named.isEmpty()) {
            ::unlink(name.constData());
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW)
                != 0)
                return errno;
        }
        if (::rename(name.constData(), path.constData()) != 0) {
            const int error = errno;
            ::unlink(name.constData());
            return error;
        }
        named.clear();
        return 0;
    }
    void drop()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!named.isEmpty())
            ::unlink(named.constData());
        named.clear();
    }
};
} // namespace

RecoveryWriter::RecoveryWriter(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
{
    m_pool.setMaxThreadCount(1);
}

RecoveryWriter::~RecoveryWriter()
{
    waitForDone();
    if (m_fd >= 0)
        ::close(m_fd);
}

QString RecoveryWriter::failureCause(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("нет места на диске");
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа к папке копий");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папки копий нет");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

void RecoveryWriter::write(const RecoveryCopy &copy, std::function<QString()> text)
{
    Job job;
    job.copy = copy;
    job.text = std::move(text);
    post(std::move(job));
}

void RecoveryWriter::append(const TextChange &change)
{
    Job job;
    job.kind = Job::Kind::Change;
    job.change = change;
    post(std::move(job));
}

void RecoveryWriter::remove()
{
    Job job;
    job.kind = Job::Kind::Remove;
    post(std::move(job));
}

void RecoveryWriter::keepAs(const QString &target)
{
    Job job;
    job.kind = Job::Kind::Keep;
    job.target = target;
    post(std::move(job));
}

void RecoveryWriter::post(Job job)
{
    const std::lock_guard lock(m_mutex);
    // A removal makes everything waiting since the last move needless. A newer
    // copy makes the copies waiting needless, and a removal waiting before it
    // only has to end the journal (the copy replaces the file). A change keeps
    // everything: the copy it follows must reach the disk first.
    for (auto it = m_queue.end(); it != m_queue.begin();) {
        --it;
        if (it->kind == Job::Kind::Keep)
            break;
        if (job.kind == Job::Kind::Remove) {
            it = m_queue.erase(it);
        } else if (job.kind == Job::Kind::Whole) {
            if (it->kind == Job::Kind::Whole)
                it = m_queue.erase(it);
            else if (it->kind == Job::Kind::Remove)
                it->kind = Job::Kind::Close;
        }
    }
    m_queue.push_back(std::move(job));
    if (!m_scheduled) {
        m_scheduled = true;
        startOnWorker(m_pool, [this] { drain(); });
    }
}

void RecoveryWriter::waitForDone()
{
    m_pool.waitForDone();
}

bool RecoveryWriter::takeChanges(std::vector<TextChange> &changes)
{
    while (!m_queue.empty() && m_queue.front().kind == Job::Kind::Change) {
        changes.push_back(std::move(m_queue.front().change));
        m_queue.pop_front();
    }
    return !m_queue.empty() && m_queue.front().kind == Job::Kind::Whole;
}

void RecoveryWriter::drain()
{
    for (;;) {
        std::vector<TextChange> changes;
        Job job;
        {
            const std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                m_scheduled = false;
                return;
            }
            if (m_queue.front().kind == Job::Kind::Change) {
                takeChanges(changes);
            } else {
                job = std::move(m_queue.front());
                m_queue.pop_front();
            }
        }
        if (!changes.empty()) {
            appendChanges(changes);
            continue;
        }
        const QByteArray path = QFile::encodeName(m_path);
        switch (job.kind) {
        case Job::Kind::Whole:
            writeWhole(job);
            break;
        case Job::Kind::Remove:
        case Job::Kind::Keep:
        case Job::Kind::Close:
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            m_journalOk = false;
            if (job.kind == Job::Kind::Remove)
                ::unlink(path.constData());
            else if (job.kind == Job::Kind::Keep)
                ::rename(path.constData(), QFile::encodeName(job.target).constData());
            break;
        case Job::Kind::Change:
            break;
        }
        job = Job{}; // the text's snapshot goes here, off the window's thread
    }
}

bool RecoveryWriter::appendChanges(const std::vector<TextChange> &changes)
{
    // A journal that lost a change would make a wrong text: nothing more is
    // added until the next whole copy.
    if (m_fd < 0 || !m_journalOk)
        return false;
    if (const int error = writeAll(m_fd, records(changes))) {
        // A change written in part would make the next one unreadable.
        if (::ftruncate(m_fd, m_end) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        m_journalOk = false;
        fail(error);
        return false;
    }
    m_end = ::lseek(m_fd, 0, SEEK_END);
    return true;
}

void RecoveryWriter::fail(int error)
{
    Q_EMIT written(false, failureCause(error));
}

void RecoveryWriter::writeWhole(Job &job)
{
    job.copy.text = job.text();
    const QString &text = job.copy.text;
    const QByteArray path = QFile::encodeName(m_path);
    const QByteArray name = path + ".new";
    NewCopy copy;
    if (const int error = copy.open(QFile::encodeName(QFileInfo(m_path).path()), name)) {
        fail(error);
        return;
    }
    const auto failed = [&](int error) {
        copy.drop();
        fail(error);
    };
    int error = writeAll(copy.fd, job.copy.headerBytes());
    qint64 textBytes = 0;
    std::vector<TextChange> carried; // changes made since the snapshot
    for (qsizetype at = 0; !error && at < text.size();) {
        qsizetype size = std::min(RecoveryCopy::PieceSize, text.size() - at);
        if (at + size < text.size() && text[at + size - 1].isHighSurrogate())
            ++size;
        const QByteArray piece = RecoveryCopy::textPiece(QStringView(text).sliced(at, size));
        textBytes += piece.size() - (piece.indexOf('\n') + 1);
        error = writeAll(copy.fd, piece);
        at += size;
        // Changes keep going to the old copy meanwhile.
        std::vector<TextChange> changes;
        bool overtaken = false;
        {
            const std::lock_guard lock(m_mutex);
            overtaken = takeChanges(changes);
        }
        appendChanges(changes);
        std::move(changes.begin(), changes.end(), std::back_inserter(carried));
        if (overtaken) {
            // A newer copy waits: this one is needless, and the changes
            // since it went to the old one.
            copy.drop();
            return;
        }
    }
    if (!error)
        error = writeAll(copy.fd, RecoveryCopy::textEnd(textBytes));
    if (error) {
        failed(error);
        return;
    }
    {
        // Nothing asked for meanwhile is missing from the copy that is placed.
        const std::lock_guard lock(m_mutex);
        takeChanges(carried);
        if (!carried.empty())
            error = writeAll(copy.fd, records(carried));
        if (!error)
            error = copy.place(path, name);
        if (!error) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = copy.fd;
            m_end = ::lseek(m_fd, 0, SEEK_END);
            m_journalOk = true;
        }
    }
    if (error) {
        failed(error);
        return;
    }
    Q_EMIT written(true, QString());
}
