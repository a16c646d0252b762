#include "cli/LspServer.h"

#include "analysis/LabelRename.h"
#include "analysis/QuestChecker.h"
#include "analysis/QuestNavigation.h"
#include "analysis/QuestTargets.h"
#include "core/OnWorker.h"
#include "core/Text.h"
#include "editing/QuestColouring.h"
#include "editing/QuestCompletion.h"
#include "insert/Keywords.h"
#include "publish/GameFolder.h"
#include "urq/QuestOutline.h"
#include "urq/UrqReference.h"
#include "urq/UrqText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// JSON-RPC error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;

// Where the lines of a text start: LSP positions are a line and a UTF-16
// character in it, as QString counts; lines end with LF, CR LF or CR.
class Lines
{
public:
    explicit Lines(QStringView text)
        : m_size(int(text.size()))
    {
        m_starts.append(0);
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            if (text[i] == u'\n' || text[i] == u'\r')
                m_starts.append(i + 1);
        }
    }
    int offset(int line, int character) const
    {
        if (line < 0)
            return 0;
        if (line >= m_starts.size())
            return m_size;
        const int end = line + 1 < m_starts.size() ? m_starts[line + 1] : m_size;
        return std::clamp(m_starts[line] + std::max(0, character), m_starts[line], end);
    }
    QJsonObject position(int offset) const
    {
        const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        const int line = int(it - m_starts.begin()) - 1;
        return {{u"line"_s, line}, {u"character"_s, offset - m_starts[line]}};
    }
    QJsonObject range(TextSpan span) const
    {
        return {{u"start"_s, position(span.start)}, {u"end"_s, position(span.start + span.length)}};
    }
    int count() const { return int(m_starts.size()); }
    int start(int line) const { return m_starts[line]; }
    // The line's text without its line end.
    QStringView line(QStringView text, int line) const
    {
        int end = line + 1 < m_starts.size() ? m_starts[line + 1] : m_size;
        while (end > m_starts[line] && (text[end - 1] == u'\n' || text[end - 1] == u'\r'))
            --end;
        return text.mid(m_starts[line], end - m_starts[line]);
    }

private:
    QList<int> m_starts;
    int m_size = 0;
};

int offsetOf(const Lines &lines, const QJsonObject &position)
{
    return lines.offset(position.value(u"line"_s).toInt(), position.value(u"character"_s).toInt());
}

QJsonObject location(const QString &uri, const Lines &lines, TextSpan span)
{
    return {{u"uri"_s, uri}, {u"range"_s, lines.range(span)}};
}

// The dialect the quest's game folder names, for a `file:` document.
UrqDialect dialectOf(const QString &uri)
{
    const QUrl url(uri);
    if (!url.isLocalFile())
        return UrqDialect();
    return GameFolder::ofQuest(url.toLocalFile()).dialect().value_or(UrqDialect());
}

// A request about the label at a position: the document's lines and outline
// and the label named there.
struct LabelRequest
{
    LabelRequest(const QString &text, UrqDialect dialect, const QJsonObject &params)
        : lines(text)
        , outline(text, dialect)
        , label(QuestNavigation::labelAt(outline,
                                         offsetOf(lines, params.value(u"position"_s).toObject())))
    {}
    Lines lines;
    QuestOutline outline;
    QuestNavigation::LabelAt label;
};

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'+' || c == u'-';
}

// The system variables a quest reads or sets.
const QStringList &systemVariables()
{
    static const QStringList names{
        u"current_loc"_s,
        u"previous_loc"_s,
        u"last_btn_caption"_s,
        u"common"_s,
        u"urq_mode"_s,
        u"tokens_delim"_s,
        u"time"_s,
        u"rnd"_s,
        u"image"_s,
        u"music"_s,
        u"style_dos_textcolor"_s,
    };
    return names;
}

// The token types of the colouring kinds, in the order of QuestColouring::Kind.
const QStringList &tokenTypes()
{
    static const QStringList types{u"namespace"_s,
                                   u"keyword"_s,
                                   u"operator"_s,
                                   u"comment"_s,
                                   u"variable"_s,
                                   u"macro"_s,
                                   u"function"_s,
                                   u"parameter"_s,
                                   u"string"_s,
                                   u"number"_s};
    return types;
}

