#include "publish/GameResources.h"

#include "core/QuestFolder.h"
#include "urq/UrqValue.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace GameResources {

namespace {

// The entry of `dir` called `name`: that very name when it is there, else the
// first (in sorted order) that differs only in letter case.
QString entryIn(const QDir &dir, const QString &name)
{
    if (QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink())
        return name;
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

Problem refused(const QString &written, const QString &reason)
{
    return Problem{Problem::Kind::Refused, written, 0, reason, {}};
}

// Every regular file under `root`, as paths relative to it.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root,
                    QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext())
        files.append(base.relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The entry `stored` of the canonical folder `root`, checked: a link must not
// lead out of it, and what is there must be a regular file (a folder counts as
// no file at all).
Resolved checked(const QString &written, const QString &root, const QString &stored)
{
    Resolved result;
    const QString canonical = QFileInfo(QDir(root).filePath(stored)).canonicalFilePath();
    if (!canonical.isEmpty() && !canonical.startsWith(root + u'/')) {
        result.problem = refused(written, QStringLiteral("ссылка ведёт за папку квеста"));
        return result;
    }
    const QFileInfo target(canonical);
    if (canonical.isEmpty() || target.isDir()) {
        result.problem = Problem{Problem::Kind::Missing, written, 0, QString(), {}};
        return result;
    }
    if (!target.isFile()) {
        result.problem = refused(written, QStringLiteral("не обычный файл"));
        return result;
    }
    result.file = File{stored, canonical};
    return result;
}

} // namespace

Resolved resolve(const QString &written, const QString &folder)
{
    Resolved result;
    QString name = QUrl::fromPercentEncoding(written.trimmed().toUtf8());
    if (name.isEmpty())
        return result;
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("://")) || lower.startsWith(QLatin1String("data:")))
        return result;
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/') || name.startsWith(u'~') || name.contains(u':')) {
        result.problem = refused(written, QStringLiteral("путь не внутри папки квеста"));
        return result;
    }
    const QString clean = QDir::cleanPath(name);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"))) {
        result.problem = refused(written, QStringLiteral("путь ведёт за папку квеста"));
        return result;
    }
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) {
        result.problem = Problem{Problem::Kind::Missing, written, 0, QString(), {}};
        return result;
    }
    QDir dir(root);
    QStringList stored;
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString entry = parts[i] == QLatin1String(".") ? QString() : entryIn(dir, parts[i]);
        if (entry.isEmpty()) {
            result.problem = Problem{Problem::Kind::Missing, written, 0, QString(), {}};
            return result;
        }
        stored.append(entry);
        if (i + 1 < parts.size())
            dir.setPath(dir.filePath(entry));
    }
    return checked(written, root, stored.join(u'/'));
}

Resolved resolveOwn(const QString &name, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo entry(QDir(root).filePath(name));
    if (root.isEmpty() || (!entry.exists() && !entry.isSymLink()))
        return Resolved();
    return checked(name, root, name);
}

std::optional<QByteArray>
readOwn(const QString &name, const QString &folder, qint64 maxBytes, QString *error)
{
    error->clear();
    const Resolved resolved = resolveOwn(name, folder);
    if (resolved.problem) {
        *error = resolved.problem->kind == Problem::Kind::Refused
                     ? resolved.problem->reason
                     : QStringLiteral("файл не читается");
        return std::nullopt;
    }
    if (!resolved.file)
        return std::nullopt;
    if (QFileInfo(resolved.file->path).size() > maxBytes) {
        *error = QStringLiteral("слишком велик (больше %1 КБ)").arg(maxBytes / 1024);
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = QuestFolder(folder).read(name, maxBytes);
    if (!bytes)
        *error = QStringLiteral("файл не читается");
    return bytes;
}

Found find(QStringView text, UrqDialect dialect, const QString &folder)
{
    const QuestOutline outline(text, dialect);
    Found found;
    QSet<QString> taken;
    auto add = [&](const File &file) {
        if (!taken.contains(file.stored)) {
            taken.insert(file.stored);
            found.files.append(file);
        }
    };
    auto lineOf = [&](const TextSpan &span) {
        const QList<qsizetype> &starts = outline.script().sourceLineStarts();
        const auto after = std::upper_bound(starts.begin(), starts.end(), qsizetype(span.start));
        return int(after - starts.begin());
    };
    std::optional<QStringList> allFiles; // listed once, when a name is built in the game
    QSet<QString> reported;
    for (const QuestOutline::Media &media : outline.media()) {
        const QString written = media.written.toString();
        if (!media.dynamic) {
            Resolved resolved = resolve(written, folder);
            if (resolved.file)
                add(*resolved.file);
            if (resolved.problem && !reported.contains(written)) {
                reported.insert(written);
                resolved.problem->line = lineOf(media.span);
                found.problems.append(*resolved.problem);
            }
            continue;
        }
        // A name built in the game: every file it can turn out to be.
        QString mask = QuestOutline::targetPattern(written);
        mask.replace(u'\\', u'/');
        if (mask.startsWith(QLatin1String("./")))
            mask.remove(0, 2);
        if (!allFiles)
            allFiles = filesUnder(folder);
        bool any = false;
        for (const QString &relative : std::as_const(*allFiles)) {
            if (!UrqOps::matchesMask(relative, mask))
                continue;
            const Resolved resolved = resolve(relative, folder);
            if (resolved.file) {
                add(*resolved.file);
                any = true;
            }
        }
        if (!any && !reported.contains(written)) {
            reported.insert(written);
            found.problems.append(Problem{
                Problem::Kind::Missing,
                written,
                lineOf(media.span),
                QStringLiteral("не найден: имя строится в игре, и к нему не подходит ни один "
                               "файл папки квеста"),
                {}});
        }
    }
    return found;
}

} // namespace GameResources
