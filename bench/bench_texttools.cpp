// The text tools on large texts: replacing every occurrence of a word, and
// wrapping and aligning a whole selection, on one long paragraph and on a quest
// of many short lines, at 1 MB and 16 MB. The 16 MB / 1 MB time ratio shows
// whether the work grows in step with the text (16 for linear).
//
// Run with --benchmark_repetitions=5 and read the "_min" rows: the machine is
// shared, and the fastest repetition is the least disturbed one.
#include "BenchMain.h"
#include "QuestGenerator.h"
#include "ScriptedDialogs.h"

#include "core/PlainTextEditBuffer.h"
#include "core/StringBuffer.h"
#include "texttools/FindReplace.h"
#include "texttools/TextTools.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype MB = 1024 * 1024;
// The word replaced: 100 000 times in 16 MB, as often in a smaller text.
const QString Marker = u"меч"_s;
constexpr qsizetype MarkersPer16MB = 100000;

enum Kind { Paragraph = 0, Lines = 1 };

// glibc hands out a buffer beyond 32 MB as fresh pages every time (and every
// page then costs a fault), while it serves smaller ones from heap pages it has
// used before; a 16 MB text (32 MB of UTF-16) would pay faults that a 1 MB text
// never does, and the ratio would measure the allocator rather than the work.
// Here every buffer comes from the heap and freed memory stays with it, so both
// sizes run on warm memory. Without this the 16 MB runs take several times longer.
const bool warmHeap = [] {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    return true;
}();

// One long paragraph of words and single blanks, exactly `size` characters.
QString longParagraph(qsizetype size)
{
    static const QStringList words = {u"старый"_s,
                                      u"дом"_s,
                                      u"стоит"_s,
                                      u"на"_s,
                                      u"краю"_s,
                                      u"деревни"_s,
                                      u"и"_s,
                                      u"в"_s,
                                      u"окнах"_s,
                                      u"горит"_s,
                                      u"свет."_s,
                                      u"Ветер"_s,
                                      u"гонит"_s,
                                      u"листья"_s,
                                      u"door"_s,
                                      u"is"_s,
                                      u"open"_s};
    QString text;
    text.reserve(size + 16);
    for (qsizetype i = 0; text.size() < size; ++i)
        text += words.at(i % words.size()) + u' ';
    text.truncate(size);
    return text;
}

// `text` with Marker written over it at evenly spaced places, never over a line break.
QString withMarkers(QString text)
{
    const qsizetype count = std::max<qsizetype>(1, MarkersPer16MB * text.size() / (16 * MB));
    const qsizetype step = text.size() / count;
    for (qsizetype i = 0; i < count; ++i) {
        qsizetype at = i * step;
        while (QStringView(text).sliced(at, Marker.size()).contains(u'\r')
               || QStringView(text).sliced(at, Marker.size()).contains(u'\n'))
            ++at;
        text.replace(at, Marker.size(), Marker);
    }
    return text;
}

// The benchmark texts, made once for each kind and size.
const QString &sample(Kind kind, qsizetype size)
{
    static std::map<std::pair<int, qsizetype>, QString> made;
    QString &text = made[{kind, size}];
    if (text.isEmpty())
        text = withMarkers(kind == Paragraph ? longParagraph(size)
                                             : QuestGenerator(1251).generate(size));
    return text;
}

// The fastest of the repetitions: on a busy machine the least disturbed run.
double fastest(const std::vector<double> &runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

const char *kindName(Kind kind)
{
    return kind == Paragraph ? "paragraph" : "lines";
}

void BM_ReplaceAll(benchmark::State &state)
{
    const auto kind = Kind(state.range(0));
    const qsizetype size = state.range(1) * MB;
    const QString &text = sample(kind, size);
    int replaced = 0;
    int writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StringBuffer buffer(text);
        state.ResumeTiming();
        replaced = replaceAll(buffer, Marker, u"топор"_s);
        writes = buffer.changeCount();
    }
    state.SetLabel(kindName(kind));
    state.counters["replaced"] = replaced;
    state.counters["buffer_writes"] = writes;
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ReplaceAll)
    ->ArgsProduct({{Paragraph, Lines}, {1, 16}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", fastest);

// The same in the editor widget, where the write also records its undo step.
void BM_ReplaceAllInEditor(benchmark::State &state)
{
    const qsizetype size = state.range(0) * MB;
    const QString &text = sample(Lines, size);
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->resize(1000, 700);
    edit->show();
    PlainTextEditBuffer buffer(edit.get());
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        buffer.setText(text);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        replaced = replaceAll(buffer, Marker, u"топор"_s);
    }
    state.counters["replaced"] = replaced;
    state.counters["undo_steps"] = edit->document()->isUndoAvailable() ? 1 : 0;
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ReplaceAllInEditor)
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ComputeStatistics("min", fastest);

void BM_FormatSelection(benchmark::State &state)
{
    const auto alignment = Ravnenie(state.range(0));
    const auto kind = Kind(state.range(1));
    const qsizetype size = state.range(2) * MB;
    const QString &text = sample(kind, size);
    ScriptedDialogs dialogs;
    int textLen = 78;
    QString txtRem;
    qsizetype resultSize = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StringBuffer buffer(text);
        buffer.setSelLength(buffer.length());
        TextTools tools(buffer, dialogs, textLen, txtRem);
        state.ResumeTiming();
        tools.FormatSelection(alignment);
        resultSize = buffer.selLength();
    }
    static const char *const alignments[] = {"left", "center", "right", "justify"};
    state.SetLabel(std::string(alignments[state.range(0)]) + " " + kindName(kind));
    state.counters["result_chars"] = double(resultSize);
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_FormatSelection)
    ->ArgsProduct(
        {{int(Ravnenie::Left), int(Ravnenie::Center), int(Ravnenie::Right), int(Ravnenie::Justify)},
         {Paragraph, Lines},
         {1, 16}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ComputeStatistics("min", fastest);

} // namespace
