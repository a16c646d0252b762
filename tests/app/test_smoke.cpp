// The built program, copied into a fresh folder and started for real: it comes
// up, writes its settings file beside itself and counts its starts.
#include "core/Cp1251.h"
#include "core/TextFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSmoke : public QObject
{
    Q_OBJECT

    static QByteArray settingsOf(const QString &program)
    {
        const QString ini = QFileInfo(program).dir().filePath(QStringLiteral("tarvel.ini"));
        return readWholeFile(ini).value_or(QByteArray());
    }

    // Starts the program, waits until its settings file starts with `counterLine`,
    // sees it still running a moment later (start-up done, window up), and stops it.
    static void startAndStop(const QString &program, const QByteArray &counterLine)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(program, {});
        QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(settingsOf(program).startsWith(counterLine), 20000);
        QVERIFY(!process.waitForFinished(1000));
        QCOMPARE(process.state(), QProcess::Running);
        process.kill();
        process.waitForFinished(5000);
    }

private Q_SLOTS:
    void comesUpAndCountsItsStarts()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("tarvel"));
        QVERIFY(QFile::copy(QStringLiteral(TARVEL_BINARY), program));

        startAndStop(program, "[num]=1\r\n");
        if (QTest::currentTestFailed())
            return;
        const QString first = Cp1251::decode(settingsOf(program));
        QVERIFY(
            first.startsWith(QStringLiteral("[num]=1\r\n[-(WA)-]\r\n[WA font]=Courier New\r\n")));
        QVERIFY(first.endsWith(QStringLiteral("[-(Files)-]\r\n")
                               + QStringLiteral("[пусто]\r\n").repeated(9)
                               + QStringLiteral("[пусто]")));

        startAndStop(program, "[num]=2\r\n");
        QCOMPARE(Cp1251::decode(settingsOf(program)).mid(9), first.mid(9));
    }
};

QTEST_GUILESS_MAIN(TestSmoke)
#include "test_smoke.moc"
