// The insertion aids on a large quest: a keyword click and a snippet written in
// the middle of it, the link editor's search for its label and the location it
// appends, a template's block appended at the end (the way the program does it
// and by setting the whole text anew), and parsing a large template.
#include "BenchMain.h"
#include "QuestGenerator.h"

#include "core/PlainTextEditBuffer.h"
#include "insert/EditorAppend.h"
#include "insert/InsertionHost.h"
#include "insert/Keywords.h"
#include "insert/LinkWriter.h"
#include "insert/Snippet.h"
#include "insert/Template.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kQuestSize = 16 * 1024 * 1024;

struct QuietHost : InsertionHost
{
    void refreshLabelPanel() override {}
    void refreshInventoryPanelIfShown() override {}
    void setInventoryRefreshPending() override {}
    void showStatus(const QString &) override {}
    void showInformation(const QString &, const QString &) override {}
};

// A shown editor holding the large quest, the caret in its middle.
struct LargeEditor
{
    QPlainTextEdit edit;
    PlainTextEditBuffer buffer{&edit};

    LargeEditor()
    {
        edit.resize(1000, 700);
        edit.show();
        buffer.setText(QuestGenerator(4).generate(kQuestSize));
        buffer.setSelStart(buffer.length() / 2);
        QCoreApplication::processEvents();
    }
};

LargeEditor &largeEditor()
{
    static LargeEditor *editor = [] {
        auto *made = new LargeEditor;
        runAfterBenchmarks([made] { delete made; });
        return made;
    }();
    return *editor;
}

void BM_KeywordClickIf(benchmark::State &state)
{
    LargeEditor &e = largeEditor();
    for (auto _ : state)
        Keywords::click(e.buffer, u"if"_s, QString());
    state.counters["text_chars"] = e.buffer.length();
}
BENCHMARK(BM_KeywordClickIf)->Unit(benchmark::kMicrosecond);

void BM_InsertSnippetWithMarkers(benchmark::State &state)
{
    LargeEditor &e = largeEditor();
    const QString tag = u"Дверь°°°btn |начало_выделения|метка|конец_выделения|, Пойти туда\r\n"
                        u"pln ещё строка"_s;
    for (auto _ : state)
        InsertSnippet(e.buffer, tag);
}
BENCHMARK(BM_InsertSnippetWithMarkers)->Unit(benchmark::kMicrosecond);

// The whole text is searched for ":кухня" + CR, which is missing, so the location is appended.
void BM_LinkEditorAppendsALocation(benchmark::State &state)
{
    LargeEditor &e = largeEditor();
    QuietHost host;
    const LinkWriter::Link link{u"кухня_нет"_s, u"Пойти"_s, true, u"pln \r\nend\r\n"_s};
    for (auto _ : state) {
        state.PauseTiming();
        e.buffer.setSelStart(e.buffer.length() / 2);
        state.ResumeTiming();
        LinkWriter::write(e.buffer, host, link);
    }
}
BENCHMARK(BM_LinkEditorAppendsALocation)->Unit(benchmark::kMillisecond);

const QString kBlock = u":комната\r\npln Вы в комнате.\r\nbtn коридор, Выйти\r\nend\r\n"_s;

void BM_TemplateBlockAppended(benchmark::State &state)
{
    LargeEditor &e = largeEditor();
    for (auto _ : state) {
        appendToEnd(e.buffer, u"\r\n"_s + kBlock);
        e.buffer.setSelStart(0);
    }
}
BENCHMARK(BM_TemplateBlockAppended)->Unit(benchmark::kMicrosecond);

void BM_TemplateBlockBySettingTheWholeText(benchmark::State &state)
{
    LargeEditor &e = largeEditor();
    for (auto _ : state)
        e.buffer.setText(e.buffer.text() + u"\r\n"_s + kBlock);
}
BENCHMARK(BM_TemplateBlockBySettingTheWholeText)->Unit(benchmark::kMillisecond)->Iterations(3);

// A template of state.range(0) buttons, each with its own section, read as at
// start-up; 20 000 buttons show whether the sections are found in one pass.
void BM_ParseTemplate(benchmark::State &state)
{
    QString text = u"_название=Большой\r\n_:помощь\r\nпомощь\r\n_end\r\n"_s;
    const int buttons = int(state.range(0));
    for (int i = 0; i < buttons; ++i)
        text += u"_btn :b%1, Кнопка %1\r\n"_s.arg(i);
    text += u"_:шаблон\r\n"_s + kBlock + u"_end\r\n"_s;
    for (int i = 0; i < buttons; ++i)
        text += u"_:b%1\r\nbtn |начало_выделения|b%1|конец_выделения|, Туда\r\n_end\r\n"_s.arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(Template(text).buttons().size());
    state.counters["template_chars"] = double(text.size());
}
BENCHMARK(BM_ParseTemplate)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