QJsonObject completionItem(const QString &label, int kind, const QString &detail)
{
    return {{u"label"_s, label}, {u"kind"_s, kind}, {u"detail"_s, detail}};
}

} // namespace

// ---- the frames ----

std::optional<LspFraming::Frame> LspFraming::next()
{
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    qsizetype length = -1;
    for (const QByteArray &header : m_buffer.left(end).split('\n')) {
        const qsizetype colon = header.indexOf(':');
        if (colon < 0)
            continue;
        if (header.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        length = header.mid(colon + 1).trimmed().toLongLong(&ok);
        if (!ok || length < 0)
            length = -1;
    }
    if (length < 0) {
        m_buffer.remove(0, end + 4);
        return Frame{QByteArray(), u"a message without a valid Content-Length header"_s};
    }
    if (m_buffer.size() < end + 4 + length)
        return std::nullopt;
    Frame frame{m_buffer.mid(end + 4, length), QString()};
    m_buffer.remove(0, end + 4 + length);
    return frame;
}

QByteArray LspFraming::frame(const QByteArray &body)
{
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// ---- what a text answers ----

namespace LspAnswers {

QJsonArray diagnostics(const QString &text, UrqDialect dialect)
{
    const Lines lines(text);
    QJsonArray list;
    for (const CheckFinding &finding : QuestChecker::check(text, CheckOptions{dialect})) {
        int severity = 4;
        if (finding.severity == CheckFinding::Severity::Error)
            severity = 1;
        else if (finding.severity == CheckFinding::Severity::Warning)
            severity = 2;
        list.append(QJsonObject{{u"range"_s, lines.range(finding.span)},
                                {u"severity"_s, severity},
                                {u"code"_s, finding.kind},
                                {u"source"_s, u"tarvel"_s},
                                {u"message"_s, finding.message}});
    }
    return list;
}

QJsonArray completion(const QString &text, int line, int character, UrqDialect dialect)
{
    const Lines lines(text);
    const int at = lines.offset(line, character);
    const QStringView beforeCaret = QStringView(text)
                                        .mid(lines.start(std::min(line, lines.count() - 1)))
                                        .left(at - lines.start(std::min(line, lines.count() - 1)));
    const QuestCompletion::Context context = QuestCompletion::contextAt(beforeCaret);
    QJsonArray items;
    // The panels' scans read lines as the editor holds them: CR LF.
    const auto names = [&text](QStringList (*scan)(QStringView)) {
        return scan(normalizeLineEnds(text));
    };
    // CompletionItemKind: 6 variable, 14 keyword, 18 reference, 21 constant.
    if (context.kind == QuestCompletion::Kind::Label) {
        for (const QString &name :
             QuestCompletion::matching(names(&QuestCompletion::labelNames), context.prefix))
            items.append(completionItem(name, 18, u"метка"_s));
        return items;
    }
    if (context.kind == QuestCompletion::Kind::Item) {
        for (const QString &name :
             QuestCompletion::matching(names(&QuestCompletion::itemNames), context.prefix))
            items.append(completionItem(name, 21, u"предмет"_s));
        return items;
    }
    // Elsewhere: operators, system variables and the quest's variables.
    qsizetype start = beforeCaret.size();
    while (start > 0 && isWordCharacter(beforeCaret[start - 1]))
        --start;
    const QStringView prefix = beforeCaret.mid(start);
    for (const QString &word : Keywords::table()) {
        if (!word.isEmpty() && word.front().isLetter()
            && word.startsWith(prefix, Qt::CaseInsensitive))
            items.append(completionItem(word, 14, Keywords::helpText(word, QString())));
    }
    for (const QString &name : systemVariables()) {
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            items.append(completionItem(name, 6, u"системная переменная"_s));
    }
    if (prefix.isEmpty())
        return items;
    const QuestOutline outline(text, dialect);
    QSet<QString> seen;
    for (const QuestOutline::Store &store : outline.stores()) {
        const QString key = UrqText::key(store.name);
        if (store.name.contains(u'#') || seen.contains(key)
            || !store.name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        seen.insert(key);
        items.append(completionItem(store.name.toString(), 6, u"переменная"_s));
    }
    return items;
}

} // namespace LspAnswers

// ---- the server ----

LspServer::LspServer(Send send, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
{}

LspServer::~LspServer()
{
    for (const auto &document : std::as_const(m_documents))
        document->check.waitForFinished();
}

void LspServer::receive(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        fail(QJsonValue::Null, kParseError, u"the message is no JSON: "_s + error.errorString());
        return;
    }
    const QJsonObject message = json.object();
    if (!json.isObject() || !message.value(u"method"_s).isString()) {
        // A response to a request of ours (none are sent) or something else.
        if (message.contains(u"id"_s) && !message.contains(u"result"_s)
            && !message.contains(u"error"_s))
            fail(message.value(u"id"_s), kInvalidRequest, u"a request without a method"_s);
        else if (!json.isObject())
            fail(QJsonValue::Null, kInvalidRequest, u"a message must be a JSON object"_s);
        return;
    }
    const QString method = message.value(u"method"_s).toString();
    const QJsonObject params = message.value(u"params"_s).toObject();
    if (message.contains(u"id"_s))
        request(message.value(u"id"_s), method, params);
    else
        notification(method, params);
}

void LspServer::malformed(const QString &why)
{
    fail(QJsonValue::Null, kParseError, why);
}

void LspServer::respond(const QJsonValue &id, const QJsonValue &result)
{
    const QJsonObject message{{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, id}, {u"result"_s, result}};
    m_send(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void LspServer::fail(const QJsonValue &id, int code, const QString &text)
{
    const QJsonObject message{{u"jsonrpc"_s, u"2.0"_s},
                              {u"id"_s, id},
                              {u"error"_s, QJsonObject{{u"code"_s, code}, {u"message"_s, text}}}};
    m_send(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void LspServer::notify(const QString &method, const QJsonObject &params)
{
    const QJsonObject message{
        {u"jsonrpc"_s, u"2.0"_s}, {u"method"_s, method}, {u"params"_s, params}};
    m_send(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void LspServer::request(const QJsonValue &id, const QString &method, const QJsonObject &params)
{
    if (method == u"initialize") {
        QJsonObject legend{{u"tokenTypes"_s, QJsonArray::fromStringList(tokenTypes())},
                           {u"tokenModifiers"_s, QJsonArray()}};
        QJsonObject capabilities{
            {u"positionEncoding"_s, u"utf-16"_s},
            {u"textDocumentSync"_s, QJsonObject{{u"openClose"_s, true}, {u"change"_s, 2}}},
            {u"completionProvider"_s,
             QJsonObject{{u"triggerCharacters"_s, QJsonArray{u" "_s, u"|"_s, u","_s}}}},
            {u"definitionProvider"_s, true},
            {u"referencesProvider"_s, true},
            {u"documentSymbolProvider"_s, true},
            {u"foldingRangeProvider"_s, true},
            {u"hoverProvider"_s, true},
            {u"semanticTokensProvider"_s, QJsonObject{{u"legend"_s, legend}, {u"full"_s, true}}},
            {u"renameProvider"_s, QJsonObject{{u"prepareProvider"_s, true}}},
        };
        m_initialized = true;
        respond(id,
                QJsonObject{{u"capabilities"_s, capabilities},
                            {u"serverInfo"_s,
                             QJsonObject{{u"name"_s, u"tarvel-cli"_s},
                                         {u"version"_s, QStringLiteral(TARVEL_VERSION)}}}});
        return;
    }
    if (!m_initialized) {
        fail(id, kServerNotInitialized, u"initialize comes first"_s);
        return;
    }
    if (m_shutDown) {
        fail(id, kInvalidRequest, u"the server is shut down"_s);
        return;
    }
    if (method == u"shutdown") {
        m_shutDown = true;
        respond(id, QJsonValue::Null);
        return;
    }
    static const QSet<QString> onDocuments{
        u"textDocument/completion"_s,
        u"textDocument/definition"_s,
        u"textDocument/references"_s,
        u"textDocument/documentSymbol"_s,
        u"textDocument/foldingRange"_s,
        u"textDocument/hover"_s,
        u"textDocument/semanticTokens/full"_s,
        u"textDocument/prepareRename"_s,
        u"textDocument/rename"_s,
    };
    if (!onDocuments.contains(method)) {
        fail(id, kMethodNotFound, u"no such method: "_s + method);
        return;
    }
    const Document *doc = document(params);
    if (!doc) {
        fail(id, kInvalidParams, u"the document is not open"_s);
        return;
    }
    if (method == u"textDocument/completion") {
        respond(id, completion(*doc, params));
    } else if (method == u"textDocument/definition") {
        respond(id, definition(*doc, params));
    } else if (method == u"textDocument/references") {
        respond(id, references(*doc, params));
    } else if (method == u"textDocument/documentSymbol") {
        respond(id, symbols(*doc));
    } else if (method == u"textDocument/foldingRange") {
        respond(id, folding(*doc));
    } else if (method == u"textDocument/hover") {
        respond(id, hover(*doc, params));
    } else if (method == u"textDocument/semanticTokens/full") {
        respond(id, semanticTokens(*doc));
    } else if (method == u"textDocument/prepareRename") {
        respond(id, prepareRename(*doc, params));
    } else {
        const Lines lines(doc->text);
        const int at = offsetOf(lines, params.value(u"position"_s).toObject());
        const LabelRename::Plan plan
            = LabelRename::plan(doc->text, at, params.value(u"newName"_s).toString(), doc->dialect);
        if (!plan.error.isEmpty()) {
            fail(id, kRequestFailed, plan.error);
            return;
        }
        QJsonArray edits;
        for (const LabelRename::Change &change : plan.changes)
            edits.append(QJsonObject{{u"range"_s, lines.range(change.span)},
                                     {u"newText"_s, change.replacement}});
        respond(id, QJsonObject{{u"changes"_s, QJsonObject{{doc->uri, edits}}}});
        if (!plan.possible.isEmpty()) {
            QStringList places;
            for (const LabelRename::Possible &p : plan.possible)
                places.append(u"строка %1: %2"_s.arg(p.line).arg(p.text));
            notify(u"window/showMessage"_s,
                   QJsonObject{{u"type"_s, 2},
                               {u"message"_s,
                                u"Эти переходы могут вести на «%1», они не изменены: %2"_s.arg(
                                    plan.oldName, places.join(u"; "_s))}});
        }
    }
}

void LspServer::notification(const QString &method, const QJsonObject &params)
{
    if (method == u"exit") {
        Q_EMIT finished(m_shutDown ? 0 : 1);
        return;
    }
    if (m_shutDown || !m_initialized)
        return;
    if (method == u"textDocument/didOpen") {
        open(params);
    } else if (method == u"textDocument/didChange") {
        change(params);
    } else if (method == u"textDocument/didClose") {
        const QString uri = params.value(u"textDocument"_s).toObject().value(u"uri"_s).toString();
        if (const auto doc = m_documents.take(uri)) {
            doc->check.waitForFinished();
            notify(u"textDocument/publishDiagnostics"_s,
                   QJsonObject{{u"uri"_s, uri}, {u"diagnostics"_s, QJsonArray()}});
        }
    }
    // Other notifications ($/cancelRequest, initialized, ...) need nothing.
}

LspServer::Document *LspServer::document(const QJsonObject &params)
{
    const QString uri = params.value(u"textDocument"_s).toObject().value(u"uri"_s).toString();
    const auto it = m_documents.constFind(uri);
    return it == m_documents.cend() ? nullptr : it->get();
}

void LspServer::open(const QJsonObject &params)
{
    const QJsonObject item = params.value(u"textDocument"_s).toObject();
    const QString uri = item.value(u"uri"_s).toString();
    if (uri.isEmpty())
        return;
    auto doc = std::make_shared<Document>();
    doc->uri = uri;
    doc->text = item.value(u"text"_s).toString();
    doc->version = item.value(u"version"_s).toInt();
    doc->dialect = dialectOf(uri);
    doc->pause.setSingleShot(true);
    doc->pause.setInterval(kCheckPauseMs);
    doc->pause.setTimerType(Qt::PreciseTimer);
    Document *raw = doc.get();
    connect(&doc->pause, &QTimer::timeout, this, [this, raw] { startCheck(raw); });
    connect(&doc->check, &QFutureWatcher<QJsonArray>::finished, this, [this, raw] {
        raw->checking = false;
        notify(u"textDocument/publishDiagnostics"_s,
               QJsonObject{{u"uri"_s, raw->uri},
                           {u"version"_s, raw->checkedVersion},
                           {u"diagnostics"_s, raw->check.result()}});
        // The text changed while it was checked and its pause is over.
        if (raw->checkedVersion != raw->version && !raw->pause.isActive())
            startCheck(raw);
    });
    if (const auto old = m_documents.value(uri))
        old->check.waitForFinished();
    m_documents.insert(uri, doc);
    startCheck(raw);
}

void LspServer::change(const QJsonObject &params)
{
    Document *doc = document(params);
    if (!doc)
        return;
    for (const QJsonValue &value : params.value(u"contentChanges"_s).toArray()) {
        const QJsonObject change = value.toObject();
        if (!change.contains(u"range"_s)) {
            doc->text = change.value(u"text"_s).toString();
            continue;
        }
        const Lines lines(doc->text);
        const QJsonObject range = change.value(u"range"_s).toObject();
        const int from = offsetOf(lines, range.value(u"start"_s).toObject());
        const int to = std::max(from, offsetOf(lines, range.value(u"end"_s).toObject()));
        doc->text.replace(from, to - from, change.value(u"text"_s).toString());
    }
    doc->version
        = params.value(u"textDocument"_s).toObject().value(u"version"_s).toInt(doc->version + 1);
    doc->pause.start();
}

void LspServer::startCheck(Document *doc)
{
    // One check at a time: a change during a check is checked when it ends.
    if (doc->checking)
        return;
    doc->checking = true;
    doc->checkedVersion = doc->version;
    runOnWorker(doc->check, [text = doc->text, dialect = doc->dialect] {
        return LspAnswers::diagnostics(text, dialect);
    });
}

QJsonValue LspServer::completion(const Document &doc, const QJsonObject &params) const
{
    const QJsonObject position = params.value(u"position"_s).toObject();
    return LspAnswers::completion(doc.text,
                                  position.value(u"line"_s).toInt(),
                                  position.value(u"character"_s).toInt(),
                                  doc.dialect);
}

QJsonValue LspServer::definition(const Document &doc, const QJsonObject &params) const
{
    const LabelRequest request(doc.text, doc.dialect, params);
    if (request.label.location < 0)
        return QJsonValue::Null;
    return location(
        doc.uri, request.lines, request.outline.locations()[request.label.location].label);
}

QJsonValue LspServer::references(const Document &doc, const QJsonObject &params) const
{
    const LabelRequest request(doc.text, doc.dialect, params);
    const Lines &lines = request.lines;
    const QuestOutline &outline = request.outline;
    const int found = request.label.location;
    if (found < 0)
        return QJsonArray();
    QJsonArray list;
    if (params.value(u"context"_s).toObject().value(u"includeDeclaration"_s).toBool()) {
        for (const QuestOutline::Location &each : outline.locations()) {
            if (each.key == outline.locations()[found].key)
                list.append(location(doc.uri, lines, each.label));
        }
    }
    const QuestTargets targets(outline);
    for (const QuestNavigation::Reference &reference :
         QuestNavigation::references(outline, targets, found)) {
        QJsonObject item = location(doc.uri, lines, reference.span);
        // Clients ignore what they do not know; a script can tell the two apart.
        if (reference.possible)
            item.insert(u"possible"_s, true);
        list.append(item);
    }
    return list;
}

QJsonValue LspServer::symbols(const Document &doc) const
{
    const Lines lines(doc.text);
    const QuestOutline outline(doc.text, doc.dialect);
    QJsonArray list;
    for (const QuestNavigation::Symbol &symbol : QuestNavigation::symbols(outline)) {
        const int lastLine = std::min(symbol.lastLine, lines.count()) - 1;
        const QJsonObject range{
            {u"start"_s, lines.position(symbol.label.start)},
            {u"end"_s,
             QJsonObject{{u"line"_s, lastLine},
                         {u"character"_s, int(lines.line(doc.text, lastLine).size())}}}};
        list.append(QJsonObject{{u"name"_s, symbol.name.isEmpty() ? u":"_s : symbol.name},
                                {u"kind"_s, 12},
                                {u"range"_s, range},
                                {u"selectionRange"_s, lines.range(symbol.label)}});
    }
    return list;
}

QJsonValue LspServer::folding(const Document &doc) const
{
    const QuestOutline outline(doc.text, doc.dialect);
    QJsonArray list;
    for (const QuestNavigation::Symbol &symbol : QuestNavigation::symbols(outline)) {
        if (symbol.lastLine > symbol.firstLine)
            list.append(QJsonObject{{u"startLine"_s, symbol.firstLine - 1},
                                    {u"endLine"_s, symbol.lastLine - 1},
                                    {u"kind"_s, u"region"_s}});
    }
    return list;
}

QJsonValue LspServer::hover(const Document &doc, const QJsonObject &params) const
{
    const Lines lines(doc.text);
    const int line = params.value(u"position"_s).toObject().value(u"line"_s).toInt();
    if (line < 0 || line >= lines.count())
        return QJsonValue::Null;
    const int at = offsetOf(lines, params.value(u"position"_s).toObject());
    const QStringView text = lines.line(doc.text, line);
    const int column = at - lines.start(line);
    // The table the editor's hover help shows, where a command begins.
    const UrqReferenceEntry *entry = urqReferenceAt(text, column);
    if (!entry)
        return QJsonValue::Null;
    UrqDialect dialect = doc.dialect;
    if (!entry->dialects.isEmpty()) {
        // The rules in force are those of the last switch above the line and on it.
        const QuestOutline outline(QStringView(doc.text).first(lines.start(line) + text.size()),
                                   doc.dialect);
        if (!outline.dialectSwitches().isEmpty())
            dialect = outline.dialectSwitches().constLast().dialect;
    }
    // The word's stretch: around the column, as the table reads it.
    const QString word = urqWordAt(text, column);
    int start = column;
    while (start > 0 && !text.sliced(start).startsWith(word, Qt::CaseInsensitive))
        --start;
    return QJsonObject{
        {u"contents"_s,
         QJsonObject{{u"kind"_s, u"plaintext"_s}, {u"value"_s, urqReferenceText(*entry, dialect)}}},
        {u"range"_s, lines.range({lines.start(line) + start, int(word.size())})}};
}

QJsonValue LspServer::semanticTokens(const Document &doc) const
{
    const Lines lines(doc.text);
    QJsonArray data;
    int state = QuestColouring::Code;
    int previousLine = 0;
    int previousStart = 0;
    QList<int> kinds;
    for (int l = 0; l < lines.count(); ++l) {
        const QStringView line = lines.line(doc.text, l);
        const QuestColouring::LineColours colours = QuestColouring::colourLine(line, state);
        state = colours.endState;
        if (colours.spans.isEmpty())
            continue;
        // Inner spans follow the spans that hold them: the innermost kind wins.
        kinds.fill(-1, line.size());
        for (const QuestColouring::Span &span : colours.spans) {
            const int to = std::min<int>(span.start + span.length, int(line.size()));
            for (int i = std::max(0, span.start); i < to; ++i)
                kinds[i] = int(span.kind);
        }
        for (int i = 0; i < kinds.size();) {
            if (kinds[i] < 0) {
                ++i;
                continue;
            }
            int j = i;
            while (j < kinds.size() && kinds[j] == kinds[i])
                ++j;
            data.append(l - previousLine);
            data.append(l == previousLine ? i - previousStart : i);
            data.append(j - i);
            data.append(kinds[i]);
            data.append(0);
            previousLine = l;
            previousStart = i;
            i = j;
        }
    }
    return QJsonObject{{u"data"_s, data}};
}

QJsonValue LspServer::prepareRename(const Document &doc, const QJsonObject &params) const
{
    const LabelRequest request(doc.text, doc.dialect, params);
    if (request.label.location < 0)
        return QJsonValue::Null;
    return QJsonObject{
        {u"range"_s, request.lines.range(request.label.span)},
        {u"placeholder"_s, request.outline.locations()[request.label.location].written}};
}
