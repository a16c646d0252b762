// `tarvel-cli lsp` as a real process driven by a scripted client over pipes:
// each request the server offers, changes full and incremental, a malformed
// message, shutdown and exit; the answers are checked field by field.
#include "CliRun.h"
#include "LspClient.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QJsonObject position(int line, int character)
{
    return {{u"line"_s, line}, {u"character"_s, character}};
}

QJsonObject range(int line, int from, int toLine, int to)
{
    return {{u"start"_s, position(line, from)}, {u"end"_s, position(toLine, to)}};
}

QJsonObject at(const QString &uri, int line, int character)
{
    return {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}}},
            {u"position"_s, position(line, character)}};
}

QStringList labelsOf(const QJsonValue &items)
{
    QStringList labels;
    for (const QJsonValue &item : items.toArray())
        labels.append(item.toObject().value(u"label"_s).toString());
    return labels;
}

const QString kQuest = u":start\n"                  // 0
                       u"pln Привет\n"              // 1
                       u"btn hall, В зал\n"         // 2
                       u"goto hal\n"                // 3
                       u"end\n"                     // 4
                       u":hall\n"                   // 5
                       u"pln Зал [[назад|start]]\n" // 6
                       u"input n\n"                 // 7
                       u"btn hal#n$, дальше\n"      // 8
                       u"end\n"_s;                  // 9

class LspProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        uri = QUrl::fromLocalFile(dir.filePath(u"quest.qst"_s)).toString();
        const QJsonObject init = client.answer(client.request(
            u"initialize"_s,
            {{u"processId"_s, QJsonValue::Null}, {u"capabilities"_s, QJsonObject()}}));
        capabilities = init.value(u"result"_s).toObject().value(u"capabilities"_s).toObject();
        client.notify(u"initialized"_s, QJsonObject());
        open(uri, 1, kQuest);
    }

    void open(const QString &document, int version, const QString &text)
    {
        client.notify(u"textDocument/didOpen"_s,
                      {{u"textDocument"_s,
                        QJsonObject{{u"uri"_s, document},
                                    {u"languageId"_s, u"urq"_s},
                                    {u"version"_s, version},
                                    {u"text"_s, text}}}});
    }

    void TearDown() override { EXPECT_EQ(client.faults(), QStringList()); }

    QTemporaryDir dir;
    LspClient client{QStringLiteral(TARVEL_CLI)};
    QString uri;
    QJsonObject capabilities;
};

TEST_F(LspProcess, AnnouncesWhatItServes)
{
    EXPECT_EQ(capabilities.value(u"textDocumentSync"_s).toObject().value(u"change"_s).toInt(), 2);
    EXPECT_TRUE(
        capabilities.value(u"textDocumentSync"_s).toObject().value(u"openClose"_s).toBool());
    for (const char *provider : {"definitionProvider",
                                 "referencesProvider",
                                 "documentSymbolProvider",
                                 "foldingRangeProvider",
                                 "hoverProvider"})
        EXPECT_TRUE(capabilities.value(QLatin1String(provider)).toBool()) << provider;
    EXPECT_TRUE(
        capabilities.value(u"renameProvider"_s).toObject().value(u"prepareProvider"_s).toBool());
    const QJsonArray types = capabilities.value(u"semanticTokensProvider"_s)
                                 .toObject()
                                 .value(u"legend"_s)
                                 .toObject()
                                 .value(u"tokenTypes"_s)
                                 .toArray();
    EXPECT_EQ(types.size(), 10);
    EXPECT_EQ(types.at(1).toString(), u"keyword"_s);
}

