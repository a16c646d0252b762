// Spell checking: a keystroke's re-check of the line it changed (the words of
// that line looked up, one of them new), the same keystroke in a shown editor
// with colours and spelling on, and the full check of the largest real quest
// off the window's thread, with a dictionary that has looked up nothing yet;
// and the suggestions of the pop-up menu.
#include "BenchMain.h"
#include "RealQuests.h"

#include "app/EditorWidget.h"
#include "core/OnWorker.h"
#include "core/PlainTextEditBuffer.h"
#include "editing/QuestColouring.h"
#include "editing/QuestHighlighter.h"
#include "editing/SpellCheck.h"
#include "editing/Speller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

// The line of the quest with the most words the player reads, and the
// comment state it starts in.
std::pair<QString, int> wordiestLine(const QString &text)
{
    QString best;
    int bestState = 0, bestWords = -1, state = 0;
    for (QStringView line : QStringView(text).split(QStringLiteral("\r\n"))) {
        const int words = int(SpellCheck::shownWords(line, state).size());
        if (words > bestWords) {
            bestWords = words;
            best = line.toString();
            bestState = state;
        }
        state = QuestColouring::endState(line, state);
    }
    return {best, bestState};
}

bool skipWithoutQuestOrDictionary(benchmark::State &state, const Speller &speller)
{
    if (largestRealQuestText().isEmpty()) {
        state.SkipWithError(realQuestsMissing().toUtf8().constData());
        return true;
    }
    if (!speller.isValid()) {
        state.SkipWithError("no Hunspell dictionary ru_RU (hunspell-ru)");
        return true;
    }
    return false;
}

// The re-check of the wordiest line of the largest real quest after a typed
// letter: its words read and looked up, the one just typed new to the speller
// each time (arg 1), or every word already known (arg 0).
void BM_RecheckChangedLine(benchmark::State &state)
{
    Speller speller(QStringLiteral("ru"));
    if (skipWithoutQuestOrDictionary(state, speller))
        return;
    const auto [line, startState] = wordiestLine(largestRealQuestText());
    const bool newWord = state.range(0) != 0;
    SpellCheck::misspelt(line, startState, speller);
    qint64 round = 0;
    qsizetype words = 0;
    for (auto _ : state) {
        // A word typed at the end of the line: a new one each time, or the same.
        QString typed = line + QStringLiteral(" ж");
        for (qint64 n = newWord ? ++round : 0; n > 0; n /= 20)
            typed += QChar(u'а' + int(n % 20));
        const double start = threadSeconds();
        const QList<SpellCheck::Word> wrong = SpellCheck::misspelt(typed, startState, speller);
        state.SetIterationTime(threadSeconds() - start);
        words = wrong.size();
        benchmark::DoNotOptimize(wrong);
    }
    state.counters["shown_words"] = double(SpellCheck::shownWords(line, startState).size());
    state.counters["misspelt"] = double(words);
}
BENCHMARK(BM_RecheckChangedLine)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("new_word")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One typed letter in the middle of the largest real quest, shown with colours
// and spelling on, painted: the whole work of the window's thread.
void BM_KeystrokeWithSpelling(benchmark::State &state)
{
    auto speller = std::make_shared<Speller>(QStringLiteral("ru"));
    if (skipWithoutQuestOrDictionary(state, *speller))
        return;
    EditorWidget edit;
    PlainTextEditBuffer buffer(&edit);
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit.highlighter()->setSpeller(state.range(0) ? speller : nullptr);
    edit.resize(1000, 700);
    edit.show();
    QCoreApplication::processEvents();
    buffer.setText(largestRealQuestText());
    // The caret at the end of the wordiest line: the typing is in shown text.
    const QString line = wordiestLine(largestRealQuestText()).first;
    const qsizetype at = largestRealQuestText().indexOf(line) + line.size();
    buffer.setSelStart(int(at));
    edit.centerCursor();
    edit.viewport()->repaint();
    edit.highlighter()->finishPendingWork();
    int round = 0;
    for (auto _ : state) {
        QTextCursor caret = edit.textCursor();
        const double start = threadSeconds();
        if (++round % 2)
            caret.insertText(QStringLiteral("ж"));
        else
            caret.deletePreviousChar();
        edit.viewport()->repaint();
        state.SetIterationTime(threadSeconds() - start);
    }
}
BENCHMARK(BM_KeystrokeWithSpelling)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("spelling")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The suggestions the pop-up menu offers for a misspelt word, asked for on
// the window's thread as the menu opens: short, long, and a name.
void BM_SuggestionsForTheMenu(benchmark::State &state)
{
    Speller speller(QStringLiteral("ru"));
    if (!speller.isValid()) {
        state.SkipWithError("no Hunspell dictionary ru_RU (hunspell-ru)");
        return;
    }
    const QString words[]
        = {QStringLiteral("превет"), QStringLiteral("сотрудничетсво"), QStringLiteral("Редклиффа")};
    const QString &word = words[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(speller.suggestions(word));
}
BENCHMARK(BM_SuggestionsForTheMenu)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The whole largest real quest checked on a worker, as the editor does it on
// opening, with a dictionary just read (every word looked up for the first
// time): the time until the result is there.
void BM_FullCheckLargestQuest(benchmark::State &state)
{
    {
        const Speller probe(QStringLiteral("ru"));
        if (skipWithoutQuestOrDictionary(state, probe))
            return;
    }
    const QString &text = largestRealQuestText();
    qsizetype found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto speller = std::make_shared<Speller>(QStringLiteral("ru"));
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        QFuture<QList<SpellCheck::Misspelling>> future
            = startOnWorker([&text, speller] { return SpellCheck::checkText(text, *speller); });
        found = future.result().size();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["kb"] = double(text.size()) / 1024;
    state.counters["misspelt"] = double(found);
}
BENCHMARK(BM_FullCheckLargestQuest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
