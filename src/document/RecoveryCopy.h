#pragma once

#include "document/ProcessIdentity.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// A recovery copy: the unsaved text of a quest with what it takes to bring it
// back (the file it belongs to, that file's encoding, the caret) and the editor
// that wrote it.
//
// On disk: a first line "Tarvel recovery 1", a second line holding the other
// fields as one JSON object, then the text in UTF-8, whose length and SHA-256
// the JSON names, so a copy cut short or altered is seen as damaged.
struct RecoveryCopy
{
    QString file;     // "" for a quest never saved
    QString encoding; // the encoding the file is read and written in
    QString text;     // CR LF line ends, as the editor holds it
    int caret = 0;
    ProcessIdentity writer;
    QDateTime written; // UTC

    QByteArray toBytes() const;
    // nullopt for bytes that are not a whole copy.
    static std::optional<RecoveryCopy> fromBytes(const QByteArray &bytes);
    // Every field but the text, from the start of a copy; nullopt when it holds
    // no readable header. Says nothing of whether the text is whole.
    static std::optional<RecoveryCopy> headerFromBytes(QByteArrayView bytes);
};
