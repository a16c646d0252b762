// Runs and compilation from the main window: the menu items and F5, the tool
// path kept in tarvel.ini, and the modal indicator while the compiler works.
#include "FolderLock.h"
#include "ModalDialog.h"
#include "StandIns.h"
#include "WindowHarness.h"
#include "core/Cp1251.h"
#include "run/RunFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

    void theInterpreterQuestionStartsInTheProgramFolderAndRefusesTheQuest()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        const QString quest = h.path(QStringLiteral("quests/story.qst"));
        QVERIFY(QDir().mkpath(h.path(QStringLiteral("quests"))));
        h.write(quest, ":начало\r\npln Привет");
        h.dialogs.answerOpen(quest);
        h.action("mOpenQ")->trigger();
        QCOMPARE(w.document().curFile(), quest);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // What Enter chose in the old question: the quest itself, then a file
        // that is no program.
        const QString notes = h.path(QStringLiteral("quests/notes.txt"));
        h.write(notes, "text");
        h.dialogs.answerOpen(quest);
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        h.dialogs.answerOpen(notes);
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        h.dialogs.answerOpen(std::nullopt);
        const qsizetype before = h.dialogs.asked.size();
        QTest::keyClick(&w, Qt::Key_F5);
        const QList<ScriptedDialogs::Asked> asked = h.dialogs.asked.mid(before);
        QCOMPARE(asked.size(), 5);
        for (int i : {0, 2, 4}) {
            QCOMPARE(asked[i].request.title, QStringLiteral("Где находится urq_dos?"));
            QCOMPARE(asked[i].request.initialDir, h.dir.path());
            QCOMPARE(asked[i].request.fileName, QString());
        }
        QCOMPARE(asked[1].text,
                 QStringLiteral("Файл ") + quest
                     + QStringLiteral(" - квест, а не программа urq_dos."));
        QCOMPARE(asked[3].text,
                 QStringLiteral("Файл ") + notes
                     + QStringLiteral(
                         " не запускается: это не программа или у него нет права на запуск."));
        QVERIFY(h.read(h.iniPath()).contains("[URQDOS]=\r\n"));
        QVERIFY(h.dialogs.unexpected.isEmpty());

        // A program chosen runs; once it can no longer start, F5 says so and asks.
        const QString tool = h.path(QStringLiteral("tools/urq_dos"));
        QVERIFY(StandIns::writeInterpreter(tool));
        h.dialogs.answerOpen(tool);
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(StandIns::waitForRun(tool));
        QVERIFY(QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        h.dialogs.answerOpen(std::nullopt);
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(h.dialogs.asked.at(h.dialogs.asked.size() - 2).text,
                 QStringLiteral("Файл ") + tool
                     + QStringLiteral(
                         " не запускается: это не программа или у него нет права на запуск."));
        QCOMPARE(h.dialogs.asked.constLast().request.title,
                 QStringLiteral("Где находится urq_dos?"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void theInterpretersWindowShowsAndChangesTheThreeToolPaths()
    {
        WindowHarness h;
        h.start();
        QAction *mTools = h.action("mTools");
        QVERIFY(mTools);
        QCOMPARE(mTools->text(), QStringLiteral("Интерпретаторы..."));
        QVERIFY(h.child<QMenu>("mOpt")->actions().contains(mTools));
        const QString urqDos = h.path(QStringLiteral("tools/urq_dos"));
        const QString urq = h.path(QStringLiteral("tools/urq"));
        QVERIFY(StandIns::writeInterpreter(urqDos));
        QVERIFY(StandIns::writeInterpreter(urq));
        h.dialogs.answerOpen(urqDos);
        h.action("mUrq_dos")->trigger();
        QVERIFY(StandIns::waitForRun(urqDos));
        const QString plain = h.path(QStringLiteral("tools/qst2exe.com"));
        h.write(plain, "MZ");

        QString shownUrqDos;
        QString shownUrq;
        bool browseOverTheWindow = false;
        bool stayedOnRefusal = false;
        QString refusal;
        h.dialogs.answerOpen(urq);
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        const auto run = ModalDialog::whenShown(QStringLiteral("frmInterpreters"), [&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Интерпретаторы"));
            shownUrqDos = d->findChild<QLineEdit *>(QStringLiteral("txtUrqDos"))->text();
            d->findChild<QPushButton *>(QStringLiteral("cmdUrq"))->click();
            browseOverTheWindow = h.dialogs.asked.constLast().over == d;
            shownUrq = d->findChild<QLineEdit *>(QStringLiteral("txtUrq"))->text();
            auto *compiler = d->findChild<QLineEdit *>(QStringLiteral("txtQst2Exe"));
            compiler->setText(plain);
            QPushButton *ok = d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
            ok->click();
            stayedOnRefusal = d->isVisible();
            refusal = h.dialogs.asked.constLast().text;
            compiler->clear();
            ok->click();
        });
        mTools->trigger();
        QVERIFY(run->shown);
        QVERIFY(!run->closedByTest);
        QCOMPARE(shownUrqDos, urqDos);
        QCOMPARE(shownUrq, urq);
        QVERIFY(browseOverTheWindow);
        QVERIFY(stayedOnRefusal);
        QCOMPARE(refusal,
                 QStringLiteral("Файл ") + plain
                     + QStringLiteral(
                         " не запускается: это не программа или у него нет права на запуск."));
        const QByteArray ini = h.read(h.iniPath());
        QVERIFY(ini.contains(
            QFile::encodeName(QStringLiteral("[URQ]=") + urq + QStringLiteral("\r\n"))));
        QVERIFY(ini.contains(QFile::encodeName(QStringLiteral("[URQDOS]=") + urqDos)));
        QVERIFY(ini.contains("[QST2EXE]=\r\n"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void anInstalledCopyRunsUrqOnACopyInTheRunFolder()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        const QString urq = h.path(QStringLiteral("tools/urq"));
        QVERIFY(StandIns::writeInterpreter(urq));
        h.dialogs.answerOpen(urq);
        w.buffer().setText(QStringLiteral("pln первая"));
        h.action("mURQ")->trigger();
        QVERIFY(StandIns::waitForRun(urq));
        QVERIFY(QFile::remove(h.path(QStringLiteral("UnderCon.qst"))));
        QVERIFY(QFile::remove(urq + QStringLiteral(".run")));

        // As installed: the program's folder takes no new file.
        QVERIFY(RunFolder::prepare(h.path(QStringLiteral("run"))));
        FolderLock lock(h.dir.path());
        if (!lock.locked())
            QSKIP(qPrintable(lock.why()));
        w.buffer().setText(QStringLiteral("pln вторая"));
        h.action("mURQ")->trigger();
        const auto run = StandIns::waitForRun(urq);
        QVERIFY(run);
        const QString copy = h.path(QStringLiteral("run/UnderCon.qst"));
        QCOMPARE(run->args, QStringList{copy});
        QCOMPARE(h.read(copy), Cp1251::encode(QStringLiteral("pln вторая")));
        QVERIFY(!QFileInfo::exists(h.path(QStringLiteral("UnderCon.qst"))));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }
};

QTEST_MAIN(TestRunWindow)
#include "test_run_window.moc"