TEST_F(LspProcess, PublishesTheCheckerAfterOpenAndAfterChanges)
{
    QJsonObject published = client.diagnostics(1);
    EXPECT_EQ(published.value(u"uri"_s).toString(), uri);
    QJsonArray list = published.value(u"diagnostics"_s).toArray();
    ASSERT_EQ(list.size(), 1);
    const QJsonObject finding = list.at(0).toObject();
    EXPECT_EQ(finding.value(u"range"_s).toObject(), range(3, 5, 3, 8));
    EXPECT_EQ(finding.value(u"severity"_s).toInt(), 1);
    EXPECT_EQ(finding.value(u"code"_s).toString(), u"missing-label"_s);
    EXPECT_EQ(finding.value(u"source"_s).toString(), u"tarvel"_s);
    EXPECT_EQ(finding.value(u"message"_s).toString(),
              u"goto ведёт на метку «hal», а такой метки нет"_s);

    // An incremental change that fixes the jump: `hal` -> `hall`.
    client.notify(
        u"textDocument/didChange"_s,
        {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}, {u"version"_s, 2}}},
         {u"contentChanges"_s,
          QJsonArray{QJsonObject{{u"range"_s, range(3, 8, 3, 8)}, {u"text"_s, u"l"_s}}}}});
    published = client.diagnostics(2);
    EXPECT_EQ(published.value(u"diagnostics"_s).toArray(), QJsonArray());

    // Two quick changes (the whole text) are checked once, as the last one stands.
    client.notify(u"textDocument/didChange"_s,
                  {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}, {u"version"_s, 3}}},
                   {u"contentChanges"_s, QJsonArray{QJsonObject{{u"text"_s, u":a\ngoto b\n"_s}}}}});
    client.notify(u"textDocument/didChange"_s,
                  {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}, {u"version"_s, 4}}},
                   {u"contentChanges"_s, QJsonArray{QJsonObject{{u"text"_s, u":a\ngoto c\n"_s}}}}});
    published = client.diagnostics(4);
    list = published.value(u"diagnostics"_s).toArray();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).toObject().value(u"range"_s).toObject(), range(1, 5, 1, 6));
    // The change the pause swallowed was never published (it would have come first).
    EXPECT_TRUE(client.diagnostics(3, 0).isEmpty());
}

TEST_F(LspProcess, ChecksByTheRulesOfTheManifestBesideTheQuest)
{
    // urqw keeps "; к концу" as part of the target, which names no label.
    const QString quest = u":старт\ngoto конец ; к концу\n:конец\nend\n"_s;
    QTemporaryDir game;
    writeWholeFile(game.filePath(u"manifest.json"_s),
                   R"({"manifest_version": 1, "urq_mode": "urqw"})");
    const QString inGame = QUrl::fromLocalFile(game.filePath(u"quest.qst"_s)).toString();
    for (const QString &document : {uri, inGame})
        open(document, 5, quest);
    for (const QString &document : {uri, inGame}) {
        const QJsonObject published = client.waitFor([&document](const QJsonObject &m) {
            const QJsonObject params = m.value(u"params"_s).toObject();
            return params.value(u"uri"_s) == document && params.value(u"version"_s) == 5;
        });
        const QJsonArray list
            = published.value(u"params"_s).toObject().value(u"diagnostics"_s).toArray();
        if (document == uri) {
            EXPECT_EQ(list, QJsonArray());
        } else {
            // The jump names no label, and `:конец` is then out of reach.
            ASSERT_EQ(list.size(), 2);
            EXPECT_EQ(list.at(0).toObject().value(u"code"_s).toString(), u"missing-label"_s);
            EXPECT_EQ(list.at(0).toObject().value(u"range"_s).toObject().value(u"start"_s),
                      position(1, 5));
            EXPECT_EQ(list.at(1).toObject().value(u"code"_s).toString(), u"unreachable-location"_s);
        }
    }
}

TEST_F(LspProcess, CompletesLabelsItemsOperatorsAndVariables)
{
    // Behind `goto ha` (line 3 holds `goto hal`).
    EXPECT_EQ(labelsOf(client.result(u"textDocument/completion"_s, at(uri, 3, 7))),
              QStringList{u"hall"_s});
    EXPECT_EQ(labelsOf(client.result(u"textDocument/completion"_s, at(uri, 3, 5))),
              (QStringList{u"start"_s, u"hall"_s}));
    // At the head of `pln` on line 1, after `p`.
    const QJsonArray items = client.result(u"textDocument/completion"_s, at(uri, 1, 1)).toArray();
    QStringList labels = labelsOf(items);
    EXPECT_TRUE(labels.contains(u"pln"_s));
    EXPECT_TRUE(labels.contains(u"proc"_s));
    EXPECT_TRUE(labels.contains(u"previous_loc"_s));
    EXPECT_FALSE(labels.contains(u"goto"_s));
    for (const QJsonValue &item : items) {
        if (item.toObject().value(u"label"_s) == u"pln"_s) {
            EXPECT_EQ(item.toObject().value(u"kind"_s).toInt(), 14);
        }
    }
    // A quest variable: `n` of `input n` on line 7.
    labels = labelsOf(client.result(u"textDocument/completion"_s, at(uri, 7, 7)));
    EXPECT_TRUE(labels.contains(u"n"_s)) << labels.join(u',').toStdString();
}

