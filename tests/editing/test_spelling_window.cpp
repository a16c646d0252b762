// Spell checking on the real main window: misspelt words of what the player
// reads are underlined (and labels are not), the pop-up menu's suggestions,
// "Пропустить" and the word lists, the whole quest checked off the window's
// thread, the quest's language, and the switch in tarvel.conf.
#include "NextPopup.h"
#include "PrintQString.h"
#include "Typing.h"
#include "WindowHarness.h"
#include "app/EditorWidget.h"
#include "core/Cp1251.h"
#include "core/PlainTextEditBuffer.h"
#include "editing/LiveCheck.h"
#include "editing/QuestHighlighter.h"
#include "editing/SpellCheck.h"
#include "editing/Speller.h"
#include "editing/SpellingController.h"

#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

// The words of a block that are shown underlined as misspelt.
QStringList underlinedIn(EditorWidget *edit, int blockNumber)
{
    const QTextBlock block = edit->document()->findBlockByNumber(blockNumber);
    const QTextCharFormat misspelt = QuestHighlighter::misspeltFormat();
    QStringList words;
    if (!block.isValid())
        return {QStringLiteral("<no line %1>").arg(blockNumber)};
    for (const auto &range : block.layout()->formats()) {
        if (range.format.underlineStyle() == misspelt.underlineStyle()
            && range.format.underlineColor() == misspelt.underlineColor())
            words.append(block.text().mid(range.start, range.length));
    }
    return words;
}

// A point over character `offset` of the editor, in its viewport.
QPoint pointOf(FrmMain &w, EditorWidget *edit, int offset)
{
    auto &buffer = static_cast<PlainTextEditBuffer &>(w.buffer());
    QTextCursor cursor(edit->document());
    cursor.setPosition(buffer.toWidget(offset));
    return edit->cursorRect(cursor).center() + QPoint(2, 0);
}

} // namespace

class TestSpellingWindow : public QObject
{
    Q_OBJECT

    WindowHarness h;
    FrmMain *w = nullptr;
    EditorWidget *edit = nullptr;
    SpellingController *spelling = nullptr;

    // The window shown with `text`, its dictionary read and the text checked.
    bool startWith(const QString &text, const QStringList &arguments = {})
    {
        w = &h.start(arguments);
        edit = h.child<EditorWidget>("txt1");
        spelling = w->findChild<SpellingController *>();
        if (arguments.isEmpty())
            w->buffer().setText(text);
        w->resize(900, 600);
        w->show();
        if (!QTest::qWaitForWindowExposed(w)
            || !QTest::qWaitFor([this] { return spelling->isReady() && !spelling->isChecking(); }))
            return false;
        edit->viewport()->repaint();
        return true;
    }
    bool dictionaryMissing() const { return !spelling->speller()->isValid(); }

private Q_SLOTS:
    void init() { h.window.reset(); }

    void aMisspeltWordThePlayerReadsIsUnderlinedAndALabelIsNot()
    {
        QVERIFY(startWith(QStringLiteral(":превет\r\n"
                                         "pln Превет, путник! /* превет */\r\n"
                                         "btn превет, Пайти дальше\r\n"
                                         "goto превет\r\n"
                                         "end")));
        if (dictionaryMissing())
            QSKIP("no Russian Hunspell dictionary (hunspell-ru)");
        QCOMPARE(underlinedIn(edit, 0), QStringList());
        QCOMPARE(underlinedIn(edit, 1), QStringList{QStringLiteral("Превет")});
        QCOMPARE(underlinedIn(edit, 2), QStringList{QStringLiteral("Пайти")});
        QCOMPARE(underlinedIn(edit, 3), QStringList());
        // Not one of the live check's marks.
        const QTextCharFormat misspelt = QuestHighlighter::misspeltFormat();
        for (auto severity : {CheckFinding::Severity::Error,
                              CheckFinding::Severity::Warning,
                              CheckFinding::Severity::Hint}) {
            const QTextCharFormat mark = LiveCheck::format(severity);
            QVERIFY(mark.underlineStyle() != misspelt.underlineStyle());
            QVERIFY(mark.underlineColor() != misspelt.underlineColor());
        }
        // The colours stay: the word keeps the colour of a caption.
        const QTextBlock button = edit->document()->findBlockByNumber(2);
        bool coloured = false;
        for (const auto &range : button.layout()->formats()) {
            coloured |= range.format.foreground().color()
                        == QuestHighlighter::format(int(QuestColouring::Kind::Caption))
                               .foreground()
                               .color();
        }
        QVERIFY(coloured);

        // A keystroke checks its line again.
        w->buffer().setSelStart(int(w->buffer().text().indexOf(QStringLiteral("путник"))) + 6);
        typeText(edit, QStringLiteral(" кАрова"));
        edit->viewport()->repaint();
        QCOMPARE(underlinedIn(edit, 1),
                 (QStringList{QStringLiteral("Превет"), QStringLiteral("кАрова")}));

        // Off in "Вид": no underline, and kept so in tarvel.conf.
        QAction *mSpelling = h.action("mSpelling");
        QCOMPARE(mSpelling->text(), QStringLiteral("Проверять орфографию"));
        QVERIFY(mSpelling->isChecked());
        mSpelling->trigger();
        edit->viewport()->repaint();
        QCOMPARE(underlinedIn(edit, 1), QStringList());
        const QSettings conf(h.path(QStringLiteral("tarvel.conf")), QSettings::IniFormat);
        QCOMPARE(conf.value(QStringLiteral("View/spelling")).toBool(), false);
        // Colours off, spelling on: the underline alone.
        h.action("mHighlight")->trigger();
        mSpelling->trigger();
        edit->viewport()->repaint();
        QCOMPARE(underlinedIn(edit, 2), QStringList{QStringLiteral("Пайти")});
        // Colours on again: the lines painted meanwhile get their colours back.
        h.action("mHighlight")->trigger();
        edit->viewport()->repaint();
        bool labelColoured = false;
        for (const auto &range : edit->document()->firstBlock().layout()->formats()) {
            labelColoured |= range.format.foreground().color()
                             == QuestHighlighter::format(int(QuestColouring::Kind::Label))
                                    .foreground()
                                    .color();
        }
        QVERIFY(labelColoured);
        QCOMPARE(underlinedIn(edit, 2), QStringList{QStringLiteral("Пайти")});
    }

