// Templates on the real main window: the "Шаблон" submenu built from the
// program folder, inserting a template, its toolbar entries and help, the reset
// on "Новый" and "Открыть", malformed files, and the example templates.
#include "Hover.h"
#include "ModalDialog.h"
#include "RecordingHost.h"
#include "WindowHarness.h"
#include "core/Cp1251.h"
#include "core/PlainTextEditBuffer.h"
#include "core/TextFile.h"
#include "insert/KeywordToolBar.h"
#include "insert/Template.h"
#include "insert/TemplateLibrary.h"
#include "insert/TemplateMenu.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QByteArray tmpl(const QStringList &lines)
{
    return Cp1251::encode(lines.join(u"\r\n"_s) + u"\r\n"_s);
}

const QByteArray door = tmpl({
    u"_название=Дверь"_s,
    u"_:помощь"_s,
    u"Подвал с дверью."_s,
    u"_end"_s,
    u"_btn :door, Дверь наружу"_s,
    u"_btn p, Обычный p"_s,
    u"_:шаблон"_s,
    u":подвал"_s,
    u"inv+ ключ"_s,
    u"end"_s,
    u"_end"_s,
    u"_:door"_s,
    u"btn |начало_выделения|двор|конец_выделения|, Выйти"_s,
    u"_end"_s,
});

QStringList menuCaptions(const WindowHarness &h)
{
    QStringList captions;
    for (QAction *a : h.child<QMenu>("mTemplate")->actions()) {
        if (a->isVisible())
            captions.append(a->objectName() + u' ' + a->text()
                            + (a->isEnabled() ? u""_s : u" (off)"_s));
    }
    return captions;
}

QLabel *entry(const WindowHarness &h, int index)
{
    return h.window->findChild<QLabel *>(u"lblToolBar(%1)"_s.arg(index));
}

int entryCount(const WindowHarness &h)
{
    int n = 0;
    while (entry(h, n))
        ++n;
    return n;
}
} // namespace

class TestTemplateMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutTemplatesTheMenuKeepsItsDisabledEntry()
    {
        WindowHarness h;
        h.start();
        QCOMPARE(menuCaptions(h), QStringList{u"mTemp(0) шаблон (off)"_s});
    }

    void entriesFollowTheFileNamesWithHelpAfterThem()
    {
        WindowHarness h;
        h.write(h.path(u"b.tmpl"_s),
                tmpl({u"_название=Бэ"_s, u"_:помощь"_s, u"о бэ"_s, u"_end"_s}));
        h.write(h.path(u"a.tmpl"_s),
                tmpl({u"_название= А "_s, u"_:помощь"_s, u"о а"_s, u"_end"_s}));
        h.write(h.path(u"c.tmpl"_s),
                tmpl({u"без названия"_s, u"_:помощь"_s, u"о цэ"_s, u"_end"_s}));
        h.write(h.path(u"d.tmpl"_s), tmpl({u"_название=Дэ"_s}));
        h.start();
        QCOMPARE(menuCaptions(h),
                 (QStringList{u"mTemp(0) А"_s,
                              u"mTemp(1) Бэ"_s,
                              u"mTemp(2) шаблон без названия №2"_s,
                              u"mTemp(3) Дэ"_s,
                              u"mTHelp(0) Подробнее про А"_s,
                              u"mTHelp(1) Подробнее про Бэ"_s,
                              u"mTHelp(2) Подробнее про шаблон без названия №2"_s}));

        // The help shows in the information window, closed here by Esc.
        QString caption, text;
        const auto run = ModalDialog::whenShown(u"frmInfo"_s, [&caption, &text](QDialog *info) {
            caption = info->windowTitle();
            auto *txtInfo = info->findChild<QPlainTextEdit *>(u"txtInfo"_s);
            text = PlainTextEditBuffer(txtInfo).text();
            QTest::keyRelease(txtInfo, Qt::Key_Escape);
            // It closes once no press of a held key follows the release.
            static_cast<void>(QTest::qWaitFor([info] { return !info->isVisible(); }, 2000));
        });
        h.action("mTHelp(1)")->trigger();
        QVERIFY(run->shown);
        QVERIFY(!run->closedByTest); // Esc closed it
        QCOMPARE(caption, u"Подробнее про Бэ"_s);
        QCOMPARE(text, u"о бэ\r\n"_s);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void insertingAppendsAddsEntriesAndDisables()
    {
        WindowHarness h;
        h.write(h.path(u"door.tmpl"_s), door);
        FrmMain &w = h.start();
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.buffer().setText(u":start\r\nend"_s);
        w.buffer().setSelStart(3);

        h.action("mTemp(0)")->trigger();
        QCOMPARE(w.buffer().text(), u":start\r\nend\r\n:подвал\r\ninv+ ключ\r\nend\r\n"_s);
        QCOMPARE(w.buffer().selStart(), 0);
        QVERIFY(!h.action("mTemp(0)")->isEnabled());
        QCOMPARE(entryCount(h), 31);
        QLabel *doorEntry = entry(h, 29);
        QCOMPARE(doorEntry->text(), u":door"_s);
        QCOMPARE(doorEntry->geometry(), QRect(3, 10 + 29 * 14, 34, 14));
        QVERIFY(doorEntry->toolTip().isEmpty());

        // Chosen again: the entry is disabled and nothing more happens.
        h.action("mTemp(0)")->trigger();
        QCOMPARE(entryCount(h), 31);

        hover(doorEntry);
        QTRY_COMPARE(h.child<QLabel>("sb")->text(), u"Дверь наружу"_s);

        w.buffer().setText(u"ab"_s);
        w.buffer().setSelStart(1);
        QTest::mouseClick(doorEntry, Qt::LeftButton);
        QCOMPARE(w.buffer().text(), u"abtn двор, Выйтиb"_s);
        QCOMPARE(w.buffer().selText(), u"двор"_s);

        // A template entry captioned like a keyword is that keyword.
        QTest::mouseClick(entry(h, 30), Qt::LeftButton);
        QCOMPARE(w.buffer().text(), u"abtn p , Выйтиb"_s);
        hover(entry(h, 30));
        QTRY_COMPARE(h.child<QLabel>("sb")->text(),
                     u"P <текст> (напечатать <текст> в окне информации)"_s);
    }

    void entriesAddedAfterScrollingGoUnderTheLastEntry()
    {
        WindowHarness h;
        h.write(h.path(u"door.tmpl"_s), door);
        h.start();
        auto *up = h.child<QLabel>("lblMove(0)");
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(up, Qt::LeftButton);
        h.action("mTemp(0)")->trigger();
        QCOMPARE(entry(h, 29)->y(), entry(h, 28)->y() + 14);
        QCOMPARE(entry(h, 0)->y(), 10 - 28);
    }

    void newAndOpenTakeBackTheAdditions()
    {
        WindowHarness h;
        h.write(h.path(u"door.tmpl"_s), door);
        h.write(h.path(u"plain.tmpl"_s),
                tmpl({u"_название=Без кнопок"_s, u"_:шаблон"_s, u"x"_s, u"_end"_s}));
        FrmMain &w = h.start();
        // An empty text without a file: "Новый" and "Открыть" ask nothing.
        const auto emptyText = [&w] {
            w.buffer().setText(QString());
        };
        h.action("mTemp(1)")->trigger(); // no buttons
        emptyText();
        h.action("Mnew")->trigger();
        // No toolbar entry was added, so nothing is taken back.
        QVERIFY(!h.action("mTemp(1)")->isEnabled());

        h.action("mTemp(0)")->trigger();
        QCOMPARE(entryCount(h), 31);
        emptyText();
        h.action("Mnew")->trigger();
        QCOMPARE(entryCount(h), 29);
        QVERIFY(h.action("mTemp(0)")->isEnabled());
        QVERIFY(h.action("mTemp(1)")->isEnabled());

        h.action("mTemp(0)")->trigger();
        QCOMPARE(entryCount(h), 31);
        emptyText();
        h.dialogs.answerOpen(std::nullopt); // even a cancelled open resets
        h.action("mOpenQ")->trigger();
        QCOMPARE(entryCount(h), 29);
        QVERIFY(h.action("mTemp(0)")->isEnabled());
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void malformedTemplatesNeverChangeMoreThanTheyHold()
    {
        WindowHarness h;
        QByteArray binary;
        for (int b = 0; b < 256; ++b)
            binary.append(char(b));
        const struct
        {
            const char *file;
            QByteArray bytes;
            QString appended; // what choosing it adds to the quest
            int entries;      // toolbar entries it adds
        } files[] = {
            {"1-empty.tmpl", QByteArray(), {}, 0},
            {"2-binary.tmpl", binary.repeated(3), {}, 0},
            {"3-untitled.tmpl", Cp1251::encode(u"_:шаблон\r\n:a\r\n_end"_s), u"\r\n:a\r\n"_s, 0},
            {"4-unterminated.tmpl",
             Cp1251::encode(u"_название=Т\r\n_:помощь\r\nh\r\n_:шаблон\r\n:b\r\n"_s),
             {},
             0},
            {"5-no-section.tmpl", Cp1251::encode(u"_btn :x, d\r\n"_s), {}, 1},
            {"6-last-line.tmpl", Cp1251::encode(u"_название=Т\r\n_btn :y, без конца"_s), {}, 1},
        };
        for (const auto &f : files)
            h.write(h.path(QLatin1String(f.file)), f.bytes);
        FrmMain &w = h.start();
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The empty file makes no entry but keeps its place in the list.
        QCOMPARE(h.action("mTemp(0)")->text(), u"шаблон"_s);
        QVERIFY(!h.action("mTemp(0)")->isEnabled());
        QCOMPARE(h.action("mTemp(1)")->text(), u"шаблон без названия №1"_s);
        // The help of 4 runs into the main section's line and has no "_end": no help entry.
        QVERIFY(!h.action("mTHelp(3)"));
        const QString quest = u":start\r\nend"_s;
        int entries = 29;
        for (int i = 1; i < 6; ++i) {
            w.buffer().setText(quest);
            QAction *a = h.action(qPrintable(u"mTemp(%1)"_s.arg(i)));
            QVERIFY(a && a->isEnabled());
            a->trigger();
            QCOMPARE(w.buffer().text(), quest + files[i].appended);
            entries += files[i].entries;
            QCOMPARE(entryCount(h), entries);
            QVERIFY(!a->isEnabled());
        }
        // The button without a section writes nothing; the one on the last line keeps its text.
        w.buffer().setText(quest);
        QTest::mouseClick(entry(h, 29), Qt::LeftButton);
        QCOMPARE(w.buffer().text(), quest);
        hover(entry(h, 30));
        QTRY_COMPARE(h.child<QLabel>("sb")->text(), u"без конца"_s);
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void aTemplateOfBlankLinesAppendsNothing()
    {
        WindowHarness h;
        h.write(h.path(u"blank.tmpl"_s),
                tmpl({u"_название=Пустой"_s, u"_:шаблон"_s, u""_s, u" \t"_s, u"_end"_s}));
        const QString quest = h.path(u"q.qst"_s);
        h.write(quest, "pln a\r\nend");
        FrmMain &w = h.start({quest});
        auto *txt1 = h.child<QPlainTextEdit>("txt1");
        QAction *blank = h.action("mTemp(0)");
        QCOMPARE(blank->text(), u"Пустой"_s);
        blank->trigger();
        QVERIFY(!blank->isEnabled());
        QCOMPARE(txt1->toPlainText(), u"pln a\nend"_s);
        QVERIFY(!txt1->document()->isUndoAvailable());
        QVERIFY(!w.title().contains(u'*'));
    }

    void aTemplateOfHelpAloneRefreshesThePanelsAndIsSpent()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(u"help.tmpl"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(tmpl({u"_название=Справка"_s, u"_:помощь"_s, u"Только помощь."_s, u"_end"_s}));
        file.close();

        QFrame strip;
        QLabel up, down;
        QPlainTextEdit edit;
        PlainTextEditBuffer buffer(&edit);
        RecordingHost host;
        KeywordToolBar toolBar(&strip, &up, &down, buffer, host);
        toolBar.build();
        QMenu menu;
        TemplateMenu templates(&menu, toolBar, buffer, host);
        templates.build(dir.path());
        buffer.setText(u"quest"_s);

        templates.templateEntry(0)->trigger();
        QCOMPARE(buffer.text(), u"quest"_s);
        QCOMPARE(toolBar.count(), 29);
        QVERIFY(!templates.templateEntry(0)->isEnabled());
        QCOMPARE(host.calls, (QStringList{u"labels"_s, u"inventory"_s}));

        templates.helpEntry(0)->trigger();
        QCOMPARE(host.calls.constLast(), u"info Подробнее про Справка|Только помощь.\r\n"_s);
    }

    void exampleTemplatesLoadAndInsert()
    {
        const QDir examples(QStringLiteral(TARVEL_TEMPLATES_DIR));
        const QStringList names = examples.entryList({u"*.tmpl"_s}, QDir::Files, QDir::Name);
        QVERIFY(names.size() >= 3);
        WindowHarness h;
        for (const QString &name : names)
            QVERIFY(QFile::copy(examples.filePath(name), h.path(name)));
        FrmMain &w = h.start();
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        for (int i = 0; i < names.size(); ++i) {
            const Template t(TemplateLibrary::readText(examples.filePath(names[i])));
            QVERIFY2(!t.title().isEmpty(), qPrintable(names[i]));
            QVERIFY(!t.help().isEmpty());
            QVERIFY(!t.mainBlock().isEmpty());
            QVERIFY(!t.buttons().isEmpty());
            QCOMPARE(h.action(qPrintable(u"mTemp(%1)"_s.arg(i)))->text(), t.title());
            QCOMPARE(h.action(qPrintable(u"mTHelp(%1)"_s.arg(i)))->text(),
                     u"Подробнее про "_s + t.title());

            h.dialogs.answerMessage(Dialogs::Answer::No);
            h.action("Mnew")->trigger();
            w.buffer().setText(u":start\r\nend"_s);
            h.action(qPrintable(u"mTemp(%1)"_s.arg(i)))->trigger();
            QCOMPARE(w.buffer().text(), u":start\r\nend\r\n"_s + t.mainBlock());
            // Every location the block's buttons lead to is in the block.
            for (const QString &line : t.mainBlock().split(u"\r\n"_s)) {
                if (line.startsWith(u"btn "_s)) {
                    const QString target = line.mid(4).section(QLatin1Char(','), 0, 0).trimmed();
                    QVERIFY2(w.buffer().text().contains(u"\r\n:"_s + target + u"\r\n"_s),
                             qPrintable(names[i] + u": "_s + target));
                }
            }
            QCOMPARE(entryCount(h), 29 + t.buttons().size());
            for (int b = 0; b < t.buttons().size(); ++b) {
                const TemplateButton &button = t.buttons()[b];
                QLabel *label = entry(h, 29 + b);
                QCOMPARE(label->text(), button.caption);
                QVERIFY(!button.snippet.isEmpty());
                QVERIFY(!button.description.isEmpty());
                // Written without markers, the marked part selected.
                w.buffer().setText(QString());
                QTest::mouseClick(label, Qt::LeftButton);
                const QString written = w.buffer().text();
                QVERIFY(!written.contains(u"|начало_выделения|"_s));
                QVERIFY(!written.contains(u"|конец_выделения|"_s));
                const qsizetype start = button.snippet.indexOf(u"|начало_выделения|"_s);
                const qsizetype end = button.snippet.indexOf(u"|конец_выделения|"_s);
                QVERIFY(start >= 0 && end > start);
                QCOMPARE(w.buffer().selText(), button.snippet.mid(start + 18, end - start - 18));
            }
        }
    }
};

QTEST_MAIN(TestTemplateMenu)
#include "test_templatemenu.moc"