TEST_F(LspProcess, NavigatesByLabels)
{
    const QJsonObject definition
        = client.result(u"textDocument/definition"_s, at(uri, 2, 5)).toObject();
    EXPECT_EQ(definition.value(u"uri"_s).toString(), uri);
    EXPECT_EQ(definition.value(u"range"_s).toObject(), range(5, 0, 5, 5));
    EXPECT_TRUE(client.result(u"textDocument/definition"_s, at(uri, 1, 1)).isNull());

    QJsonObject params = at(uri, 5, 2);
    params.insert(u"context"_s, QJsonObject{{u"includeDeclaration"_s, true}});
    const QJsonArray refs = client.result(u"textDocument/references"_s, params).toArray();
    ASSERT_EQ(refs.size(), 3);
    EXPECT_EQ(refs.at(0).toObject().value(u"range"_s).toObject(), range(5, 0, 5, 5));
    EXPECT_EQ(refs.at(1).toObject().value(u"range"_s).toObject(), range(2, 4, 2, 8));
    EXPECT_FALSE(refs.at(1).toObject().contains(u"possible"_s));
    EXPECT_EQ(refs.at(2).toObject().value(u"range"_s).toObject(), range(8, 4, 8, 10));
    EXPECT_TRUE(refs.at(2).toObject().value(u"possible"_s).toBool());

    const QJsonArray symbols
        = client.result(u"textDocument/documentSymbol"_s, at(uri, 0, 0)).toArray();
    ASSERT_EQ(symbols.size(), 2);
    EXPECT_EQ(symbols.at(0).toObject().value(u"name"_s).toString(), u"start"_s);
    EXPECT_EQ(symbols.at(0).toObject().value(u"range"_s).toObject(), range(0, 0, 4, 3));
    EXPECT_EQ(symbols.at(0).toObject().value(u"selectionRange"_s).toObject(), range(0, 0, 0, 6));
    EXPECT_EQ(symbols.at(1).toObject().value(u"name"_s).toString(), u"hall"_s);

    const QJsonArray folds = client.result(u"textDocument/foldingRange"_s, at(uri, 0, 0)).toArray();
    ASSERT_EQ(folds.size(), 2);
    EXPECT_EQ(folds.at(1).toObject().value(u"startLine"_s).toInt(), 5);
    EXPECT_EQ(folds.at(1).toObject().value(u"endLine"_s).toInt(), 9);
}

TEST_F(LspProcess, HoverAndSemanticTokens)
{
    const QJsonObject hover = client.result(u"textDocument/hover"_s, at(uri, 1, 1)).toObject();
    // The editor's help table: the form, what it does, an example.
    const QString help = hover.value(u"contents"_s).toObject().value(u"value"_s).toString();
    EXPECT_TRUE(help.startsWith(u"pln текст"_s)) << help.toStdString();
    EXPECT_TRUE(help.contains(u"вывод текста и перевод строки"_s)) << help.toStdString();
    EXPECT_EQ(hover.value(u"range"_s).toObject(), range(1, 0, 1, 3));
    EXPECT_TRUE(client.result(u"textDocument/hover"_s, at(uri, 1, 6)).isNull());

    const QJsonArray data = client.result(u"textDocument/semanticTokens/full"_s, at(uri, 0, 0))
                                .toObject()
                                .value(u"data"_s)
                                .toArray();
    ASSERT_GE(data.size(), 10);
    ASSERT_EQ(data.size() % 5, 0);
    // `:start` is a label (type 0) at 0:0, six long; `pln` an operator (type 1) on the next line.
    EXPECT_EQ(data.at(0).toInt(), 0);
    EXPECT_EQ(data.at(1).toInt(), 0);
    EXPECT_EQ(data.at(2).toInt(), 6);
    EXPECT_EQ(data.at(3).toInt(), 0);
    EXPECT_EQ(data.at(5).toInt(), 1);
    EXPECT_EQ(data.at(6).toInt(), 0);
    EXPECT_EQ(data.at(7).toInt(), 3);
    EXPECT_EQ(data.at(8).toInt(), 1);
}

