// The quest structure panels: refreshing the label and inventory panels against
// a pass that only splits the text into lines, sorting a long label list, and
// following a link far from its keyword.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "QuestGenerator.h"
#include "RealQuests.h"

#include "app/FrmMain.h"
#include "core/PlainTextEditBuffer.h"
#include "core/Text.h"
#include "panels/InventoryScan.h"
#include "panels/LabelPanel.h"
#include "panels/LabelScan.h"
#include "panels/LinkTarget.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kLargeQuestSize = 16 * 1024 * 1024;

// Argument 0: the largest real quest; 1: a 16 MB synthetic one.
const QString &questText(int which)
{
    static QString texts[2];
    QString &text = texts[which];
    if (text.isEmpty()) {
        text = which == 0 ? realQuestText(u"shadow_over_rivercross.qst"_s)
                          : QuestGenerator(1251).generate(kLargeQuestSize);
    }
    return text;
}

const char *questName(int which)
{
    return which == 0 ? "shadow_over_rivercross" : "synthetic 16 MB";
}

// A shown main window holding one of the quests.
FrmMain &windowWith(int which)
{
    static std::unique_ptr<FrmMain> open[2];
    if (!open[which]) {
        open[which] = makeBenchWindow();
        open[which]->resize(1200, 900);
        open[which]->show();
        open[which]->buffer().setText(questText(which));
        QCoreApplication::processEvents();
        runAfterBenchmarks([which] { open[which].reset(); });
    }
    return *open[which];
}

// The yardstick: one pass that splits the text into lines and does nothing else.
void BM_SplitIntoLines(benchmark::State &state)
{
    const QString &text = questText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(splitCrLf(text));
    state.SetLabel(questName(int(state.range(0))));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_SplitIntoLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole refresh as the window runs it: the text read from the editor,
// scanned, and listed in the panel. Arguments: the quest, then 0 for the label
// panel or 1 for the inventory panel.
void BM_RefreshPanel(benchmark::State &state)
{
    FrmMain &window = windowWith(int(state.range(0)));
    const bool labels = state.range(1) == 0;
    for (auto _ : state) {
        if (labels)
            window.RefreshLabelPanel();
        else
            window.RefreshInventoryPanel();
    }
    state.SetLabel(std::string(labels ? "RefreshLabelPanel " : "RefreshInventoryPanel ")
                   + questName(int(state.range(0))));
    state.counters["entries"]
        = window.findChild<QListWidget *>(labels ? u"lLab"_s : u"linv"_s)->count();
}
BENCHMARK(BM_RefreshPanel)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The scans alone, over text already in memory.
void BM_LabelEntries(benchmark::State &state)
{
    const QString &text = questText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(labelEntries(text));
    state.SetLabel(questName(int(state.range(0))));
}
BENCHMARK(BM_LabelEntries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InventoryItems(benchmark::State &state)
{
    const QString &text = questText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(inventoryItems(text));
    state.SetLabel(questName(int(state.range(0))));
}
BENCHMARK(BM_InventoryItems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 50 000 label entries in random order, names like the quests' own.
QStringList manyLabels()
{
    const QStringList names = {u"loc"_s, u"комната"_s, u"Лес"_s, u"room"_s, u"Use_"_s, u"_"_s};
    QRandomGenerator rng(50000);
    QStringList entries;
    for (int i = 0; i < 50000; ++i)
        entries.append(u":"_s + names[rng.bounded(int(names.size()))]
                       + QString::number(rng.bounded(100000)));
    return entries;
}

// SortLabelList: sorting 50 000 entries and appending them to the panel.
void BM_SortLabelList(benchmark::State &state)
{
    const QStringList entries = manyLabels();
    QListWidget lLab;
    lLab.resize(300, 800);
    lLab.show();
    QAction sortSwitch(u"Сортировать метки"_s);
    QPlainTextEdit editor;
    PlainTextEditBuffer editorBuffer(&editor);
    LabelPanel panel(&lLab, editorBuffer, &sortSwitch);
    for (auto _ : state) {
        state.PauseTiming();
        panel.clear();
        state.ResumeTiming();
        panel.SortLabelList(entries);
    }
    state.counters["labels"] = lLab.count();
}
BENCHMARK(BM_SortLabelList)->Unit(benchmark::kMillisecond);

// The sort alone.
void BM_SortLabelEntries(benchmark::State &state)
{
    const QStringList entries = manyLabels();
    for (auto _ : state) {
        QStringList sorted = entries;
        sortLabelEntries(sorted);
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(BM_SortLabelEntries)->Unit(benchmark::kMillisecond);

// A quest whose last keyword lies 1 MB before the caret: a synthetic quest of
// 1 MB, a `btn` to its first location, then 1 MB of text without keywords.
QString farLinkText()
{
    QString text = QuestGenerator(9).generate(1024 * 1024);
    text += u"btn loc0, Назад\r\n"_s;
    const QString plain = u"pln Длинная дорога ведёт через лес, и ничто не меняется.\r\n"_s;
    const qsizetype far = text.size() + 1024 * 1024;
    while (text.size() < far)
        text += plain;
    return text;
}

void BM_LinkTargetFarFromKeyword(benchmark::State &state)
{
    const QString text = farLinkText();
    const int caret = int(text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(linkTarget(text, caret));
    state.counters["distance_chars"] = double(caret - text.lastIndexOf(u"btn "));
}
BENCHMARK(BM_LinkTargetFarFromKeyword)->Unit(benchmark::kMillisecond);

// FollowLink as the editor's menu runs it: the text read from the editor, the
// keyword found, the label's location selected.
void BM_FollowLinkFarFromKeyword(benchmark::State &state)
{
    QPlainTextEdit editor;
    editor.resize(1000, 700);
    editor.show();
    PlainTextEditBuffer buffer(&editor);
    buffer.setText(farLinkText());
    QCoreApplication::processEvents();
    const int caret = buffer.length();
    for (auto _ : state) {
        state.PauseTiming();
        buffer.setSelStart(caret);
        state.ResumeTiming();
        FollowLink(buffer);
    }
    if (buffer.selStart() != 0)
        state.SkipWithError("the link was not followed");
}
BENCHMARK(BM_FollowLinkFarFromKeyword)->Unit(benchmark::kMillisecond);

} // namespace
