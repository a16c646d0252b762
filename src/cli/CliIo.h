#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// Where the command-line tool writes: its standard output and error streams,
// always as UTF-8 with "\n" line ends. A test can collect both instead.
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

private:
    static void write(QByteArray *buffer, FILE *stream, const QString &line);

    QByteArray *m_outBuffer = nullptr;
    QByteArray *m_errBuffer = nullptr;
};
