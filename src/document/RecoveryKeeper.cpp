#include "document/RecoveryKeeper.h"

#include "core/EditorBuffer.h"
#include "core/TextFile.h"
#include "document/QuestDocument.h"
#include "document/RecoveryWriter.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The header of a copy, enough to tell whose it is and what file it belongs to.
std::optional<RecoveryCopy> headerOf(const QString &copyPath)
{
    QFile file(copyPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RecoveryCopy::headerFromBytes(file.read(64 * 1024));
}

QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}
} // namespace

RecoveryKeeper::RecoveryKeeper(QuestDocument &document,
                               EditorBuffer &buffer,
                               const RecoveryFolder &folder,
                               Timing timing,
                               QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_buffer(buffer)
    , m_folder(folder)
    , m_timing(timing)
{
    if (m_folder.prepare()) {
        m_writer = new RecoveryWriter(m_folder.copyPathOf(ProcessIdentity::current()), this);
        connect(m_writer, &RecoveryWriter::written, this, &RecoveryKeeper::onWritten);
        m_buffer.setChangeListener([this](const TextChange &change) { journal(change); });
    }
    m_pause.setSingleShot(true);
    m_longest.setSingleShot(true);
    m_retry.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &RecoveryKeeper::write);
    connect(&m_longest, &QTimer::timeout, this, &RecoveryKeeper::write);
    // Written whole: the journal lost its base with the failure.
    connect(&m_retry, &QTimer::timeout, this, &RecoveryKeeper::writeWhole);
    connect(&document, &QuestDocument::changedStateChanged, this, [this](bool changed) {
        if (!changed) {
            discard();
        } else if (m_writer) {
            // The first change is copied at once, so other editors see it too.
            m_unsaved = true;
            m_pause.start(0);
        }
    });
    connect(&document, &QuestDocument::changesDiscarded, this, [this] {
        discard();
        discardKept();
    });
    connect(&document, &QuestDocument::saved, this, &RecoveryKeeper::discardKept);
    connect(&document, &QuestDocument::aboutToReload, this, &RecoveryKeeper::keepReplacedText);
}

RecoveryKeeper::~RecoveryKeeper()
{
    if (m_writer)
        m_buffer.setChangeListener({});
}

QString RecoveryKeeper::copyPath() const
{
    return m_writer ? m_writer->path() : QString();
}

void RecoveryKeeper::journal(const TextChange &change)
{
    // Before the first whole copy the change goes with it.
    if (!m_journaling || !m_document.isChanged())
        return;
    if (change.whole) {
        m_journaling = false;
        m_pause.start(0);
        return;
    }
    m_writer->append(change);
    m_journalSize += change.added.size() + 32;
    // Written whole at once when the journal has outgrown the text itself.
    if (m_journalSize > std::max<qint64>(m_buffer.length(), 1024 * 1024))
        m_pause.start(0);
}

void RecoveryKeeper::textChanged()
{
    if (!m_writer || !m_document.isChanged())
        return;
    m_unsaved = true;
    if (!m_pause.isActive() || m_pause.remainingTime() > 0)
        m_pause.start(m_timing.pauseMs);
    if (!m_longest.isActive())
        m_longest.start(m_timing.longestMs);
}

void RecoveryKeeper::write()
{
    m_pause.stop();
    m_longest.stop();
    if (!m_writer || !m_unsaved || !m_document.isChanged())
        return;
    // An empty text without a file ("Новый") holds nothing to lose.
    if (m_document.curFile().isEmpty() && m_buffer.length() == 0) {
        m_journaling = false;
        m_writer->remove();
        return;
    }
    // The journal holds every change: written whole only once it has grown.
    if (m_journaling && m_buffer.tellsChanges()
        && m_journalSize * CompactionShare < m_buffer.length())
        return;
    RecoveryCopy copy;
    copy.file = m_document.curFile();
    copy.encoding = m_document.encoding().name();
    copy.caret = m_buffer.selStart();
    copy.writer = ProcessIdentity::current();
    copy.written = QDateTime::currentDateTimeUtc();
    m_writer->write(copy, m_buffer.deferredText());
    m_journaling = m_buffer.tellsChanges();
    m_journalSize = 0;
}

void RecoveryKeeper::writeWhole()
{
    m_journaling = false;
    write();
}

void RecoveryKeeper::writeNow()
{
    // Whole, with the caret where it is now.
    writeWhole();
    waitForDone();
}

void RecoveryKeeper::waitForDone()
{
    if (m_writer)
        m_writer->waitForDone();
}

void RecoveryKeeper::onWritten(bool ok, const QString &failure)
{
    if (!ok) {
        m_journaling = false;
        setFailure(QStringLiteral("Копия для восстановления не записана: ") + failure);
        if (m_unsaved)
            m_retry.start(1000);
        return;
    }
    setFailure(QString());
    for (const QString &path : std::as_const(m_adopted))
        QFile::remove(path);
    m_adopted.clear();
}

void RecoveryKeeper::setFailure(const QString &failure)
{
    if (failure == m_failure)
        return;
    m_failure = failure;
    Q_EMIT failureChanged(failure);
}

void RecoveryKeeper::discard()
{
    m_unsaved = false;
    m_journaling = false;
    m_pause.stop();
    m_longest.stop();
    m_retry.stop();
    if (m_writer)
        m_writer->remove();
    for (const QString &path : std::as_const(m_adopted))
        QFile::remove(path);
    m_adopted.clear();
    // Nothing is left to copy.
    setFailure(QString());
}

void RecoveryKeeper::keepReplacedText()
{
    if (!m_writer || !m_unsaved || !m_document.isChanged())
        return;
    // Whole, so that even a copy not yet written holds the text.
    writeWhole();
    const QString own = copyPath();
    const QString stem = own.chopped(QStringLiteral(".recovery").size());
    QString target;
    for (int n = m_kept.size() + 1; target.isEmpty() || QFileInfo::exists(target); ++n)
        target = stem + QStringLiteral("-%1.recovery").arg(n);
    m_writer->keepAs(target);
    m_kept.append(target);
    m_unsaved = false;
    m_journaling = false;
    m_pause.stop();
    m_longest.stop();
}

void RecoveryKeeper::discardKept()
{
    if (m_kept.isEmpty())
        return;
    // After the moves asked for.
    waitForDone();
    for (const QString &path : std::as_const(m_kept))
        QFile::remove(path);
    m_kept.clear();
}

void RecoveryKeeper::adopt(const QString &copyPath)
{
    m_adopted.append(copyPath);
}

QStringList RecoveryKeeper::orphanedCopies() const
{
    QStringList orphans;
    if (!m_writer)
        return orphans;
    for (const QString &path : m_folder.copies()) {
        if (path == copyPath())
            continue;
        const auto header = headerOf(path);
        // A copy that cannot be read is offered too, to be named as damaged.
        if (header && header->writer == ProcessIdentity::current())
            continue;
        if (!header || !header->writer.isRunning())
            orphans.append(path);
    }
    return orphans;
}

bool RecoveryKeeper::isOpenElsewhere(const QString &file) const
{
    if (!m_writer || file.isEmpty())
        return false;
    const QString wanted = canonical(file);
    for (const QString &path : m_folder.copies()) {
        if (path == copyPath())
            continue;
        const auto header = headerOf(path);
        if (header && !header->file.isEmpty() && canonical(header->file) == wanted
            && header->writer.isRunning() && !(header->writer == ProcessIdentity::current()))
            return true;
    }
    return false;
}
