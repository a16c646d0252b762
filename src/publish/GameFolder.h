#pragma once

#include "core/TextEncoding.h"
#include "publish/GameManifest.h"
#include "publish/IFiction.h"
#include "urq/UrqDialect.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the author says about a published game: the fields of the "Свойства
// игры" dialog, kept in `manifest.json` and `<IFID>.iFiction` beside the quest.
struct GameInfo
{
    // The author a record names when none is given, as the catalog's own
    // template does: the web player refuses a record without one.
    static inline const QString AnonymousAuthor = QStringLiteral("Anonymous");
    // Whether `date` is one a record writes: empty, a whole year or a whole day.
    static bool isDate(const QString &date);

    QString title;
    QString author;
    QString language;
    QString firstPublished; // "2024" or "2024-05-01"
    QString genre;
    QString description; // paragraphs separated by "\n"
    UrqDialect dialect;
    TextEncoding encoding; // Windows-1251 or UTF-8
    QString ifid;          // "" until the game is first published
};

// The folder of a quest as a published game: its manifest and its
// bibliographic record, read together by the rules pictures and sounds are
// read by (GameResources::readOwn): a link that leads out of the folder is
// refused and named. Nothing here writes unless asked to. Widget-free.
class GameFolder
{
public:
    // Reads the two files beside `questFile` (an absolute or relative path).
    static GameFolder ofQuest(const QString &questFile);

    QString folder() const { return m_folder; }
    QString questFile() const { return m_questFile; }

    const GameManifest::Reading &manifest() const { return m_manifest; }
    // The name the record was read from: "<IFID>.iFiction" for the IFID of
    // the manifest, else the "IFID.iFiction" older folders hold; "" when there
    // is none.
    QString recordName() const { return m_recordName; }
    const std::optional<IFiction> &record() const { return m_record; }
    // The two files' bytes as read, for a package to hold; empty unless the
    // file was read.
    const QByteArray &manifestFile() const { return m_manifestBytes; }
    const QByteArray &recordFile() const { return m_recordBytes; }
    // True when either file is there (readable or not).
    bool isPublished() const;

    // What a readable manifest says the game starts in; nothing otherwise.
    std::optional<UrqDialect> dialect() const;
    std::optional<TextEncoding> encoding() const;
    // The encoding to read the quest's bytes in: the manifest's, else the one
    // the bytes show.
    TextEncoding questEncoding(QByteArrayView bytes) const;

    // One line for each file that is there but cannot be read, naming it, for
    // example: "manifest.json в папке \"/games/island\" не читается: не JSON
    // (...); он не учтён".
    QStringList problems() const;
    bool hasProblems() const { return !problems().isEmpty(); }
    // What the web URQ player would refuse the game for, one line each: the
    // manifest's (GameManifest::refusals), and a record whose IFID is not the
    // manifest's or of the wrong form, whose format is not "urqw" or that names
    // no title or author. An IFID missing from one of the two is no refusal: a
    // package gives both the same.
    QStringList refusals() const;

    // The game as the two files describe it, the manifest first; a field
    // neither gives is filled from the quest: its file name as the title,
    // "ru", `encoding` and dosurq.
    GameInfo info(TextEncoding questEncoding = TextEncoding()) const;

    // The two files for `info`, built on what they hold now (fields of theirs
    // not in `info` kept). An `info` without an IFID gets the MD5 of the
    // quest file as it is on disk; nullopt when that cannot be read.
    std::optional<QByteArray> manifestBytes(const GameInfo &info) const;
    std::optional<QByteArray> recordBytes(const GameInfo &info) const;
    // Writes both files beside the quest, the record as "<IFID>.iFiction" and a
    // record without an author naming GameInfo::AnonymousAuthor; each file
    // whole or not at all; a link
    // that leads out of the folder is replaced by a file, what it points to
    // left alone. False, with `error` saying what went wrong and why, on
    // failure.
    bool write(GameInfo info, QString *error = nullptr) const;

    // The IFID of a URQ game: the MD5 of its quest file, upper-case hex.
    static QString ifidOf(QByteArrayView questBytes);
    // "<IFID>.iFiction", the name the web player reads the record by.
    static QString recordFileName(const QString &ifid);
    // The IFID of the quest file, read from disk; "" when it cannot be read.
    QString questIfid() const;

private:
    QString m_questFile;
    QString m_folder;
    GameManifest::Reading m_manifest;
    QByteArray m_manifestBytes;
    std::optional<IFiction> m_record;
    QString m_recordName;
    QByteArray m_recordBytes;
    QString m_recordError; // there but not readable
};
