#pragma once

#include "core/EditorBuffer.h"
#include "document/ProcessIdentity.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// A recovery copy: the unsaved text of a quest with what it takes to bring it
// back (the file it belongs to, that file's encoding, the caret) and the editor
// that wrote it.
//
// On disk: a first line "Tarvel recovery 2", a second line holding the other
// fields as one JSON object, then the text in UTF-8 in pieces, then the changes
// made to the text since (a journal), each appended as it is made. Every piece
// and change is a line "T <bytes> <check>", "C <position> <removed> <bytes>
// <check>" followed by that many bytes, the check being the start of their
// SHA-256; the line "E <bytes>" ends the text. A copy whose text is cut short
// or altered is seen as damaged; a change cut short at the end of the file (the
// editor ended while appending it) is left out.
//
// Copies of the first form, "Tarvel recovery 1" with the text's length and
// SHA-256 in the header and no journal, are read too.
struct RecoveryCopy
{
    QString file;     // "" for a quest never saved
    QString encoding; // the encoding the file is read and written in
    QString text;     // CR LF line ends, as the editor holds it
    int caret = 0;
    ProcessIdentity writer;
    QDateTime written; // UTC

    // The whole copy, without a journal.
    QByteArray toBytes() const;
    // nullopt for bytes that are not a whole copy; the journal's changes are
    // made to the text, and the caret stands behind the last of them.
    static std::optional<RecoveryCopy> fromBytes(const QByteArray &bytes);
    // Every field but the text, from the start of a copy; nullopt when it holds
    // no readable header. Says nothing of whether the text is whole.
    static std::optional<RecoveryCopy> headerFromBytes(QByteArrayView bytes);

    // The parts of a copy in the order they are written: the header, the
    // text's pieces, the text's end, then any number of changes.
    QByteArray headerBytes() const;
    static QByteArray textPiece(QStringView text);
    static QByteArray textEnd(qint64 textBytes);
    static QByteArray changeRecord(const TextChange &change);
    // Pieces of about this many characters.
    static constexpr qsizetype PieceSize = 1024 * 1024;
};
