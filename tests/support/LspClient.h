#pragma once

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <functional>

// A scripted client of `tarvel-cli lsp` over pipes, for the tests and the
// benchmarks: frames the messages it sends and reads the framed answers.
// A client of the server: frames what it sends, reads what comes back.
class LspClient
{
public:
    explicit LspClient(const QString &program)
    {
        m_process.start(program, {QStringLiteral("lsp")});
        m_process.waitForStarted();
    }
    ~LspClient()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    void sendRaw(const QByteArray &bytes)
    {
        m_process.write(bytes);
        m_process.waitForBytesWritten();
    }
    void send(const QJsonObject &message)
    {
        QJsonObject m = message;
        m.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
        const QByteArray body = QJsonDocument(m).toJson(QJsonDocument::Compact);
        sendRaw("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    int request(const QString &method, const QJsonObject &params)
    {
        send({{QStringLiteral("id"), ++m_id},
              {QStringLiteral("method"), method},
              {QStringLiteral("params"), params}});
        return m_id;
    }
    void notify(const QString &method, const QJsonObject &params)
    {
        send({{QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
    }

    // The first message (kept or still to come) that fits, within the time
    // given (0: only among the messages read so far).
    QJsonObject waitFor(const std::function<bool(const QJsonObject &)> &fits, int ms = 10000)
    {
        const QDeadlineTimer deadline(ms);
        while (true) {
            for (qsizetype i = 0; i < m_received.size(); ++i) {
                if (fits(m_received[i]))
                    return m_received.takeAt(i);
            }
            if (deadline.hasExpired() || !readMore(deadline))
                return {};
        }
    }
    QJsonObject answer(int id)
    {
        return waitFor(
            [id](const QJsonObject &m) { return m.value(QStringLiteral("id")).toInt(-1) == id; });
    }
    QJsonValue result(const QString &method, const QJsonObject &params)
    {
        return answer(request(method, params)).value(QStringLiteral("result"));
    }
    QJsonObject diagnostics(int version, int ms = 10000)
    {
        return waitFor(
                   [version](const QJsonObject &m) {
                       return m.value(QStringLiteral("method"))
                                  == QStringLiteral("textDocument/publishDiagnostics")
                              && m.value(QStringLiteral("params"))
                                         .toObject()
                                         .value(QStringLiteral("version"))
                                         .toInt()
                                     == version;
                   },
                   ms)
            .value(QStringLiteral("params"))
            .toObject();
    }
    QProcess &process() { return m_process; }
    // What was wrong with the messages read: a framing or JSON fault.
    const QStringList &faults() const { return m_faults; }

private:
    bool readMore(const QDeadlineTimer &deadline)
    {
        if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
        m_buffer.append(m_process.readAllStandardOutput());
        while (true) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                break;
            const QByteArray header = m_buffer.left(end);
            if (!header.startsWith("Content-Length: "))
                m_faults.append(QStringLiteral("a header without its length: ")
                                + QString::fromUtf8(header));
            const qsizetype length = header.mid(16).toLongLong();
            if (m_buffer.size() < end + 4 + length)
                break;
            QJsonParseError error;
            const QJsonDocument json
                = QJsonDocument::fromJson(m_buffer.mid(end + 4, length), &error);
            if (error.error != QJsonParseError::NoError
                || json.object().value(QStringLiteral("jsonrpc")) != QStringLiteral("2.0"))
                m_faults.append(QStringLiteral("no JSON-RPC message: ") + error.errorString());
            m_received.append(json.object());
            m_buffer.remove(0, end + 4 + length);
        }
        return true;
    }

    QProcess m_process;
    QByteArray m_buffer;
    QList<QJsonObject> m_received;
    QStringList m_faults;
    int m_id = 0;
};
