// The main window driven as a user drives it: start-up, endings, menus, paste,
// status line and change star.
#include "WindowHarness.h"
#include "app/EditorWidget.h"
#include "app/ProgramStyle.h"
#include "app/QtDialogs.h"
#include "app/QtTranslation.h"
#include "core/Cp1251.h"
#include "panels/LabelPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// The colour most pixels of a picture have.
QColor dominantColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor(best);
}

QByteArray firstStartSettings()
{
    return Cp1251::encode(QStringLiteral(
        "[num]=1\r\n[-(WA)-]\r\n[WA font]=Courier New\r\n[WA font size]=9\r\n"
        "[WA font charset]=204\r\n[-(Options)-]\r\n[Status Indicator?]=True\r\n"
        "[Label Sort?]=False\r\n[-(Paths)-]\r\n[QST]=\r\n[URQ]=\r\n[URQDOS]=\r\n[QST2EXE]=\r\n"
        "[-(Files)-]\r\n[пусто]\r\n[пусто]\r\n[пусто]\r\n[пусто]\r\n[пусто]\r\n[пусто]\r\n"
        "[пусто]\r\n[пусто]\r\n[пусто]\r\n[пусто]"));
}
} // namespace

class TestFrmMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartWritesDefaultSettings()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        QCOMPARE(h.read(h.iniPath()), firstStartSettings());
        auto *txt1 = h.child<EditorWidget>("txt1");
        QCOMPARE(txt1->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(txt1->font().pointSize(), 9);
        QCOMPARE(txt1->charset(), 204);
        QCOMPARE(w.txtRem(), QString());
        QCOMPARE(w.textLen(), 0);
        QCOMPARE(w.title(), QStringLiteral("Tarvel"));
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void anUnwritableProgramFolderIsPassedOverQuietly()
    {
        WindowHarness h;
        const QString folder = h.path(QStringLiteral("gone"));
        FrmMain::Context context;
        context.programDir = folder; // no such folder: nothing can be written there
        context.dialogs = &h.dialogs;
        FrmMain w(context);
        w.startUp();
        QVERIFY(w.close());
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void settingsLiveInTheirOwnFolderWithTheSameBytes()
    {
        // An installed program: the settings folder is the user's, made at the
        // first start; nothing goes beside the program.
        WindowHarness h;
        const QString quest = h.path(QStringLiteral("квест.qst"));
        h.write(quest, Cp1251::encode(QStringLiteral(":начало\r\npln Привет\r\nend\r\n")));
        const QString settingsDir = h.path(QStringLiteral("config/tarvel"));
        const QString ini = settingsDir + QStringLiteral("/tarvel.ini");
        const auto start = [&](const QStringList &arguments) {
            FrmMain::Context context;
            context.programDir = h.dir.path();
            context.settingsDir = settingsDir;
            context.arguments = arguments;
            context.dialogs = &h.dialogs;
            auto window = std::make_unique<FrmMain>(std::move(context));
            window->startUp();
            return window;
        };
        start({});
        QCOMPARE(h.read(ini), firstStartSettings());
        QVERIFY(!QFileInfo::exists(h.iniPath()));

        start({quest})->close();
        const QByteArray second = h.read(ini);
        QVERIFY(second.startsWith("[num]=2\r\n"));
        QVERIFY(second.contains("[-(Files)-]\r\n" + Cp1251::encode(quest) + "\r\n"));

        // The recent quest is kept across starts.
        std::unique_ptr<FrmMain> third = start({});
        QCOMPARE(third->settings().lastFiles.value(0), quest);
        QVERIFY(h.read(ini).startsWith("[num]=3\r\n"));
        QVERIFY(!QFileInfo::exists(h.iniPath()));
    }

    void settingsAnEarlierVersionLeftBesideTheProgramCarryOver()
    {
        WindowHarness h;
        const QByteArray earlier = "[num]=41\r\n[WA font]=DejaVu Sans Mono\r\n[WA font size]=12";
        h.write(h.iniPath(), earlier);
        const QString settingsDir = h.path(QStringLiteral("config/tarvel"));
        FrmMain::Context context;
        context.programDir = h.dir.path();
        context.settingsDir = settingsDir;
        context.dialogs = &h.dialogs;
        FrmMain w(std::move(context));
        w.startUp();
        QCOMPARE(w.findChild<EditorWidget *>(QStringLiteral("txt1"))->font().pointSize(), 12);
        const QByteArray written = h.read(settingsDir + QStringLiteral("/tarvel.ini"));
        QVERIFY(written.startsWith("[num]=42\r\n[-(WA)-]\r\n[WA font]=DejaVu Sans Mono\r\n"));
        QCOMPARE(h.read(h.iniPath()), earlier);
    }

    void settingsThatCannotBeWrittenAreSaidOnceInTheStatusLine()
    {
        WindowHarness h;
        const QString quest = h.path(QStringLiteral("q.qst"));
        h.write(quest, ":a\r\npln a\r\nend\r\n");
        h.write(h.path(QStringLiteral("file")), "not a folder");
        const QString settingsDir = h.path(QStringLiteral("file/tarvel"));
        FrmMain::Context context;
        context.programDir = h.dir.path();
        context.settingsDir = settingsDir;
        context.arguments = {quest};
        context.dialogs = &h.dialogs;
        FrmMain w(std::move(context));
        w.startUp();
        auto *sb = w.findChild<QLabel *>(QStringLiteral("sb"));
        const QString said = QStringLiteral("Настройки не записаны: нет доступа к ") + settingsDir
                             + QStringLiteral("/tarvel.ini");
        // Still in sight after opening the quest wrote the status line.
        QCOMPARE(sb->text(), said);
        QVERIFY(h.dialogs.asked.isEmpty());
        sb->setText(QStringLiteral("- другое -"));
        w.SaveTarvelSettings();
        QCOMPARE(sb->text(), QStringLiteral("- другое -"));
        QVERIFY(!QFileInfo::exists(h.iniPath()));
    }

    void theWindowShowsTheProgramsIcon()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        const QImage icon = w.windowIcon().pixmap(64).toImage();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.width(), 64);
        // Drawn, not blank: the page's edge is opaque.
        QCOMPARE(qAlpha(icon.pixel(12, 32)), 255);
        QCOMPARE(qAlpha(icon.pixel(1, 1)), 0);
    }

    // The menu bar's overflow button (a narrow window) shows arrows the
    // program's style draws; every other standard icon is the platform's.
    void theStyleDrawsTheMenuBarsOverflowArrows()
    {
        ProgramStyle style;
        const QImage arrows
            = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
        QCOMPARE(arrows.size(), QSize(16, 16));
        QCOMPARE(qAlpha(arrows.pixel(0, 0)), 0);
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += qAlpha(arrows.pixel(x, y)) > 128;
        QVERIFY2(drawn >= 8, "the arrows are drawn");
        QVERIFY(!style.standardIcon(QStyle::SP_DialogOkButton).isNull());
    }

    void laterStartReadsSettingsAndCountsOn()
    {
        WindowHarness h;
        h.write(h.iniPath(),
                "[num]=41\r\n[WA font]=DejaVu Sans Mono\r\n[WA font size]=12\r\n"
                "[Status Indicator?]=False\r\n[Label Sort?]=True");
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        QCOMPARE(txt1->font().family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(txt1->font().pointSize(), 12);
        QCOMPARE(txt1->charset(), 0); // no charset line: its initial value
        QVERIFY(!h.action("mWatch")->isChecked());
        QVERIFY(!h.action("mSortL")->isChecked());
        QCOMPARE(w.txtRem(), QStringLiteral("pln "));
        QCOMPARE(w.textLen(), 78);
        QVERIFY(h.read(h.iniPath()).startsWith("[num]=42\r\n"));
        QVERIFY(h.read(h.iniPath()).contains("[Status Indicator?]=False\r\n"));
    }

    void exitLeavesSettingsWhileClosingWritesThem()
    {
        WindowHarness h;
        h.start();
        h.action("mSortL")->trigger();
        const QByteArray before = h.read(h.iniPath());
        h.action("mEx")->trigger();
        QCOMPARE(h.quitCalls, 1);
        QCOMPARE(h.read(h.iniPath()), before);

        QVERIFY(h.window->close());
        QVERIFY(h.read(h.iniPath()).contains("[Label Sort?]=True\r\n"));
        QCOMPARE(h.quitCalls, 1);
    }

    void endingAsksAboutUnsavedText()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.buffer().setSelText(QStringLiteral(":start"));

        h.dialogs.answerMessage(Dialogs::Answer::Cancel);
        h.action("mEx")->trigger();
        QCOMPARE(h.quitCalls, 0);
        QCOMPARE(h.dialogs.asked.constLast().text,
                 QStringLiteral("Текст, вроде, изменялся... Может все же сохранить его?"));
        QCOMPARE(h.dialogs.asked.constLast().buttons, Dialogs::Buttons::YesNoCancel);

        const QByteArray before = h.read(h.iniPath());
        h.dialogs.answerMessage(Dialogs::Answer::Cancel);
        QVERIFY(!w.close());
        QCOMPARE(h.read(h.iniPath()), before);

        h.dialogs.answerMessage(Dialogs::Answer::No);
        h.action("mEx")->trigger();
        QCOMPARE(h.quitCalls, 1);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void menuTreeHasItsCaptionsKeysAndStates()
    {
        WindowHarness h;
        h.start();
        const struct
        {
            const char *name;
            const char *caption;
            QKeySequence key;
            bool enabled, visible, checked;
        } items[] = {
            {"Mnew", "Новый", {}, true, true, false},
            {"mOpenQ", "Открыть", QKeySequence(Qt::CTRL | Qt::Key_O), true, true, false},
            {"mSaveQ", "Записать", QKeySequence(Qt::Key_F2), false, true, false},
            {"mSaveAsQ", "Записать как...", {}, true, true, false},
            {"mUrq_dos", "Запустить urq_dos", QKeySequence(Qt::Key_F5), true, true, false},
            {"mQST2EXE", "Скомпилировать  в exe", {}, true, true, false},
            {"mInfoQ", "Информация о квесте", QKeySequence(Qt::Key_F1), true, true, false},
            {"mLast(0)", "", {}, true, false, false},
            {"s17", "", {}, true, true, false}, // shown with the recent-file entries
            {"mEx", "Выход", {}, true, true, false},
            {"mFind", "Найти и заменить", QKeySequence(Qt::CTRL | Qt::Key_F), true, true, false},
            {"mFindN", "Искать дальше", QKeySequence(Qt::CTRL | Qt::Key_L), true, true, false},
            // Captioned with the harness's clock at start-up.
            {"mTIMEnDATE", "[02.01.2026 9:5]", {}, true, true, false},
            {"mvLab", "панель навигации (метки)", {}, true, true, true},
            {"mvInv", "инвентарь", {}, true, true, true},
            {"mAnagram", "Шифровка \"Анаграмма\"", {}, true, false, false},
            {"mMirror", "ОтражениееинежартО", {}, true, false, false},
            {"mRefreshAll", "Обновить все панели", QKeySequence(Qt::Key_F6), true, true, false},
            {"mRedLoc", "редактор локаций", QKeySequence(Qt::Key_F12), true, true, false},
            {"mTemp(0)", "шаблон", {}, false, true, false},
            {"mTHelp(0)", "помошь по шаблону", {}, true, false, false},
            {"mSortL", "Сортировать метки", {}, true, true, false},
            {"mWatch", "Индикатор изменений текста", {}, true, true, true},
            {"mQProj", "А чего за \"проект\" такой?", {}, true, true, false},
            {"mExit", "Exit", {}, true, true, false},
            {"menInvUseJump", "=> :Use_<предмет>", {}, true, true, false},
        };
        for (const auto &i : items) {
            QAction *a = h.action(i.name);
            QVERIFY2(a, i.name);
            QCOMPARE(a->text(), QString::fromUtf8(i.caption));
            QCOMPARE(a->shortcut(), i.key);
            // A hidden item takes no shortcut: Qt reports it disabled until shown.
            QVERIFY2(a->isEnabled() == (i.enabled && i.visible), i.name);
            QCOMPARE(a->isVisible(), i.visible);
            QCOMPARE(a->isChecked(), i.checked);
        }
        const struct
        {
            const char *name;
            const char *title;
            bool shown;
        } menus[] = {
            {"mQ", "&Квест", true},
            {"MEdit", "&Правка", true},
            {"MView", "&Вид", true},
            {"MText", "&Текст", true},
            {"MService", "&Инструменты", true},
            {"mOpt", "&Настройки", true},
            {"MHelp", "&Справка", true},
            {"MTray", "[Tray]", false},
            {"mnuEdit", "[RichTextBox]", false},
            {"MLoc", "[Панель навигации]", false},
            {"MInv", "[Инвентарь]", false},
        };
        for (const auto &m : menus) {
            QMenu *menu = h.child<QMenu>(m.name);
            QVERIFY2(menu, m.name);
            QCOMPARE(menu->title(), QString::fromUtf8(m.title));
            QCOMPARE(menu->menuAction()->isVisible(), m.shown);
        }
        QVERIFY(!h.child<QPushButton>("Command1")->isVisible());
        QCOMPARE(h.child<QLabel>("lblTools(0)")->text(), QStringLiteral("< назад"));
    }

    void itemsWithoutActionChangeNothing()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.buffer().setText(QStringLiteral("abc"));
        h.action("mvLab")->trigger();
        QVERIFY(h.action("mvLab")->isChecked());
        h.action("mRepl")->trigger();
        QCOMPARE(w.buffer().text(), QStringLiteral("abc"));
    }

    void ctrlVPastesPlainTextOnly()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        w.buffer().setText(QStringLiteral("a_b"));
        w.buffer().setSelStart(1);
        w.buffer().setSelLength(1);

        auto *html = new QMimeData;
        html->setHtml(QStringLiteral("<b>bold</b>"));
        html->setText(QStringLiteral("X\nY"));
        QApplication::clipboard()->setMimeData(html);
        QTest::keyClick(txt1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.buffer().text(), QStringLiteral("aX\r\nYb"));
        QCOMPARE(w.buffer().selStart(), 5);

        // The same key on the Russian layout.
        QKeyEvent cyrillicEm(QEvent::KeyPress, 0x041C, Qt::ControlModifier, QStringLiteral("М"));
        QApplication::sendEvent(txt1, &cyrillicEm);
        QCOMPARE(w.buffer().text(), QStringLiteral("aX\r\nYX\r\nYb"));

        // Shift or Alt with it are not the paste key.
        QTest::keyClick(txt1, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(txt1, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(w.buffer().text().count(QLatin1Char('X')), 2);
        w.buffer().setText(QStringLiteral("aX\r\nYX\r\nYb"));
        w.buffer().setSelStart(9);

        auto *picture = new QMimeData;
        picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
        picture->setText(QStringLiteral("caption"));
        QApplication::clipboard()->setMimeData(picture);
        QTest::keyClick(txt1, Qt::Key_V, Qt::ControlModifier);
        h.action("mPaste")->trigger();
        QCOMPARE(w.buffer().text(), QStringLiteral("aX\r\nYX\r\nYb"));

        QApplication::clipboard()->setText(QStringLiteral("Z"));
        h.action("mPaste")->trigger();
        QCOMPARE(w.buffer().text(), QStringLiteral("aX\r\nYX\r\nYZb"));
        w.buffer().setSelStart(0);
        w.buffer().setSelLength(2);
        h.action("mCopy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("aX"));
    }

    void focusColoursFollowTheFocus()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *txt1 = h.child<EditorWidget>("txt1");
        auto *lLab = h.child<QListWidget>("lLab");
        auto *linv = h.child<QListWidget>("linv");
        const QColor grey(0xE0, 0xE0, 0xE0);
        const QColor white(Qt::white);
        // What the panes paint, not only what their palettes say.
        const auto painted = [](QAbstractScrollArea *pane) {
            return dominantColour(pane->viewport()->grab().toImage());
        };
        QCOMPARE(QApplication::palette().color(QPalette::Base), white);
        for (QListWidget *list : {lLab, linv}) {
            list->setFocus();
            QTRY_VERIFY(list->hasFocus());
            QCOMPARE(painted(list), white);
            QCOMPARE(painted(txt1), grey);
        }
        txt1->setFocus();
        QTRY_VERIFY(txt1->hasFocus());
        QCOMPARE(painted(txt1), white);
        QCOMPARE(painted(lLab), grey);
        QCOMPARE(painted(linv), grey);
    }

    void typingAddsOneStarAndUpdatesTheStatusLine()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        auto *sb = h.child<QLabel>("sb");
        QSignalSpy titles(&w.document(), &QuestDocument::titleChanged);
        QTest::keyClicks(txt1, QStringLiteral("abc"));
        QTest::keyClick(txt1, Qt::Key_Return);
        QTest::keyClicks(txt1, QStringLiteral("de"));
        QCOMPARE(w.title(), QStringLiteral("Tarvel [*]"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [*][*]")); // shown as written
        QCOMPARE(titles.size(), 1);
        QCOMPARE(sb->text(), QStringLiteral("В файле содержится 0 меток, размер файла 7 б"));

        w.buffer().setSelStart(0);
        w.buffer().setSelLength(3);
        QCOMPARE(
            sb->text(),
            QStringLiteral("В файле содержится 0 меток, размер файла 7 б, 3 символа выделено"));

        // Unchecked, the status line keeps its text while the star still follows edits.
        h.action("mWatch")->trigger();
        QVERIFY(h.read(h.iniPath()).contains("[Status Indicator?]=False"));
        w.document().save(h.path(QStringLiteral("q.qst")));
        // Saving a changed text rescans the label panel, which finds no labels and
        // says so whatever the switch.
        QCOMPARE(sb->text(), LabelPanel::NoLabelsMessage);
        QTest::keyClicks(txt1, QStringLiteral("xyz"));
        QCOMPARE(w.title(),
                 QStringLiteral("Tarvel [") + h.path(QStringLiteral("q.qst"))
                     + QStringLiteral("*]"));
        QCOMPARE(sb->text(), LabelPanel::NoLabelsMessage);
    }

    void greetsOnHolidays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("status");
        QTest::newRow("12 April") << QDate(2027, 4, 12)
                                  << QStringLiteral("Сегодня праздник: День космонавтики");
        QTest::newRow("2 January") << QDate(2027, 1, 2) << QStringLiteral("- tarvel.example.org -");
        QTest::newRow("1 May") << QDate(2027, 5, 1)
                               << QStringLiteral("Сегодня праздник: Праздник Весны и Труда");
        QTest::newRow("2 May") << QDate(2027, 5, 2)
                               << QStringLiteral("Сегодня праздник: Праздник Весны и Труда");
    }
    void greetsOnHolidays()
    {
        QFETCH(QDate, today);
        QFETCH(QString, status);
        WindowHarness h;
        h.today = today;
        h.start();
        QCOMPARE(h.child<QLabel>("sb")->text(), status);
    }

    void helpItemsAnswerWithTheirBoxes()
    {
        WindowHarness h;
        h.start();
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        h.action("m_Help")->trigger();
        h.action("mQAuth")->trigger();
        QCOMPARE(h.dialogs.asked.size(), 2);
        QCOMPARE(h.dialogs.asked[0].title, QStringLiteral("П О М О Щ Ь"));
        QCOMPARE(h.dialogs.asked[0].text, QStringLiteral("Да поможет вам бог!"));
        QCOMPARE(h.dialogs.asked[0].icon, Dialogs::Icon::None);
        QCOMPARE(h.dialogs.asked[1].title, QStringLiteral("А... автор кто?"));
        QCOMPARE(h.dialogs.asked[1].icon, Dialogs::Icon::Information);
        QVERIFY(h.dialogs.asked[1].text.endsWith(QStringLiteral("См. также \"О программе\"")));
    }

    void fontDialogSetsNameAndSizeAndWritesSettings()
    {
        WindowHarness h;
        h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        txt1->setCharset(0);
        const QByteArray before = h.read(h.iniPath());
        h.dialogs.answerFont(std::nullopt);
        h.action("mFont")->trigger();
        QCOMPARE(h.read(h.iniPath()), before);

        h.dialogs.answerFont(Dialogs::Font{QStringLiteral("DejaVu Sans Mono"), 10.5, {}});
        h.action("mFont")->trigger();
        // The dialog starts at the family the editor shows, not the one asked for.
        QCOMPARE(h.dialogs.asked.constLast().text,
                 QFontInfo(QFont(QStringLiteral("Courier New"), 9)).family());
        QCOMPARE(txt1->font().family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(txt1->charset(), 204);
        const QByteArray ini = h.read(h.iniPath());
        QVERIFY(ini.contains("[WA font]=DejaVu Sans Mono\r\n"));
        QVERIFY(ini.contains("[WA font size]=10\r\n"));
        QVERIFY(ini.contains("[WA font charset]=204\r\n"));
    }

    void theFontDialogStartsAtTheEditorsOwnStyle()
    {
        WindowHarness h;
        h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        const QFontInfo shown = txt1->fontInfo();
        QVERIFY(!shown.bold() && !shown.italic());
        h.dialogs.answerFont(std::nullopt);
        h.action("mFont")->trigger();
        const Dialogs::Font preset = h.dialogs.asked.constLast().font;
        QCOMPARE(preset.family, shown.family());
        QCOMPARE(preset.style, shown.styleName());
        QVERIFY(!preset.style.isEmpty());

        // A bold face chosen is taken as the plain one, and the next dialog
        // starts at the plain style again.
        h.dialogs.answerFont(Dialogs::Font{shown.family(), 12, QStringLiteral("Bold")});
        h.action("mFont")->trigger();
        QVERIFY(!txt1->fontInfo().bold());
        h.dialogs.answerFont(std::nullopt);
        h.action("mFont")->trigger();
        QCOMPARE(h.dialogs.asked.constLast().font.style, shown.styleName());
        QCOMPARE(h.dialogs.asked.constLast().font.pointSize, 12.0);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void changingOnlyTheSizeKeepsTheShownFamily()
    {
        WindowHarness h;
        h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        // "Courier New" is asked for; the machine shows its own monospace font.
        QCOMPARE(txt1->font().family(), QStringLiteral("Courier New"));
        const QString shown = txt1->fontInfo().family();
        // A dialog started at the shown family hands it back with the new size.
        h.dialogs.answerFont(Dialogs::Font{shown, 14, {}});
        h.action("mFont")->trigger();
        QCOMPARE(h.dialogs.asked.constLast().text, shown);
        QCOMPARE(txt1->fontInfo().family(), shown);
        QCOMPARE(txt1->fontInfo().pointSize(), 14);
        QVERIFY(h.read(h.iniPath()).contains("[WA font size]=14\r\n"));
    }

    void command1ShowsTheStartOfThePositionHistory()
    {
        WindowHarness h;
        h.start();
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        h.child<QPushButton>("Command1")->click();
        QCOMPARE(h.dialogs.asked.constLast().text,
                 QStringLiteral("0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0"));
        QCOMPARE(h.dialogs.asked.constLast().title, QStringLiteral("Tarvel"));
    }
    void settingsKeepAPathWindows1251CannotHold()
    {
        WindowHarness h;
        const QString folder = QStringLiteral("/home/автор/Zoë café/");
        h.write(h.iniPath(), (QStringLiteral("[num]=4\r\n[QST]=") + folder).toUtf8());
        FrmMain &w = h.start();
        QCOMPARE(w.settings().parQST, folder);
        QVERIFY(w.close());
        const QByteArray written = h.read(h.iniPath());
        QVERIFY(written.contains(
            (QStringLiteral("[QST]=") + folder + QStringLiteral("\r\n")).toUtf8()));
        QVERIFY(written.contains(QStringLiteral("[пусто]").toUtf8()));
    }

    void qtsOwnTextsAreRussian()
    {
        QVERIFY(installRussianQtTranslation(*QCoreApplication::instance()));
        QtDialogs dialogs;
        QStringList buttons;
        QTimer::singleShot(0, [&buttons] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton *button : box->buttons())
                buttons.append(button->text().remove(QLatin1Char('&')));
            box->button(QMessageBox::Cancel)->click();
        });
        const auto answer = dialogs.message(
            QStringLiteral("?"), Dialogs::Buttons::YesNoCancel, Dialogs::Icon::None, QString());
        QCOMPARE(answer, Dialogs::Answer::Cancel);
        buttons.sort();
        QCOMPARE(
            buttons,
            (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));

        // The editor's own context menu.
        EditorWidget editor;
        std::unique_ptr<QMenu> menu(editor.createStandardContextMenu());
        QStringList items;
        for (const QAction *a : menu->actions())
            items.append(a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
        QVERIFY2(items.contains(QStringLiteral("Копировать")), qPrintable(items.join(u',')));
    }

    void shownMenusAreGreyAndFramed()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QColor grey(0xE0, 0xE0, 0xE0);
        QCOMPARE(dominantColour(w.menuBar()->grab().toImage()), grey);
        for (const char *name : {"mQ", "MService", "mDateTime", "MLoc", "MInv", "mnuEdit"}) {
            QMenu *menu = h.child<QMenu>(name);
            menu->popup(w.mapToGlobal(QPoint(20, 20)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            const QImage shown = menu->grab().toImage();
            QCOMPARE(dominantColour(shown), grey);
            // A frame darker than the grey runs round the whole menu, so it
            // stands apart from the text under it.
            for (const QPoint corner : {QPoint(0, 0),
                                        QPoint(shown.width() - 1, shown.height() / 2),
                                        QPoint(shown.width() / 2, shown.height() - 1),
                                        QPoint(0, shown.height() / 2)}) {
                QVERIFY2(qGray(shown.pixel(corner)) < grey.red() - 40,
                         qPrintable(QStringLiteral("%1 at %2,%3 of %4")
                                        .arg(QColor(shown.pixel(corner)).name())
                                        .arg(corner.x())
                                        .arg(corner.y())
                                        .arg(QLatin1String(name))));
            }
            menu->hide();
        }
    }

    void statusLineShowsTextAsTyped()
    {
        WindowHarness h;
        h.start();
        auto *sb = h.child<QLabel>("sb");
        const QString html = QStringLiteral("<h3>Кухня</h3>");
        sb->setText(html);
        // Tags are shown, not obeyed: the label is as wide as the typed text.
        QCOMPARE(sb->textFormat(), Qt::PlainText);
        QVERIFY(sb->sizeHint().width() >= sb->fontMetrics().horizontalAdvance(html));
    }
};

QTEST_MAIN(TestFrmMain)
#include "test_frmmain.moc"
