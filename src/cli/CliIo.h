#pragma once

#include "core/TextEncoding.h"
#include "urq/UrqDialect.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <optional>

// Where the command-line tool writes: its standard output and error streams,
// always as UTF-8 with "\n" line ends. A test can collect both instead. It also
// carries how the quest files it reads are decoded.
class CliIo
{
public:
    // Writes to the process's stdout and stderr.
    CliIo() = default;
    // Collects everything in the two buffers.
    CliIo(QByteArray *out, QByteArray *err)
        : m_outBuffer(out)
        , m_errBuffer(err)
    {}

    void out(const QString &line) { write(m_outBuffer, stdout, line); }
    void err(const QString &line) { write(m_errBuffer, stderr, line); }

    // The encoding quest files are read in, or nullopt to detect it in each
    // file as the editor does. Until --encoding sets it, each quest is read in
    // the encoding its game folder's manifest names (see encodingGiven()).
    std::optional<TextEncoding> questEncoding() const { return m_questEncoding; }
    void setQuestEncoding(std::optional<TextEncoding> encoding)
    {
        m_questEncoding = encoding;
        m_encodingGiven = true;
    }
    bool encodingGiven() const { return m_encodingGiven; }

    // The dialect games start in when --mode names one; otherwise each game
    // starts in the one its manifest names, or dosurq.
    std::optional<UrqDialect> questDialect() const { return m_questDialect; }
    void setQuestDialect(UrqDialect dialect) { m_questDialect = dialect; }

    // --game: a quest file stands for the game of all the quest files of its
    // folder, joined in the web player's order (a folder named stands for it
    // anyway).
    bool wholeGame() const { return m_wholeGame; }
    void setWholeGame(bool whole) { m_wholeGame = whole; }

private:
    static void write(QByteArray *buffer, FILE *stream, const QString &line);

    QByteArray *m_outBuffer = nullptr;
    QByteArray *m_errBuffer = nullptr;
    std::optional<TextEncoding> m_questEncoding;
    bool m_encodingGiven = false;
    std::optional<UrqDialect> m_questDialect;
    bool m_wholeGame = false;
};
