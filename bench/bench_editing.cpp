// Quest-aware editing: opening a large quest with and without colouring, the
// colouring work of one keystroke, the completion list on many labels, and how
// long the window's thread is held by the check that runs while typing. Times
// are the CPU time of the window's thread (the machine may be busy).
#include "BenchMain.h"
#include "BlockWatch.h"
#include "PairedTimes.h"
#include "QuestGenerator.h"
#include "RealQuests.h"

#include "app/EditorWidget.h"
#include "core/PlainTextEditBuffer.h"
#include "editing/EditorCompletion.h"
#include "editing/LiveCheck.h"
#include "editing/QuestHighlighter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextBlock>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <memory>

namespace {

constexpr qsizetype kLargeSize = 16 * 1024 * 1024;

const QString &largeQuest()
{
    static const QString text = QuestGenerator(1251).generate(kLargeSize);
    return text;
}

double cpuTimed(const std::function<void()> &work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

// A shown editor of a usual size, as the main window has it.
struct Editor
{
    std::unique_ptr<EditorWidget> edit = std::make_unique<EditorWidget>();
    PlainTextEditBuffer buffer{edit.get()};

    explicit Editor(bool colouring)
    {
        edit->highlighter()->setEnabled(colouring);
        edit->resize(1000, 700);
        edit->show();
        QCoreApplication::processEvents();
    }
};

// Opening the 16 MB synthetic quest in the editor and painting it once, with
// colouring on and off; the two alternate in every iteration. The comment
// states of the lines not shown are worked out later in idle slices: their
// time is counted apart.
void BM_OpenLargeQuestColouredAndPlain(benchmark::State &state)
{
    const QString &text = largeQuest();
    double idle = 0;
    const auto open = [&](bool colouring) {
        Editor editor(colouring);
        const double took = cpuTimed([&] {
            editor.buffer.setText(text);
            editor.edit->viewport()->repaint();
        });
        if (colouring)
            idle += cpuTimed([&] { editor.edit->highlighter()->finishPendingWork(); });
        return took;
    };
    const PairedTimes times = timeAlternately(
        state, [&] { return open(false); }, [&] { return open(true); });
    const double runs = double(state.iterations());
    state.counters["coloured_ms"] = times.measuredMs();
    state.counters["plain_ms"] = times.baselineMs();
    state.counters["ratio"] = times.ratio();
    state.counters["idle_states_ms"] = idle * 1000 / runs;
}
BENCHMARK(BM_OpenLargeQuestColouredAndPlain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// One typed character in the middle of a shown quest, painted: the editor's
// whole work, colouring on (arg 1) or off (arg 0); the difference is the
// colouring's share. Arg 0 of the first pair: the largest real quest; 1: the
// 16 MB synthetic one.
void BM_Keystroke(benchmark::State &state)
{
    const QString &text = state.range(0) == 0 ? largestRealQuestText() : largeQuest();
    if (text.isEmpty()) {
        state.SkipWithError(realQuestsMissing().toUtf8().constData());
        return;
    }
    Editor editor(state.range(1) != 0);
    editor.buffer.setText(text);
    editor.buffer.setSelStart(editor.buffer.length() / 2);
    editor.edit->centerCursor();
    editor.edit->viewport()->repaint();
    editor.edit->highlighter()->finishPendingWork();
    int round = 0;
    for (auto _ : state) {
        QTextCursor caret = editor.edit->textCursor();
        const double took = cpuTimed([&] {
            if (++round % 2)
                caret.insertText(QStringLiteral("x"));
            else
                caret.deletePreviousChar();
            editor.edit->viewport()->repaint();
        });
        state.SetIterationTime(took);
    }
}
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"synthetic", "colouring"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The worst keystroke for colouring: "/*" opened and closed at the top of the
// 16 MB quest, which changes the comment state of every line below.
void BM_KeystrokeOpeningACommentAtTheTop(benchmark::State &state)
{
    Editor editor(true);
    editor.buffer.setText(largeQuest());
    editor.edit->viewport()->repaint();
    editor.edit->highlighter()->finishPendingWork();
    int round = 0;
    for (auto _ : state) {
        QTextCursor caret(editor.edit->document());
        const double took = cpuTimed([&] {
            if (++round % 2) {
                caret.insertText(QStringLiteral("/*"));
            } else {
                caret.setPosition(2, QTextCursor::KeepAnchor);
                caret.removeSelectedText();
            }
            editor.edit->viewport()->repaint();
        });
        state.SetIterationTime(took);
        // The idle slices catch up between keystrokes, as they do while typing.
        state.PauseTiming();
        editor.edit->highlighter()->finishPendingWork();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeystrokeOpeningACommentAtTheTop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The completion list opened after "goto l1" on a quest with 50 000 labels:
// from the key to the list shown and filtered.
void BM_CompletionListOn50000Labels(benchmark::State &state)
{
    QStringList labels;
    for (int i = 0; i < 50000; ++i)
        labels.append(QStringLiteral("l%1").arg(i));
    Editor editor(true);
    EditorCompletion completion(editor.edit.get(), nullptr);
    QuestCompletion::sortForLookup(labels);
    completion.setSortedWords({labels, {}}, completion.generation());
    editor.buffer.setText(QStringLiteral(":start\r\ngoto l1"));
    editor.edit->moveCursor(QTextCursor::End);
    int listed = 0;
    for (auto _ : state) {
        completion.completer()->popup()->hide();
        const double took = cpuTimed([&] { completion.update(); });
        state.SetIterationTime(took);
        listed = completion.completer()->completionCount();
        if (!completion.completer()->popup()->isVisible())
            state.SkipWithError("the list was not shown");
    }
    state.counters["listed"] = listed;
}
BENCHMARK(BM_CompletionListOn50000Labels)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The check while typing on the 16 MB quest: the window's thread takes the
// snapshot and later shows the marks; the checker runs on a worker. The
// iteration time is the window thread's CPU time over the whole check.
void BM_CheckWhileTypingOnLargeQuest(benchmark::State &state)
{
    Editor editor(true);
    // As the main window's buffer does: it keeps a copy the check takes.
    editor.buffer.followChanges();
    editor.buffer.setText(largeQuest());
    LiveCheck check(editor.edit.get(), editor.buffer);
    qint64 longest = 0;
    double start = 0;
    for (auto _ : state) {
        BlockWatch watch;
        const double took = cpuTimed([&] {
            start = cpuTimed([&] { check.checkNow(); });
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (!check.isChecking())
                    loop.quit();
            });
            poll.start(5);
            loop.exec();
        });
        longest = std::max(longest, watch.longest());
        state.SetIterationTime(took);
    }
    state.counters["start_ms"] = start * 1000;
    state.counters["longest_block_ms"] = double(longest);
    state.counters["marks"] = double(check.findings().size());
}
BENCHMARK(BM_CheckWhileTypingOnLargeQuest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