TEST_F(LspProcess, RenamesALabelAndRefusesATakenName)
{
    const QJsonObject prepared
        = client.result(u"textDocument/prepareRename"_s, at(uri, 2, 5)).toObject();
    EXPECT_EQ(prepared.value(u"range"_s).toObject(), range(2, 4, 2, 8));
    EXPECT_EQ(prepared.value(u"placeholder"_s).toString(), u"hall"_s);

    QJsonObject params = at(uri, 2, 5);
    params.insert(u"newName"_s, u"зал"_s);
    const int id = client.request(u"textDocument/rename"_s, params);
    const QJsonObject edit = client.answer(id).value(u"result"_s).toObject();
    const QJsonArray edits = edit.value(u"changes"_s).toObject().value(uri).toArray();
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits.at(0).toObject().value(u"range"_s).toObject(), range(2, 4, 2, 8));
    EXPECT_EQ(edits.at(0).toObject().value(u"newText"_s).toString(), u"зал"_s);
    EXPECT_EQ(edits.at(1).toObject().value(u"range"_s).toObject(), range(5, 0, 5, 5));
    EXPECT_EQ(edits.at(1).toObject().value(u"newText"_s).toString(), u":зал"_s);
    // The computed button is named to the author, not changed.
    const QJsonObject shown = client.waitFor(
        [](const QJsonObject &m) { return m.value(u"method"_s) == u"window/showMessage"_s; });
    EXPECT_TRUE(shown.value(u"params"_s)
                    .toObject()
                    .value(u"message"_s)
                    .toString()
                    .contains(u"строка 9: hal#n$"_s));

    params.insert(u"newName"_s, u"START"_s);
    const QJsonObject refused = client.answer(client.request(u"textDocument/rename"_s, params));
    EXPECT_FALSE(refused.contains(u"result"_s));
    EXPECT_EQ(refused.value(u"error"_s).toObject().value(u"code"_s).toInt(), -32803);
    EXPECT_EQ(refused.value(u"error"_s).toObject().value(u"message"_s).toString(),
              u"Метка «START» уже есть."_s);
}

TEST_F(LspProcess, AnswersMalformedMessagesAndKeepsServing)
{
    client.sendRaw("Content-Length: 8\r\n\r\n{\"jsonrp");
    QJsonObject error = client.waitFor([](const QJsonObject &m) { return m.contains(u"error"_s); });
    EXPECT_TRUE(error.value(u"id"_s).isNull());
    EXPECT_EQ(error.value(u"error"_s).toObject().value(u"code"_s).toInt(), -32700);

    client.sendRaw("X-Nothing: 1\r\n\r\n");
    error = client.waitFor([](const QJsonObject &m) { return m.contains(u"error"_s); });
    EXPECT_EQ(error.value(u"error"_s).toObject().value(u"code"_s).toInt(), -32700);

    const QJsonObject unknown = client.answer(client.request(u"textDocument/nothing"_s, {}));
    EXPECT_EQ(unknown.value(u"error"_s).toObject().value(u"code"_s).toInt(), -32601);
    const QJsonObject closed
        = client.answer(client.request(u"textDocument/hover"_s, at(u"file:///none.qst"_s, 0, 0)));
    EXPECT_EQ(closed.value(u"error"_s).toObject().value(u"code"_s).toInt(), -32602);

    // Still serving.
    EXPECT_EQ(labelsOf(client.result(u"textDocument/completion"_s, at(uri, 3, 7))),
              QStringList{u"hall"_s});

    // A closed document has its findings cleared and is served no more.
    client.notify(u"textDocument/didClose"_s, {{u"textDocument"_s, QJsonObject{{u"uri"_s, uri}}}});
    const QJsonObject cleared = client.waitFor([this](const QJsonObject &m) {
        const QJsonObject params = m.value(u"params"_s).toObject();
        return m.value(u"method"_s) == u"textDocument/publishDiagnostics"_s
               && params.value(u"uri"_s) == uri && !params.contains(u"version"_s);
    });
    EXPECT_EQ(cleared.value(u"params"_s).toObject().value(u"diagnostics"_s).toArray(),
              QJsonArray());
    const QJsonObject gone = client.answer(client.request(u"textDocument/hover"_s, at(uri, 1, 1)));
    EXPECT_EQ(gone.value(u"error"_s).toObject().value(u"code"_s).toInt(), -32602);
}

TEST_F(LspProcess, ShutsDownAndExits)
{
    const QJsonObject answer = client.answer(client.request(u"shutdown"_s, {}));
    EXPECT_TRUE(answer.contains(u"result"_s));
    EXPECT_TRUE(answer.value(u"result"_s).isNull());
    const QJsonObject after = client.answer(client.request(u"textDocument/hover"_s, at(uri, 1, 1)));
    EXPECT_EQ(after.value(u"error"_s).toObject().value(u"code"_s).toInt(), -32600);
    client.notify(u"exit"_s, {});
    // A client closes the pipe right after `exit`: the code stays 0.
    client.process().closeWriteChannel();
    ASSERT_TRUE(client.process().waitForFinished(10000));
    EXPECT_EQ(client.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.process().exitCode(), 0);
}

