#pragma once

#include "core/TextEncoding.h"
#include "urq/UrqDialect.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// `manifest.json` of a game folder: what a web URQ player's catalog reads about
// the game (title, language, IFID, the encoding of the quest file and the
// player whose rules it starts in). Fields this program does not know are kept
// as they were. Widget-free.
struct ManifestReading;

class GameManifest
{
public:
    static inline const QString FileName = QStringLiteral("manifest.json");
    // A manifest is a few hundred bytes; anything far larger is not one.
    static constexpr qint64 MaxBytes = 1024 * 1024;

    using Reading = struct ManifestReading;

    GameManifest() = default;

    // What the bytes of a manifest say. Broken: not a JSON object, or a
    // `urq_mode` or `game_encoding` this program does not know.
    static Reading parse(const QByteArray &bytes);

    QString title() const { return string(QStringLiteral("urqw_title")); }
    void setTitle(const QString &title) { setString(QStringLiteral("urqw_title"), title); }
    QString language() const { return string(QStringLiteral("urqw_game_lang")); }
    void setLanguage(const QString &lang) { setString(QStringLiteral("urqw_game_lang"), lang); }
    QString ifid() const { return string(QStringLiteral("urqw_game_ifid")); }
    void setIfid(const QString &ifid) { setString(QStringLiteral("urqw_game_ifid"), ifid); }

    // The encoding the quest file is in; nothing when the manifest names none.
    std::optional<TextEncoding> encoding() const;
    // What the quest file of these bytes is read in: the manifest's encoding
    // (UTF-8 with its byte-order mark when the bytes start with one), else the
    // one the bytes show (TextEncoding::detect).
    TextEncoding questEncoding(QByteArrayView bytes) const;
    // Writes "CP1251" or "UTF-8" (an encoding with a byte-order mark is UTF-8 too).
    void setEncoding(TextEncoding encoding);
    // The dialect the game starts in; nothing when the manifest names none.
    std::optional<UrqDialect> dialect() const;
    void setDialect(UrqDialect dialect);

    // What the web URQ player would refuse the whole game for, one line each:
    // a "manifest_version" that is not the number 1, a "game_encoding" other
    // than exactly "UTF-8" or "CP1251", a "urq_mode" other than exactly one of
    // the dialects' names, an IFID of the wrong form.
    QStringList refusals() const;
    // Writes the fields the player checks as it spells them: version 1, the
    // encoding and mode of `setEncoding`/`setDialect`.
    void normalise(TextEncoding encoding, UrqDialect dialect);

    // The manifest as written: the JSON object, indented, "manifest_version" 1
    // unless it names another.
    QByteArray toJson() const;

    // An IFID as the catalogs write them: 8 to 63 capitals, digits and "-".
    static bool isIfid(const QString &ifid);
    // "IFID \"abc\" в manifest.json не того вида: ..." for an IFID of `file`.
    static QString ifidFormText(const QString &ifid, const QString &file);

    // "CP1251" / "UTF-8" and back (any letter case, "WINDOWS-1251" and "UTF8" too).
    static QString encodingName(TextEncoding encoding);
    static std::optional<TextEncoding> encodingFromName(const QString &name);

private:
    QString string(const QString &key) const;
    void setString(const QString &key, const QString &value);

    QJsonObject m_fields;
};

// What reading a folder's manifest came to.
struct ManifestReading
{
    enum class Status : quint8 { Missing, Read, Broken };
    Status status = Status::Missing;
    std::optional<GameManifest> manifest; // Read only
    QString error;                        // Broken only: one line, Russian

    bool isBroken() const { return status == Status::Broken; }
};
