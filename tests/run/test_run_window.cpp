// Runs and compilation from the main window: the menu items and F5, the tool
// path kept in tarvel.ini, and the modal indicator while the compiler works.
#include "StandIns.h"
#include "WindowHarness.h"
#include "core/Cp1251.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

class TestRunWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void f5AsksForUrqDosKeepsItAndRunsTheQuestUntouched()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        QAction *mUrq_dos = h.action("mUrq_dos");
        QCOMPARE(mUrq_dos->text(), QStringLiteral("Запустить urq_dos"));
        QCOMPARE(mUrq_dos->shortcut(), QKeySequence(Qt::Key_F5));
        const QString tool = h.path(QStringLiteral("tools/urq_dos"));
        QVERIFY(StandIns::writeInterpreter(tool));
        w.buffer().setText(QStringLiteral(":начало\r\npln Привет"));
        const QString title = w.windowTitle();
        QVERIFY(title.contains(u'*'));

        h.dialogs.answerOpen(tool);
        mUrq_dos->trigger();
        QVERIFY(h.read(h.iniPath())
                    .contains(QFile::encodeName(QStringLiteral("[URQDOS]=") + tool
                                                + QStringLiteral("\r\n"))));
        const auto run = StandIns::waitForRun(tool);
        QVERIFY(run);
        const QString copy = h.path(QStringLiteral("run/UnderCon.qst"));
        QCOMPARE(run->args, QStringList{copy});
        QCOMPARE(h.read(copy), Cp1251::encode(QStringLiteral(":начало\r\npln Привет")));
        // The document is not saved, renamed or marked clean.
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(w.document().curFile(), QString());

        // The next F5 runs without asking.
        QFile::remove(tool + QStringLiteral(".run"));
        mUrq_dos->trigger();
        QVERIFY(StandIns::waitForRun(tool));
        QCOMPARE(h.dialogs.asked.size(), 1);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void theRunCopyOfAUtf8QuestIsWindows1251AndNamesWhatItCannotHold()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("utf8.qst"));
        h.write(file,
                "\xEF\xBB\xBF" + QStringLiteral(":начало\r\npln Привет \U0001F600 и 中").toUtf8());
        FrmMain &w = h.start({file});
        const QString tool = h.path(QStringLiteral("tools/urq_dos"));
        QVERIFY(StandIns::writeInterpreter(tool));
        h.dialogs.answerOpen(tool);
        h.action("mUrq_dos")->trigger();
        QVERIFY(StandIns::waitForRun(tool));
        QCOMPARE(h.read(h.path(QStringLiteral("run/UnderCon.qst"))),
                 Cp1251::encode(QStringLiteral(":начало\r\npln Привет ? и ?")));
        QCOMPARE(h.child<QLabel>("sb")->text(),
                 QStringLiteral("В копии квеста для запуска (Windows-1251) вместо этих знаков "
                                "стоит \"?\": \U0001F600 中"));
        // The quest itself is neither saved nor changed.
        QVERIFY(!w.title().contains(u'*'));
        QCOMPARE(h.read(file).left(3), QByteArray("\xEF\xBB\xBF"));
    }

    void urqAndASecondEditorStartFromTheMenu()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        const QString urq = h.path(QStringLiteral("urq"));
        QVERIFY(StandIns::writeInterpreter(urq));
        h.dialogs.answerOpen(urq);
        w.buffer().setText(QStringLiteral("pln"));
        h.action("mURQ")->trigger();
        const auto run = StandIns::waitForRun(urq);
        QVERIFY(run);
        QCOMPARE(run->args, QStringList{h.path(QStringLiteral("UnderCon.qst"))});
        QVERIFY(h.read(h.iniPath()).contains(QFile::encodeName(QStringLiteral("[URQ]=") + urq)));

        // The editor's own program, from the program folder, with no quest.
        const QString self = h.path(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(StandIns::writeInterpreter(self));
        h.action("mTarvel")->trigger();
        const auto second = StandIns::waitForRun(self);
        QVERIFY(second);
        QCOMPARE(second->args, QStringList());
    }

    void compilingShowsAModalIndicatorUntilTheCompilerEnds()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        const QString go = h.path(QStringLiteral("go"));
        const QString compiler = h.path(QStringLiteral("qst2exe"));
        QVERIFY(StandIns::writeCompiler(compiler, true, go));
        h.dialogs.answerOpen(compiler);
        h.dialogs.answerInput(QString());
        h.dialogs.answerSave(std::nullopt);
        w.buffer().setText(QStringLiteral("pln"));
        QCOMPARE(h.action("mQST2EXE")->text(), QStringLiteral("Скомпилировать  в exe"));

        bool seen = false;
        bool modal = false;
        QString caption;
        bool stayedAfterEscAndClose = false;
        QObject watcher; // ends the pending look with the test
        QTimer::singleShot(100, &watcher, [&] {
            QWidget *indicator = QApplication::activeModalWidget();
            seen = indicator && indicator->objectName() == QLatin1String("compileIndicator")
                   && indicator->isVisible();
            if (seen) {
                modal = indicator->isModal();
                if (auto *label = indicator->findChild<QLabel *>())
                    caption = label->text();
                QTest::keyClick(indicator, Qt::Key_Escape);
                indicator->close();
                stayedAfterEscAndClose = indicator->isVisible();
            }
            // Lets the compiler finish.
            QFile(go).open(QIODevice::WriteOnly);
        });
        h.action("mQST2EXE")->trigger();

        QVERIFY(seen);
        QVERIFY(modal);
        QCOMPARE(caption, QStringLiteral("Компиляция..."));
        QVERIFY(stayedAfterEscAndClose);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(StandIns::readRun(compiler));
        QCOMPARE(h.dialogs.asked.size(), 3); // the tool, the status, the target
        QVERIFY(h.read(h.iniPath())
                    .contains(QFile::encodeName(QStringLiteral("[QST2EXE]=") + compiler)));
    }
};

QTEST_MAIN(TestRunWindow)
#include "test_run_window.moc"
