#pragma once

#include "core/TextEncoding.h"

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

    // The encoding quest files are read in, or nullopt (the default) to detect
    // it in each file as the editor does.
    std::optional<TextEncoding> questEncoding() const { return m_questEncoding; }
    void setQuestEncoding(std::optional<TextEncoding> encoding) { m_questEncoding = encoding; }

private:
    static void write(QByteArray *buffer, FILE *stream, const QString &line);

    QByteArray *m_outBuffer = nullptr;
    QByteArray *m_errBuffer = nullptr;
    std::optional<TextEncoding> m_questEncoding;
};