TEST(LspProcessExit, ExitWithoutShutdownEndsWithOne)
{
    LspClient client{QStringLiteral(TARVEL_CLI)};
    // Nothing is served before `initialize`.
    const QJsonObject early = client.answer(client.request(u"shutdown"_s, {}));
    EXPECT_EQ(early.value(u"error"_s).toObject().value(u"code"_s).toInt(), -32002);
    client.notify(u"exit"_s, {});
    ASSERT_TRUE(client.process().waitForFinished(10000));
    EXPECT_EQ(client.process().exitCode(), 1);
}

} // namespace

namespace {

// The quest the real editors open, and its lines after the rename.
const QString kEditorQuest
    = u":start\npln Привет\nbtn hall, В зал\ngoto hal\nend\n:hall\npln Зал\nend\n"_s;
const QStringList kRenamedLines{u"line :start"_s,
                                u"line pln Привет"_s,
                                u"line btn зал, В зал"_s,
                                u"line goto hal"_s,
                                u"line end"_s,
                                u"line :зал"_s,
                                u"line pln Зал"_s,
                                u"line end"_s};

// Runs a real editor headless on the quest, with a script of the fixtures
// that writes what it saw into a file; the lines of that file.
QStringList runEditor(const QString &program, const QStringList &arguments, const QString &prefix)
{
    QTemporaryDir dir;
    const QString quest = dir.filePath(u"quest.qst"_s);
    writeWholeFile(quest, kEditorQuest.toUtf8());
    const QString out = dir.filePath(u"out.txt"_s);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TARVEL_CLI"_s, QStringLiteral(TARVEL_CLI));
    env.insert(prefix + u"_QUEST"_s, quest);
    env.insert(prefix + u"_OUT"_s, out);
    // Nothing of the user's own configuration.
    env.insert(u"HOME"_s, dir.path());
    env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    env.insert(u"XDG_STATE_HOME"_s, dir.filePath(u"state"_s));
    env.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {u"the editor did not finish"_s};
    }
    const std::optional<QByteArray> written = readWholeFile(out);
    if (!written)
        return {u"the editor wrote nothing: "_s
                + QString::fromUtf8(process.readAllStandardError())};
    return lines(*written);
}

QString fixture(const char *name)
{
    return QStringLiteral(TARVEL_CLI_FIXTURES) + u'/' + QLatin1String(name);
}

// Neovim 0.7 from Debian's packages, headless, the server attached through
// vim.lsp.start_client (tests/cli/nvim_lsp.lua drives it).
TEST(LspInEditors, NeovimShowsTheFindingsAndRenamesALabel)
{
    const QString nvim = QStandardPaths::findExecutable(u"nvim"_s);
    if (nvim.isEmpty())
        GTEST_SKIP() << "Neovim is not installed (apt-get install neovim)";
    const QStringList seen = runEditor(
        nvim,
        {u"--headless"_s, u"--clean"_s, u"-c"_s, u"luafile "_s + fixture("nvim_lsp.lua")},
        u"TARVEL_NVIM"_s);
    const QStringList expected = QStringList{u"diagnostic 4:6 1 missing-label goto ведёт на "
                                             u"метку «hal», а такой метки нет"_s,
                                             u"renamed true"_s}
                                 + kRenamedLines;
    EXPECT_EQ(seen, expected);
}

// Emacs with eglot (Debian's elpa-eglot for Emacs 28), in batch mode
// (tests/cli/emacs_lsp.el drives it).
TEST(LspInEditors, EmacsEglotShowsTheFindingsAndRenamesALabel)
{
    const QString emacs = QStandardPaths::findExecutable(u"emacs"_s);
    if (emacs.isEmpty())
        GTEST_SKIP() << "Emacs is not installed (apt-get install emacs-nox elpa-eglot)";
    if (!QDir(u"/usr/share/emacs/site-lisp/elpa"_s).entryList({u"eglot-*"_s}, QDir::Dirs).size())
        GTEST_SKIP() << "eglot is not installed (apt-get install elpa-eglot)";
    const QStringList seen = runEditor(
        emacs, {u"--batch"_s, u"-Q"_s, u"-l"_s, fixture("emacs_lsp.el")}, u"TARVEL_EMACS"_s);
    const QStringList expected = QStringList{u"diagnostic 4 eglot-error tarvel [missing-label]: "
                                             u"goto ведёт на метку «hal», а такой метки нет"_s}
                                 + kRenamedLines;
    EXPECT_EQ(seen, expected);
}

} // namespace
