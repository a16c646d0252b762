// `tarvel-cli lsp` as an editor meets it, through a real process on the
// largest real quest: how long after the pause that follows a change its
// findings arrive (the aim: within 100 ms), and how long a completion answer
// takes (the aim: within 10 ms), each from the message sent to the answer read.
#include "LspClient.h"
#include "RealQuests.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

// The server's pause after a change (LspServer::kCheckPauseMs).
constexpr double kPauseMs = 300;

const QString kQuestFile = QStringLiteral("shadow_over_rivercross.qst");

// A server with the quest open and checked once; the document's uri.
struct OpenQuest
{
    LspClient client{QStringLiteral(TARVEL_CLI)};
    QString uri = QUrl::fromLocalFile(QStringLiteral("/tmp/bench/quest.qst")).toString();
    QString text;
    int version = 1;

    // False, the benchmark skipped, when the quest cannot be opened.
    bool open(benchmark::State &state)
    {
        if (const QString why = realQuestsMissing(); !why.isEmpty()) {
            state.SkipWithError(why.toUtf8().constData());
            return false;
        }
        text = realQuestText(kQuestFile);
        client.request(QStringLiteral("initialize"),
                       {{QStringLiteral("capabilities"), QJsonObject()}});
        client.notify(QStringLiteral("textDocument/didOpen"),
                      {{QStringLiteral("textDocument"),
                        QJsonObject{{QStringLiteral("uri"), uri},
                                    {QStringLiteral("languageId"), QStringLiteral("urq")},
                                    {QStringLiteral("version"), version},
                                    {QStringLiteral("text"), text}}}});
        if (client.diagnostics(version).isEmpty()) {
            state.SkipWithError("the server published nothing for the quest");
            return false;
        }
        return true;
    }
};

QJsonObject position(int line, int character)
{
    return {{QStringLiteral("line"), line}, {QStringLiteral("character"), character}};
}

void BM_LspDiagnosticsAfterPause(benchmark::State &state)
{
    OpenQuest quest;
    if (!quest.open(state))
        return;
    qsizetype findings = 0;
    for (auto _ : state) {
        // Type a blank at the start of the text, or take it away.
        const bool add = quest.version % 2 == 1;
        ++quest.version;
        const QJsonObject change{{QStringLiteral("range"),
                                  QJsonObject{{QStringLiteral("start"), position(0, 0)},
                                              {QStringLiteral("end"), position(0, add ? 0 : 1)}}},
                                 {QStringLiteral("text"), add ? QStringLiteral(" ") : QString()}};
        QElapsedTimer timer;
        timer.start();
        quest.client.notify(QStringLiteral("textDocument/didChange"),
                            {{QStringLiteral("textDocument"),
                              QJsonObject{{QStringLiteral("uri"), quest.uri},
                                          {QStringLiteral("version"), quest.version}}},
                             {QStringLiteral("contentChanges"), QJsonArray{change}}});
        const QJsonObject published = quest.client.diagnostics(quest.version);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (published.isEmpty()) {
            state.SkipWithError("no findings came for a change");
            return;
        }
        findings = published.value(QStringLiteral("diagnostics")).toArray().size();
        state.SetIterationTime(std::max(0.0, ms - kPauseMs) / 1000);
    }
    state.counters["findings"] = double(findings);
    state.counters["text_chars"] = double(quest.text.size());
}
BENCHMARK(BM_LspDiagnosticsAfterPause)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_LspCompletion(benchmark::State &state)
{
    OpenQuest quest;
    if (!quest.open(state))
        return;
    // Behind `goto ` on the quest's last line that has one, or at the head of a
    // line (operators and variables) for range(0) == 1.
    const QStringList lines = quest.text.split(QStringLiteral("\r\n"));
    int line = 0;
    int character = 0;
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        const qsizetype at = lines[i].indexOf(QStringLiteral("goto "));
        if (at >= 0) {
            line = i;
            character = state.range(0) == 1 ? 1 : int(at + 5);
            break;
        }
    }
    qsizetype items = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QJsonValue result = quest.client.result(
            QStringLiteral("textDocument/completion"),
            {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), quest.uri}}},
             {QStringLiteral("position"), position(line, character)}});
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        items = result.toArray().size();
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_LspCompletion)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
