// "Правка" → "Переименовать метку..." in the real window: the name asked, the
// list of changes shown before they are made, the changes made as one undo
// step; a taken name and a caret on no label refused.
#include "ListRows.h"
#include "ModalDialog.h"
#include "WindowHarness.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRenameLabelWindow : public QObject
{
    Q_OBJECT

    const QString quest = u":start\npln Привет\nbtn hall, В зал\ninput n\ngoto ha#n$\nend\n"
                          u":Hall\npln Зал & btn start, назад\nend\n"_s;

    // The quest in the editor with the caret inside `hall` of the button.
    FrmMain &startWithQuest(WindowHarness &h)
    {
        FrmMain &w = h.start();
        w.buffer().setText(quest);
        w.buffer().setSelStart(int(w.buffer().text().indexOf(u"hall"_s)) + 2);
        return w;
    }

private Q_SLOTS:
    void showsTheChangesThenMakesThemAsOneUndoStep()
    {
        WindowHarness h;
        FrmMain &w = startWithQuest(h);
        const QString before = w.buffer().text();
        QAction *rename = h.action("mRenameLabel");
        QVERIFY(rename);
        QCOMPARE(rename->text(), u"Переименовать метку..."_s);
        QCOMPARE(rename->parent(), h.child<QMenu>("MEdit"));

        h.dialogs.answerInput(u"зал"_s);
        QStringList rows;
        QString summary;
        const auto run = ModalDialog::whenShown(u"frmRenameLabel"_s, [&](QDialog *d) {
            QCOMPARE(d->windowTitle(), u"Переименовать метку"_s);
            summary = d->findChild<QLabel *>(u"lblSummary"_s)->text();
            rows = listTexts(d->findChild<QListWidget *>(u"lstChanges"_s));
            QTest::mouseClick(d->findChild<QPushButton *>(u"cmdRename"_s), Qt::LeftButton);
        });
        rename->trigger();
        QVERIFY(run->shown);
        QVERIFY(!run->closedByTest);
        QCOMPARE(h.dialogs.asked.size(), 1);
        QCOMPARE(h.dialogs.asked[0].text, u"Новое имя метки «Hall»:"_s);
        QCOMPARE(h.dialogs.asked[0].defaultAnswer, u"Hall"_s);
        QCOMPARE(summary,
                 u"Метка «Hall» станет «зал»: изменений - 2. Переходов, которые могут вести "
                 u"на неё и не изменятся: 1."_s);
        QCOMPARE(rows,
                 (QStringList{u"строка 3: hall → зал"_s,
                              u"строка 7: :Hall → :зал"_s,
                              u"строка 5: ha#n$ (вычисляемый переход, не изменится)"_s}));
        const QString after = w.buffer().text();
        QCOMPARE(after,
                 u":start\r\npln Привет\r\nbtn зал, В зал\r\ninput n\r\ngoto ha#n$\r\nend\r\n"
                 u":зал\r\npln Зал & btn start, назад\r\nend\r\n"_s);

        auto *editor = w.findChild<QPlainTextEdit *>(u"txt1"_s);
        QVERIFY(editor);
        QVERIFY(editor->document()->isUndoAvailable());
        editor->undo();
        QCOMPARE(w.buffer().text(), before);
        editor->redo();
        QCOMPARE(w.buffer().text(), after);
        QCOMPARE(h.dialogs.unexpected, QStringList());
    }

    void cancelledListLeavesTheText()
    {
        WindowHarness h;
        FrmMain &w = startWithQuest(h);
        const QString before = w.buffer().text();
        h.dialogs.answerInput(u"зал"_s);
        const auto run = ModalDialog::whenShown(u"frmRenameLabel"_s, [&](QDialog *d) {
            QTest::mouseClick(d->findChild<QPushButton *>(u"cmdCancel"_s), Qt::LeftButton);
        });
        h.action("mRenameLabel")->trigger();
        QVERIFY(run->shown);
        QVERIFY(!run->closedByTest);
        QCOMPARE(w.buffer().text(), before);
    }

    void refusesATakenNameAndACaretOffLabels()
    {
        WindowHarness h;
        FrmMain &w = startWithQuest(h);
        const QString before = w.buffer().text();
        h.dialogs.answerInput(u"START"_s);
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        h.action("mRenameLabel")->trigger();
        QCOMPARE(h.dialogs.asked.size(), 2);
        QCOMPARE(h.dialogs.asked[1].text, u"Метка «START» уже есть."_s);
        QCOMPARE(h.dialogs.asked[1].icon, Dialogs::Icon::Warning);
        QVERIFY(!ModalDialog::find(u"frmRenameLabel"_s));
        QCOMPARE(w.buffer().text(), before);

        w.buffer().setSelStart(int(before.indexOf(u"Привет"_s)));
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        h.action("mRenameLabel")->trigger();
        QCOMPARE(h.dialogs.asked.size(), 3);
        QCOMPARE(h.dialogs.asked[2].text, u"Поставьте курсор на метку или на переход к ней."_s);
        QCOMPARE(w.buffer().text(), before);
        QCOMPARE(h.dialogs.unexpected, QStringList());
    }
};

QTEST_MAIN(TestRenameLabelWindow)
#include "test_rename_label_window.moc"
