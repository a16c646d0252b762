// The about window driven with the pointer and the keyboard: its wave, credits,
// links and hidden mode, alone and over the main window.
#include "ScriptedDialogs.h"
#include "Typing.h"
#include "WindowHarness.h"
#include "about/AboutHost.h"
#include "about/AboutTexts.h"
#include "about/FrmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
struct CountingHost : AboutHost
{
    int menus = 0;
    int button = 0;
    void showHiddenMenus() override { ++menus; }
    void showDebugButton() override { ++button; }
};

// Moves the pointer into a control. The pointer may rest at that very point
// from an earlier window, where a move to it would be no move at all, so it
// comes from a pixel beside.
void pointInto(QWidget *control)
{
    const QPoint centre = control->rect().center();
    QTest::mouseMove(control, centre + QPoint(1, 0));
    QTest::mouseMove(control, centre);
}

// A point of the window's own background, below the links and beside the credits.
const QPoint Background(300, 278);

// An about window shown on its own, with its helpers at hand.
struct AboutFixture
{
    ScriptedDialogs dialogs;
    CountingHost host;
    QList<QUrl> opened;
    std::unique_ptr<FrmAbout> about;

    AboutFixture()
    {
        FrmAbout::Context context;
        context.host = &host;
        context.dialogs = &dialogs;
        context.runCounter = 7;
        // The system cannot open these: the window closes all the same.
        context.openUrl = [this](const QUrl &url) {
            opened.append(url);
            return false;
        };
        about = std::make_unique<FrmAbout>(std::move(context));
    }

    bool show()
    {
        about->show();
        return QTest::qWaitForWindowExposed(about.get());
    }
    template<typename T = QLabel>
    T *child(const char *name) const
    {
        return about->findChild<T *>(QString::fromUtf8(name));
    }
    void pointAt(const char *name) const { pointInto(child<QWidget>(name)); }
    void click(const char *name) const { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }
};
// The columns, left to right, in which two pictures of one window differ: where
// something drawn in one of them is missing from the other.
std::pair<int, int> differingColumns(const QImage &a, const QImage &b)
{
    int first = a.width();
    int last = -1;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}
} // namespace

class TestFrmAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowIsBorderlessDarkBlueAndCentred()
    {
        QWidget owner;
        owner.setGeometry(100, 100, 900, 700);
        FrmAbout about(FrmAbout::Context{}, &owner);
        QCOMPARE(about.objectName(), QStringLiteral("frmAbout"));
        QVERIFY(about.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(about.size(), QSize(545, 283)); // 8175 x 4245 twips
        QCOMPARE(about.geometry().center(), owner.frameGeometry().center());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QImage picture = about.grab().toImage();
        QCOMPARE(picture.pixelColor(Background), QColor(0, 0, 192));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblProductName"))->text(),
                 QStringLiteral("Tarvel"));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("lblVersion"))
                    ->text()
                    .startsWith(QStringLiteral("Версия ")));
        // The version stays inside the window.
        QVERIFY(about.rect().contains(
            about.findChild<QLabel *>(QStringLiteral("lblVersion"))->geometry()));
    }

    void licenceIsNamedWhereTheProgramNamesItselfAndFits()
    {
        AboutFixture f;
        QVERIFY(f.show());
        for (const char *name : {"Метка1", "lblDisclaimer"}) {
            QLabel *label = f.child(name);
            QVERIFY2(label->text().contains(QStringLiteral("Tarvel")), name);
            QVERIFY2(label->text().contains(QStringLiteral("GNU GPL 3.0")), name);
            // Nothing of it is cut off: the paragraph wraps within its height, the
            // one-line notice fits its width.
            if (label->wordWrap()) {
                const QRect needed = label->fontMetrics().boundingRect(
                    QRect(QPoint(), label->size()), Qt::TextWordWrap, label->text());
                QVERIFY2(needed.height() <= label->height(), name);
            } else {
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         name);
            }
        }
    }

    void waveRunsThroughTheDedicationAndAClickStopsIt()
    {
        AboutFixture f;
        auto *lbl2 = f.child("lbl2");
        QCOMPARE(lbl2->text(), QStringLiteral("специально для проекта ТОРВИЛЬ"));
        for (int i = 0; i < 3; ++i)
            f.about->tickWave();
        QCOMPARE(lbl2->text(), QStringLiteral("спЕциально для проекта ТОРВИЛЬ"));

        auto *timer2 = f.child<QTimer>("Timer2");
        QCOMPARE(timer2->interval(), 100);
        QVERIFY(f.show());
        QVERIFY(timer2->isActive());
        f.click("lbl2");
        QVERIFY(!timer2->isActive());
        QVERIFY(f.about->isVisible()); // a click on the line does not close the window
        f.click("lbl2");
        QVERIFY(timer2->isActive());
    }

    void creditsScrollUpAndComeBackFromTheBottom()
    {
        AboutFixture f;
        QCOMPARE(f.child<QTimer>("Timer1")->interval(), FrmAbout::CreditsInterval);
        auto *credits = f.child("txtAboutInfo");
        const int viewport = f.child<QWidget>("picTextViewer")->height();
        QCOMPARE(credits->y(), 0);
        f.about->tickCredits();
        QCOMPARE(credits->y(), -1);
        for (int i = 1; i < 776; ++i)
            f.about->tickCredits();
        QCOMPARE(credits->y(), -776); // its last row still inside
        f.about->tickCredits();
        QCOMPARE(credits->y(), viewport);

        QVERIFY(f.show());
        f.child<QTimer>("Timer1")->stop();
        f.click("txtAboutInfo");
        f.about->tickCredits();
        QCOMPARE(credits->y(), viewport); // paused
        f.click("txtAboutInfo");
        f.about->tickCredits();
        QCOMPARE(credits->y(), viewport - 1);
        QVERIFY(f.about->isVisible());
    }

    void aKeyClosesTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closes");
        QTest::newRow("letter") << int(Qt::Key_A) << QStringLiteral("a") << true;
        QTest::newRow("Cyrillic letter") << 0x0416 << QStringLiteral("ж") << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QStringLiteral("\x1b") << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << QStringLiteral("\r") << true;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << QStringLiteral("\t") << true;
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << QString() << false;
    }
    void aKeyClosesTheWindow()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, closes);
        AboutFixture f;
        QVERIFY(f.show());
        QTest::sendKeyEvent(QTest::Click, f.about.get(), Qt::Key(key), text, Qt::NoModifier);
        QCOMPARE(f.about->isVisible(), !closes);
    }

    void pointingRevealsALinkAndEntersTheHiddenMode_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("link");
        QTest::newRow("author line") << QStringLiteral("Label1") << QStringLiteral("label3");
        QTest::newRow("web page") << QStringLiteral("Label4") << QStringLiteral("Label5");
        QTest::newRow("rights notice")
            << QStringLiteral("lblDisclaimer") << QStringLiteral("Label2");
    }
    void pointingRevealsALinkAndEntersTheHiddenMode()
    {
        QFETCH(QString, line);
        QFETCH(QString, link);
        AboutFixture f;
        QVERIFY(f.show());
        QVERIFY(f.child(qPrintable(link))->isHidden());
        f.pointAt(qPrintable(line));
        QVERIFY(f.child(qPrintable(link))->isVisible());
        QVERIFY(f.about->hiddenMode());
        // The link lies over the words it stands for, on the same line.
        const QRect lineRect = f.child(qPrintable(line))->geometry();
        const QRect linkRect = f.child(qPrintable(link))->geometry();
        QCOMPARE(linkRect.top(), lineRect.top());
        QVERIFY(linkRect.left() > lineRect.left() && linkRect.left() < lineRect.right());
        // Pointing at the link itself changes nothing; keys no longer close.
        f.pointAt(qPrintable(link));
        QVERIFY(f.child(qPrintable(link))->isVisible());
        typeText(f.about.get(), QStringLiteral("x"));
        QVERIFY(f.about->isVisible());
        QVERIFY(f.dialogs.asked.isEmpty());
    }

    void theBackgroundHidesTheLinksAgain()
    {
        AboutFixture f;
        QVERIFY(f.show());
        auto *notice = f.child("lblDisclaimer");
        const QString normal = notice->text();
        f.pointAt("lblDisclaimer");
        QCOMPARE(notice->text(), AboutTexts::rightsNoticeBlanked());
        f.pointAt("Label1");
        QVERIFY(f.child("Label2")->isVisible() && f.child("label3")->isVisible());

        QTest::mouseMove(f.about.get(), Background);
        QVERIFY(f.child("Label2")->isHidden());
        QVERIFY(f.child("label3")->isHidden());
        QVERIFY(f.child("Label5")->isHidden());
        QCOMPARE(notice->text(), normal);
        QVERIFY(f.about->hiddenMode()); // the mode stays on
    }

    void allThreeLinksAtOnceAnnounceTheHiddenMode()
    {
        AboutFixture f;
        QVERIFY(f.show());
        f.pointAt("Label1");
        f.pointAt("Label4");
        QVERIFY(f.dialogs.asked.isEmpty());
        f.pointAt("lblDisclaimer");
        const qsizetype shown = f.dialogs.asked.size();
        QVERIFY(shown >= 1);
        const ScriptedDialogs::Asked asked = f.dialogs.asked.constFirst();
        QCOMPARE(asked.title, AboutTexts::hiddenModeTitle());
        QVERIFY(asked.text.contains(QStringLiteral("вы запускаете в 7 раз.")));
        QCOMPARE(asked.buttons, Dialogs::Buttons::Ok);
        QCOMPARE(asked.icon, Dialogs::Icon::None);
        // Again at each further move over one of the lines.
        auto *label4 = f.child("Label4");
        QTest::mouseMove(label4, QPoint(2, 2));
        QCOMPARE(f.dialogs.asked.size(), shown + 1);
        QCOMPARE(f.dialogs.asked.constLast().text, asked.text);
    }

    void codeWordsWorkInBothLayouts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("menus");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("keysShown");
        QTest::addColumn<bool>("closes");
        QTest::newRow("гриб") << QStringLiteral("гриб") << 1 << 0 << false << false;
        QTest::newRow("ГРИБ") << QStringLiteral("ГРИБ") << 1 << 0 << false << false;
        QTest::newRow("гриб, Latin keys") << QStringLiteral("uhb,") << 1 << 0 << false << false;
        // Typed text stays: each later key repeats the word's effect.
        QTest::newRow("гриб and two keys") << QStringLiteral("грибxy") << 3 << 0 << false << false;
        QTest::newRow("вилка") << QStringLiteral("dbkrf") << 0 << 1 << false << false;
        QTest::newRow("дождь") << QStringLiteral("дождь") << 0 << 0 << true << false;
        QTest::newRow("дождь, Latin keys") << QStringLiteral("lj;lm") << 0 << 0 << true << false;
        QTest::newRow("фух") << QStringLiteral("фух") << 0 << 0 << false << true;
        QTest::newRow("фух, Latin keys") << QStringLiteral("ae[") << 0 << 0 << false << true;
    }
    void codeWordsWorkInBothLayouts()
    {
        QFETCH(QString, typed);
        QFETCH(int, menus);
        QFETCH(int, button);
        QFETCH(bool, keysShown);
        QFETCH(bool, closes);
        AboutFixture f;
        QVERIFY(f.show());
        f.pointAt("Label4");
        typeText(f.about.get(), typed);
        QCOMPARE(f.host.menus, menus);
        QCOMPARE(f.host.button, button);
        auto *cheat = f.child<QLineEdit>("txtCheat");
        QCOMPARE(cheat->isVisible(), keysShown);
        QCOMPARE(cheat->text(), typed);
        QCOMPARE(f.about->isVisible(), !closes);
    }

    void linksOpenAndCloseTheWindow_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("mail") << QStringLiteral("Label1") << QStringLiteral("label3")
                              << AboutTexts::mailUrl();
        QTest::newRow("web page link")
            << QStringLiteral("Label4") << QStringLiteral("Label5") << AboutTexts::webPageUrl();
        QTest::newRow("web page line")
            << QStringLiteral("Label1") << QStringLiteral("Label4") << AboutTexts::webPageUrl();
        QTest::newRow("quest site") << QStringLiteral("lblDisclaimer") << QStringLiteral("Label2")
                                    << AboutTexts::questSiteUrl();
    }
    void linksOpenAndCloseTheWindow()
    {
        QFETCH(QString, line);
        QFETCH(QString, link);
        QFETCH(QUrl, url);
        AboutFixture f;
        QVERIFY(f.show());
        f.pointAt(qPrintable(line));
        f.click(qPrintable(link));
        QCOMPARE(f.opened, QList<QUrl>{url});
        QVERIFY(!f.about->isVisible());
    }

    void clicksOnTheBackgroundCloseAndOnOtherLabelsDoNothing()
    {
        AboutFixture f;
        QVERIFY(f.show());
        for (const char *name : {"Метка1", "lblTorvil", "lblVersion", "Label1", "lblDisclaimer"})
            f.click(name);
        QVERIFY(f.about->isVisible());
        QVERIFY(f.opened.isEmpty());
        QTest::mouseClick(f.about.get(), Qt::LeftButton, {}, Background);
        QVERIFY(!f.about->isVisible());
    }

    void eachLinkCoversItsWordsOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("link");
        QTest::newRow("author line")
            << QStringLiteral("Label1") << AboutTexts::authorAddress() << QStringLiteral("label3");
        QTest::newRow("web page") << QStringLiteral("Label4") << AboutTexts::productName()
                                  << QStringLiteral("Label5");
        QTest::newRow("rights notice") << QStringLiteral("lblDisclaimer")
                                       << QStringLiteral("ТОРВИЛЬ") << QStringLiteral("Label2");
    }
    void eachLinkCoversItsWordsOverTheMainWindow()
    {
        QFETCH(QString, line);
        QFETCH(QString, words);
        QFETCH(QString, link);
        // The window belongs to the started main window, as "О программе" makes it,
        // so that whatever the main window gives its windows reaches this one too.
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        FrmAbout::Context context;
        context.dialogs = &h.dialogs;
        FrmAbout about(std::move(context), &w);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto *lineLabel = about.findChild<QLabel *>(line);
        auto *linkLabel = about.findChild<QLabel *>(link);
        QVERIFY(linkLabel->isHidden());
        const QString text = lineLabel->text();
        QVERIFY(text.contains(words));

        // Where the words are painted: the band of the window that holds the line
        // (the credits and the wave move beside it), with and without the words.
        const QRect band(
            lineLabel->x(), lineLabel->y(), about.width() - lineLabel->x(), lineLabel->height());
        const auto picture = [&] {
            return about.grab(band).toImage();
        };
        const QImage withWords = picture();
        lineLabel->setText(QString(text).replace(words, QString(words.size(), u' ')));
        const QImage withoutWords = picture();
        lineLabel->setText(text);
        const auto [wordsLeft, wordsRight] = differingColumns(withWords, withoutWords);
        QVERIFY(wordsLeft <= wordsRight);

        // Where the link is painted once it shows.
        linkLabel->show();
        const QImage withLink = picture();
        const auto [linkLeft, linkRight] = differingColumns(withWords, withLink);
        QVERIFY(linkLeft <= linkRight);

        const QRect linkRect = linkLabel->geometry().translated(-band.topLeft());
        // A letter's edge may reach a pixel beyond its advance.
        QVERIFY2(linkRect.left() - 1 <= wordsLeft && wordsRight <= linkRect.right() + 1,
                 qPrintable(QStringLiteral("words %1-%2, link %3-%4")
                                .arg(wordsLeft)
                                .arg(wordsRight)
                                .arg(linkRect.left())
                                .arg(linkRect.right())));
        // The link's letters start where the words' letters start.
        QVERIFY2(
            std::abs(linkLeft - wordsLeft) <= 2,
            qPrintable(QStringLiteral("words from %1, link from %2").arg(wordsLeft).arg(linkLeft)));
        QCOMPARE(lineLabel->fontInfo().family(), linkLabel->fontInfo().family());
        QCOMPARE(lineLabel->fontInfo().pointSizeF(), linkLabel->fontInfo().pointSizeF());
    }

    void hiddenModeShowsTheMainWindowsHiddenMenus()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        bool ran = false;
        QTimer::singleShot(0, &w, [&] {
            auto *about = qobject_cast<FrmAbout *>(QApplication::activeModalWidget());
            if (!about)
                return;
            ran = QTest::qWaitForWindowExposed(about);
            // The offscreen platform hands a pointer move to the first window under
            // it, here the main window behind this one: the moves go to the lines.
            for (const char *name : {"Label1", "Label4", "lblDisclaimer"}) {
                QWidget *line = about->findChild<QWidget *>(QString::fromUtf8(name));
                const QPoint centre = line->rect().center();
                QMouseEvent move(QEvent::MouseMove,
                                 centre,
                                 line->mapToGlobal(centre),
                                 Qt::NoButton,
                                 Qt::NoButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(line, &move);
            }
            typeText(about, QStringLiteral("гриб dbkrf фух"));
            if (about->isVisible()) { // never leave a modal window behind
                ran = false;
                about->reject();
            }
        });
        h.action("mAbout")->trigger();
        QVERIFY(ran);
        for (const char *name : {"MLoc", "MTray", "mnuEdit", "MInv"})
            QVERIFY2(h.child<QMenu>(name)->menuAction()->isVisible(), name);
        for (const char *name : {"mMirror", "mAnagram"})
            QVERIFY2(h.action(name)->isVisible(), name);
        QVERIFY(h.child<QPushButton>("Command1")->isVisible());
        // The greeting counted this start of the program.
        QCOMPARE(h.dialogs.asked.size(), 1);
        QVERIFY(h.dialogs.asked.constFirst().text.contains(
            QStringLiteral("вы запускаете в %1 раз.").arg(w.settings().parNum)));
    }
};

QTEST_MAIN(TestFrmAbout)
#include "test_frmabout.moc"