    void suggestionsSkipAndTheWordListsThroughThePopupMenu()
    {
        const QString file = h.path(QStringLiteral("game.qst"));
        h.write(file, Cp1251::encode(u":start\r\npln Превет, Арвен и Гэндальф. Шорх.\r\nend"));
        QVERIFY(startWith(QString(), {file}));
        if (dictionaryMissing())
            QSKIP("no Russian Hunspell dictionary (hunspell-ru)");
        const auto at = [this](const QString &word) {
            return pointOf(*w, edit, int(w->buffer().text().indexOf(word)) + 2);
        };
        QCOMPARE(underlinedIn(edit, 1),
                 (QStringList{QStringLiteral("Превет"),
                              QStringLiteral("Арвен"),
                              QStringLiteral("Гэндальф"),
                              QStringLiteral("Шорх")}));

        // A suggestion replaces the word, as one edit.
        PopupSeen seen;
        const QStringList &offered = seen.offered;
        chooseInNextPopup(itemCaptioned(QStringLiteral("Привет")), &seen);
        QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, at(QStringLiteral("Превет")));
        QVERIFY2(offered.contains(QStringLiteral("Пропустить")), qPrintable(offered.join(u',')));
        QVERIFY(offered.contains(QStringLiteral("Добавить в словарь")));
        QCOMPARE(offered.mid(0, 2),
                 (QStringList{QStringLiteral("прыгнуть по ссылке"),
                              QStringLiteral("последнее положение")}));
        QVERIFY(w->buffer().text().contains(QStringLiteral("pln Привет, Арвен")));
        h.action("mUndo")->trigger();
        QVERIFY(w->buffer().text().contains(QStringLiteral("pln Превет, Арвен")));

        // "Добавить в словарь": the user's list, read back.
        chooseInNextPopup(itemNamed(QStringLiteral("mSpellAdd")), &seen);
        QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, at(QStringLiteral("Арвен")));
        QCOMPARE(SpellCheck::readWords(spelling->userWordsFile()),
                 QStringList{QStringLiteral("Арвен")});
        QCOMPARE(spelling->userWordsFile(), h.stateDir.filePath(QStringLiteral("tarvel/words")));

        // "Добавить в словарь квеста": game.words beside game.qst.
        chooseInNextPopup(itemNamed(QStringLiteral("mSpellAddQuest")), &seen);
        QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, at(QStringLiteral("Гэндальф")));
        QCOMPARE(SpellCheck::readWords(h.path(QStringLiteral("game.words"))),
                 QStringList{QStringLiteral("Гэндальф")});

        // "Пропустить": for this session only.
        chooseInNextPopup(itemNamed(QStringLiteral("mSpellSkip")), &seen);
        QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, at(QStringLiteral("Шорх")));
        edit->viewport()->repaint();
        QCOMPARE(underlinedIn(edit, 1), QStringList{QStringLiteral("Превет")});

        // A word spelt right offers no spelling entries.
        chooseInNextPopup(noItem(), &seen);
        QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, at(QStringLiteral("start")));
        QVERIFY(!offered.contains(QStringLiteral("Пропустить")));

        // The next start reads both lists again; the skipped word is back.
        h.window.reset();
        QVERIFY(startWith(QString(), {file}));
        QCOMPARE(underlinedIn(edit, 1),
                 (QStringList{QStringLiteral("Превет"), QStringLiteral("Шорх")}));
    }

    void aQuestOpenedIsCheckedInFullOffTheWindowsThread()
    {
        QString text = QStringLiteral(":start\r\n");
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("pln Строка номер, в которой всё верно.\r\n");
        text += QStringLiteral("pln Тут ашибка.\r\nend");
        const QString file = h.path(QStringLiteral("long.qst"));
        h.write(file, Cp1251::encode(text));
        QVERIFY(startWith(QString(), {file}));
        if (dictionaryMissing())
            QSKIP("no Russian Hunspell dictionary (hunspell-ru)");
        const QList<SpellCheck::Misspelling> expected = {{3001, {8, 6}}};
        QCOMPARE(spelling->misspellings(), expected);
    }

    void anEnglishGameIsCheckedInEnglish()
    {
        const QString file = h.path(QStringLiteral("game.qst"));
        h.write(file, "pln Helo, travller! \xcf\xf0\xe5\xe2\xe5\xf2.\r\nend");
        h.write(h.path(QStringLiteral("manifest.json")), R"({"urqw_game_lang": "en"})");
        QVERIFY(startWith(QString(), {file}));
        QCOMPARE(spelling->speller()->name(), QStringLiteral("en_US"));
        if (dictionaryMissing())
            QSKIP("no English Hunspell dictionary (hunspell-en-us)");
        QCOMPARE(underlinedIn(edit, 0),
                 (QStringList{QStringLiteral("Helo"), QStringLiteral("travller")}));
    }
};

QTEST_MAIN(TestSpellingWindow)
#include "test_spelling_window.moc"
