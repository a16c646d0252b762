#pragma once

#include "urq/UrqDialect.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

// The byte stream of the Language Server Protocol cut into messages: each a
// block of headers (`Content-Length: N`, others skipped) ended by an empty
// line, then N bytes of JSON.
class LspFraming
{
public:
    struct Frame
    {
        QByteArray body;
        QString fault; // a header block without a length: the message is lost
    };
    void feed(QByteArrayView bytes) { m_buffer.append(bytes); }
    // The next whole message, if one has come.
    std::optional<Frame> next();
    // A message ready to send.
    static QByteArray frame(const QByteArray &body);

private:
    QByteArray m_buffer;
};

// `tarvel-cli lsp`: the quest tools of the editor for any editor that speaks
// the Language Server Protocol. It keeps the documents the client opened (full
// and incremental changes), publishes the checker's findings a short pause
// after a change (checked on a worker, one check at a time per document) and
// answers completion, definition, references, document symbols, folding,
// hover, semantic tokens and label rename through the widget-free logic the
// editor uses. Messages are handed to it whole; what it says goes to `send`.
class LspServer : public QObject
{
    Q_OBJECT
public:
    using Send = std::function<void(const QByteArray &body)>;
    explicit LspServer(Send send, QObject *parent = nullptr);
    ~LspServer() override;

    // One message's JSON.
    void receive(const QByteArray &body);
    // A message that could not be read as one.
    void malformed(const QString &why);

    // The pause after the last change before the findings are published.
    static constexpr int kCheckPauseMs = 300;

Q_SIGNALS:
    // `exit` came: the code the process ends with (0 after `shutdown`).
    void finished(int code);

private:
    struct Document
    {
        QString uri;
        QString text;
        int version = 0;
        UrqDialect dialect;
        QTimer pause;
        QFutureWatcher<QJsonArray> check;
        bool checking = false;
        int checkedVersion = -1; // the version the running check reads
    };

    void request(const QJsonValue &id, const QString &method, const QJsonObject &params);
    void notification(const QString &method, const QJsonObject &params);
    void respond(const QJsonValue &id, const QJsonValue &result);
    void fail(const QJsonValue &id, int code, const QString &message);
    void notify(const QString &method, const QJsonObject &params);

    void open(const QJsonObject &params);
    void change(const QJsonObject &params);
    void startCheck(Document *document);

    Document *document(const QJsonObject &params);
    QJsonValue completion(const Document &document, const QJsonObject &params) const;
    QJsonValue definition(const Document &document, const QJsonObject &params) const;
    QJsonValue references(const Document &document, const QJsonObject &params) const;
    QJsonValue symbols(const Document &document) const;
    QJsonValue folding(const Document &document) const;
    QJsonValue hover(const Document &document, const QJsonObject &params) const;
    QJsonValue semanticTokens(const Document &document) const;
    QJsonValue prepareRename(const Document &document, const QJsonObject &params) const;

    Send m_send;
    QHash<QString, std::shared_ptr<Document>> m_documents;
    bool m_initialized = false;
    bool m_shutDown = false;
};

// The answers a quest's text gives, shared by the server and the benchmarks.
namespace LspAnswers {
// The checker's findings as LSP diagnostics.
QJsonArray diagnostics(const QString &text, UrqDialect dialect);
// The completion items at a line and UTF-16 character.
QJsonArray completion(const QString &text, int line, int character, UrqDialect dialect);
} // namespace LspAnswers
