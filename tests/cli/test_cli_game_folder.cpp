// tarvel-cli on game folders, run as a real process: the manifest beside a
// quest sets the encoding it is read in and the player rules it starts in,
// flags on the command line win, a broken manifest is named and left out; and
// `package` builds the zip a web URQ player opens.
#include "CliRun.h"
#include "NestedRecord.h"
#include "RealQuests.h"
#include "ZipEntries.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace {

// Prints the player rules it runs by, and a `;` that only urqw keeps as text.
const QString kQuest = QStringLiteral(":старт\r\npln Привет, #urq_mode$; правила\r\nend\r\n");

QByteArray manifest(const char *modeName, const char *encodingName)
{
    const QString mode = QString::fromLatin1(modeName);
    const QString encoding = QString::fromLatin1(encodingName);
    QJsonObject object{{QStringLiteral("urqw_title"), QStringLiteral("Остров")},
                       {QStringLiteral("manifest_version"), 1}};
    if (!mode.isEmpty())
        object.insert(QStringLiteral("urq_mode"), mode);
    if (!encoding.isEmpty())
        object.insert(QStringLiteral("game_encoding"), encoding);
    return QJsonDocument(object).toJson();
}

class CliGameFolder : public CliQuestTest
{
protected:
    // A folder of its own holding the quest (and the manifest, when given).
    QString game(const QString &name,
                 const QByteArray &questBytes,
                 const std::optional<QByteArray> &manifestBytes)
    {
        QDir(dir.path()).mkpath(name);
        const QString folder = dir.filePath(name);
        const QString quest = folder + QStringLiteral("/game.qst");
        writeWholeFile(quest, questBytes);
        if (manifestBytes)
            writeWholeFile(folder + QStringLiteral("/manifest.json"), *manifestBytes);
        return quest;
    }
};

TEST_F(CliGameFolder, TheManifestSetsEncodingAndRulesAndFlagsWin)
{
    const QByteArray cp1251 = Cp1251::encode(kQuest);
    const QByteArray utf8 = kQuest.toUtf8();
    // The UTF-8 bytes read as Windows-1251, as a manifest saying so makes them.
    const QString misread = Cp1251::decode(QStringLiteral("Привет").toUtf8());
    struct Case
    {
        const char *name;
        QByteArray quest;
        std::optional<QByteArray> manifest;
        QStringList flags;
        QString text; // play's first line
        QString err;  // a piece of stderr; "" for none at all
    };
    const QList<Case> cases{
        {"plain", cp1251, std::nullopt, {}, QStringLiteral("TEXT Привет, dosurq"), {}},
        {"plain-utf8", utf8, std::nullopt, {}, QStringLiteral("TEXT Привет, dosurq"), {}},
        {"dosurq",
         cp1251,
         manifest("dosurq", "CP1251"),
         {},
         QStringLiteral("TEXT Привет, dosurq"),
         {}},
        {"ripurq",
         cp1251,
         manifest("ripurq", "CP1251"),
         {},
         QStringLiteral("TEXT Привет, ripurq"),
         {}},
        {"urqw",
         utf8,
         manifest("urqw", "UTF-8"),
         {},
         QStringLiteral("TEXT Привет, urqw; правила"),
         {}},
        {"akurq", cp1251, manifest("akurq", ""), {}, QStringLiteral("TEXT Привет, akurq"), {}},
        // The manifest's encoding, not the one the bytes show.
        {"cp1251-named",
         utf8,
         manifest("", "CP1251"),
         {},
         QStringLiteral("TEXT ") + misread + QStringLiteral(", dosurq"),
         {}},
        {"flags-win",
         utf8,
         manifest("urqw", "CP1251"),
         {QStringLiteral("--mode=ripurq"), QStringLiteral("--encoding"), QStringLiteral("utf8")},
         QStringLiteral("TEXT Привет, ripurq"),
         {}},
        {"auto-wins",
         utf8,
         manifest("", "CP1251"),
         {QStringLiteral("--encoding=auto")},
         QStringLiteral("TEXT Привет, dosurq"),
         {}},
        {"not-json",
         cp1251,
         QByteArray("{\"urq_mode\": \"urqw\","),
         {},
         QStringLiteral("TEXT Привет, dosurq"),
         QStringLiteral("manifest.json в папке")},
        {"unknown-mode",
         cp1251,
         manifest("qsp", "CP1251"),
         {},
         QStringLiteral("TEXT Привет, dosurq"),
         QStringLiteral("неизвестный urq_mode \"qsp\"")},
        {"unknown-encoding",
         cp1251,
         manifest("urqw", "KOI8-R"),
         {},
         QStringLiteral("TEXT Привет, dosurq"),
         QStringLiteral("неизвестная кодировка game_encoding \"KOI8-R\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString quest = game(QString::fromLatin1(c.name), c.quest, c.manifest);
        const QByteArray manifestBefore
            = readWholeFile(QFileInfo(quest).dir().filePath(QStringLiteral("manifest.json")))
                  .value_or(QByteArray());
        const CliRun played = runCli(QStringList{QStringLiteral("play"), quest} + c.flags);
        EXPECT_EQ(played.exitCode, 0) << played.err.toStdString();
        EXPECT_EQ(lines(played.out).value(0), c.text);
        const QString err = QString::fromUtf8(played.err);
        if (c.err.isEmpty()) {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        } else {
            // One line naming the file, what is wrong and that it was left out.
            EXPECT_EQ(lines(played.err).size(), 1) << err.toStdString();
            EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("он не учтён"))) << err.toStdString();
        }

        // Every command reads the quest the same way, and none touches the manifest.
        const CliRun labels = runCli(QStringList{QStringLiteral("labels"), quest} + c.flags);
        EXPECT_EQ(labels.exitCode, 0);
        EXPECT_EQ(QString::fromUtf8(labels.err)
                      .replace(QLatin1String("cli labels:"), QLatin1String("cli play:")),
                  err);
        EXPECT_EQ(lines(labels.out).value(0).startsWith(QStringLiteral(":старт")),
                  !c.text.contains(misread));
        const CliRun info = runCli(
            QStringList{
                QStringLiteral("info"), quest, QStringLiteral("--format"), QStringLiteral("json")}
            + c.flags);
        EXPECT_EQ(info.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(info.out).object();
        EXPECT_TRUE(c.text.contains(json.value(QStringLiteral("urq_mode")).toString()))
            << info.out.toStdString();
        EXPECT_EQ(json.value(QStringLiteral("problems")).toArray().size(), c.err.isEmpty() ? 0 : 1);
        const QByteArray manifestAfter
            = readWholeFile(QFileInfo(quest).dir().filePath(QStringLiteral("manifest.json")))
                  .value_or(QByteArray());
        EXPECT_EQ(manifestAfter, manifestBefore);
    }
}

TEST_F(CliGameFolder, CheckReadsByTheRulesOfTheManifest)
{
    // urqw keeps "; к концу" as part of the target, which names no label.
    const QByteArray bytes
        = Cp1251::encode(QStringLiteral(":старт\r\ngoto конец ; к концу\r\n:конец\r\nend\r\n"));
    const QString plain = game(QStringLiteral("plain"), bytes, std::nullopt);
    const QString urqw = game(QStringLiteral("urqw"), bytes, manifest("urqw", "CP1251"));
    EXPECT_EQ(runCli({QStringLiteral("check"), plain}).exitCode, 0);
    const CliRun checked = runCli({QStringLiteral("check"), urqw});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_TRUE(checked.out.contains(":2:")) << checked.out.toStdString();
    EXPECT_EQ(runCli({QStringLiteral("check"), QStringLiteral("--mode=dosurq"), urqw}).exitCode, 0);
}

TEST_F(CliGameFolder, InfoPrintsTheGamesProperties)
{
    const QString quest
        = game(QStringLiteral("island"), Cp1251::encode(kQuest), manifest("urqw", "CP1251"));
    const QString folder = QFileInfo(quest).absolutePath();
    writeWholeFile(folder + QStringLiteral("/IFID.iFiction"),
                   QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<ifindex version=\"1.0\" "
                              "xmlns=\"http://babel.ifarchive.org/protocol/iFiction/\"><story>"
                              "<identification><ifid>C42072FB1EF354A73E48CC6AC137255C</ifid>"
                              "<format>urqw</format></identification><bibliographic>"
                              "<title>Остров</title><author>Пётр Ш.</author>"
                              "<language>ru</language><firstpublished>2009</firstpublished>"
                              "<genre>приключения</genre><description>Остров.<br/>Море."
                              "</description></bibliographic></story></ifindex>"));

    const CliRun text = runCli({QStringLiteral("info"), quest});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList out = lines(text.out);
    for (const QString &line : {QStringLiteral("Название: Остров"),
                                QStringLiteral("Автор: Пётр Ш."),
                                QStringLiteral("Впервые опубликована: 2009"),
                                QStringLiteral("Жанр: приключения"),
                                QStringLiteral("Описание: Остров."),
                                QStringLiteral("  Море."),
                                QStringLiteral("IFID: C42072FB1EF354A73E48CC6AC137255C"),
                                QStringLiteral("Плеер: urqw"),
                                QStringLiteral("Кодировка: CP1251")})
        EXPECT_TRUE(out.contains(line)) << line.toStdString() << "\n" << text.out.toStdString();

    const CliRun json = runCli({QStringLiteral("info"), quest, QStringLiteral("--format=json")});
    const QJsonObject object = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(object.value(QStringLiteral("author")).toString(), QStringLiteral("Пётр Ш."));
    EXPECT_EQ(object.value(QStringLiteral("description")).toString(),
              QStringLiteral("Остров.\nМоре."));
    EXPECT_EQ(object.value(QStringLiteral("ifid")).toString(),
              QStringLiteral("C42072FB1EF354A73E48CC6AC137255C"));
    EXPECT_TRUE(object.value(QStringLiteral("published")).toBool());
}

TEST_F(CliGameFolder, PackageHoldsTheQuestItsFilesAndItsRecord)
{
    QDir root(dir.path());
    root.mkpath(QStringLiteral("game/Pics"));
    root.mkpath(QStringLiteral("game/music"));
    const QString folder = dir.filePath(QStringLiteral("game"));
    writeWholeFile(folder + QStringLiteral("/Pics/Room.PNG"), "room");
    writeWholeFile(folder + QStringLiteral("/door.jpg"), "door");
    writeWholeFile(folder + QStringLiteral("/music/Theme.MID"), "theme");
    writeWholeFile(folder + QStringLiteral("/unused.png"), "unused");
    writeWholeFile(dir.filePath(QStringLiteral("secret.png")), "secret");
    QFile::link(dir.filePath(QStringLiteral("secret.png")), folder + QStringLiteral("/link.png"));
    const QString quest = folder + QStringLiteral("/Остров.qst");
    writeWholeFile(quest,
                   Cp1251::encode(QStringLiteral(":старт\r\n"
                                                 "image pics\\room.png|Комната\r\n"
                                                 "pln <img src=\"DOOR.JPG\"> Дверь\r\n"
                                                 "music = \"Music/theme.mid\"\r\n"
                                                 "play boom.wav\r\n"
                                                 "image ../secret.png\r\n"
                                                 "image link.png\r\n"
                                                 "image pics/ROOM.png\r\n"
                                                 "end\r\n")));
    const QByteArray questBytes = *readWholeFile(quest);
    const QString zipPath = dir.filePath(QStringLiteral("Остров.zip"));
    // The record lies under the game's IFID: the quest's MD5.
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash(questBytes, QCryptographicHash::Md5).toHex().toUpper());
    const QString recordName = md5 + QStringLiteral(".iFiction");

    const CliRun run = runCli({QStringLiteral("package"), quest, QStringLiteral("-o"), zipPath});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList expected{QStringLiteral("Остров.qst"),
                               QStringLiteral("manifest.json"),
                               recordName,
                               QStringLiteral("Pics/Room.PNG"),
                               QStringLiteral("door.jpg"),
                               QStringLiteral("music/Theme.MID")};
    EXPECT_EQ(lines(run.out), expected);
    const QString err = QString::fromUtf8(run.err);
    EXPECT_TRUE(err.contains(QStringLiteral("строка 5: нет файла \"boom.wav\"")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("строка 6: файл \"../secret.png\" не взят")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("строка 7: файл \"link.png\" не взят")))
        << err.toStdString();

    const QMap<QString, QByteArray> zip = readZip(zipPath);
    QStringList names = zip.keys();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    names.sort();
    EXPECT_EQ(names, sortedExpected);
    EXPECT_EQ(zip.value(QStringLiteral("Остров.qst")), questBytes);
    EXPECT_EQ(zip.value(QStringLiteral("Pics/Room.PNG")), "room");
    EXPECT_EQ(zip.value(QStringLiteral("music/Theme.MID")), "theme");

    // The record is XML in the treaty's namespace; its IFID is the quest's MD5.
    QDomDocument record;
    ASSERT_TRUE(record.setContent(zip.value(recordName), true));
    const QString ns = QStringLiteral("http://babel.ifarchive.org/protocol/iFiction/");
    EXPECT_EQ(record.documentElement().namespaceURI(), ns);
    EXPECT_EQ(record.elementsByTagNameNS(ns, QStringLiteral("ifid")).item(0).toElement().text(),
              md5);
    EXPECT_EQ(record.elementsByTagNameNS(ns, QStringLiteral("format")).item(0).toElement().text(),
              QStringLiteral("urqw"));
    const QJsonObject manifestJson
        = QJsonDocument::fromJson(zip.value(QStringLiteral("manifest.json"))).object();
    EXPECT_EQ(manifestJson.value(QStringLiteral("urqw_game_ifid")).toString(), md5);
    EXPECT_EQ(manifestJson.value(QStringLiteral("game_encoding")).toString(),
              QStringLiteral("CP1251"));
    // Nothing was written into the game folder.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/manifest.json")));

    // Everything there: exit 0.
    writeWholeFile(quest,
                   Cp1251::encode(QStringLiteral(":старт\r\nimage pics/room.png\r\nend\r\n")));
    const CliRun clean
        = runCli({QStringLiteral("package"), quest, QStringLiteral("--output=") + zipPath});
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    EXPECT_EQ(readZip(zipPath).size(), 4);
}

TEST_F(CliGameFolder, PackageRefusesWhatWouldLoseData)
{
    const QString quest = game(QStringLiteral("g"), Cp1251::encode(kQuest), std::nullopt);
    const QByteArray before = *readWholeFile(quest);
    // The zip would take the quest's place.
    const CliRun over = runCli({QStringLiteral("package"), quest, QStringLiteral("-o"), quest});
    EXPECT_EQ(over.exitCode, 2);
    EXPECT_EQ(*readWholeFile(quest), before);
    EXPECT_FALSE(over.err.isEmpty());

    // A broken manifest is not packed as it stands.
    const QString broken = game(QStringLiteral("b"), Cp1251::encode(kQuest), QByteArray("[1,2]"));
    const QString zip = dir.filePath(QStringLiteral("b.zip"));
    const CliRun run = runCli({QStringLiteral("package"), broken, QStringLiteral("-o"), zip});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("manifest.json")));
    EXPECT_FALSE(QFileInfo::exists(zip));

    expectBadUsage({{QStringLiteral("package")},
                    {QStringLiteral("package"), quest, QStringLiteral("-o")},
                    {QStringLiteral("package"), quest, QStringLiteral("--mode=nope")}});
}

TEST_F(CliGameFolder, AManifestOrRecordLinkedFromOutsideIsRefusedByInfoAndPackage)
{
    QDir(dir.path()).mkpath(QStringLiteral("secret"));
    const QString secretManifest = dir.filePath(QStringLiteral("secret/manifest.json"));
    const QString secretRecord = dir.filePath(QStringLiteral("secret/IFID.iFiction"));
    writeWholeFile(secretManifest, manifest("urqw", "UTF-8").replace("Остров", "Секрет"));
    writeWholeFile(secretRecord,
                   QByteArray("<ifindex version=\"1.0\" "
                              "xmlns=\"http://babel.ifarchive.org/protocol/iFiction/\"><story>"
                              "<bibliographic><author>Секрет</author></bibliographic>"
                              "</story></ifindex>"));
    struct Case
    {
        const char *linked; // the file of the game that is a link out
        QString target;
    };
    for (const Case &c :
         {Case{"manifest.json", secretManifest}, Case{"IFID.iFiction", secretRecord}}) {
        const QString name = QString::fromLatin1(c.linked);
        SCOPED_TRACE(c.linked);
        const QString quest = game(name, Cp1251::encode(kQuest), std::nullopt);
        const QString folder = QFileInfo(quest).absolutePath();
        ASSERT_TRUE(QFile::link(c.target, folder + u'/' + name));
        const QString refused = QStringLiteral("%1 в папке \"%2\" не читается: ссылка ведёт за "
                                               "папку квеста")
                                    .arg(name, folder);

        const CliRun info = runCli({QStringLiteral("info"), quest});
        EXPECT_EQ(info.exitCode, 0);
        EXPECT_EQ(QString::fromUtf8(info.err),
                  QStringLiteral("tarvel-cli info: ") + refused
                      + QStringLiteral("; он не учтён\n"));
        EXPECT_FALSE(QString::fromUtf8(info.out).contains(QStringLiteral("Секрет")))
            << info.out.toStdString();
        EXPECT_TRUE(lines(info.out).contains(QStringLiteral("Плеер: dosurq")))
            << info.out.toStdString();
        const CliRun json
            = runCli({QStringLiteral("info"), quest, QStringLiteral("--format=json")});
        const QJsonObject object = QJsonDocument::fromJson(json.out).object();
        EXPECT_EQ(object.value(QStringLiteral("problems")).toArray().size(), 1);
        EXPECT_EQ(object.value(QStringLiteral("author")).toString(), QString());

        const QString zip = dir.filePath(name + QStringLiteral(".zip"));
        const CliRun package
            = runCli({QStringLiteral("package"), quest, QStringLiteral("-o"), zip});
        EXPECT_EQ(package.exitCode, 2);
        EXPECT_EQ(QString::fromUtf8(package.err),
                  QStringLiteral("tarvel-cli package: ") + refused
                      + QStringLiteral("; исправьте его\n"));
        EXPECT_FALSE(QFileInfo::exists(zip));
    }

    // A link that stays inside the folder is the game's own file.
    const QString quest = game(QStringLiteral("inside"), Cp1251::encode(kQuest), std::nullopt);
    const QString folder = QFileInfo(quest).absolutePath();
    writeWholeFile(folder + QStringLiteral("/real.json"), manifest("urqw", "CP1251"));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("real.json"), folder + QStringLiteral("/manifest.json")));
    const QString zip = dir.filePath(QStringLiteral("inside.zip"));
    const CliRun package = runCli({QStringLiteral("package"), quest, QStringLiteral("-o"), zip});
    EXPECT_EQ(package.exitCode, 0) << package.err.toStdString();
    // What real.json holds, with the game's IFID added (it names none).
    QJsonObject packed
        = QJsonDocument::fromJson(readZip(zip).value(QStringLiteral("manifest.json"))).object();
    EXPECT_EQ(
        packed.take(QStringLiteral("urqw_game_ifid")).toString(),
        QString::fromLatin1(QCryptographicHash::hash(*readWholeFile(quest), QCryptographicHash::Md5)
                                .toHex()
                                .toUpper()));
    packed.remove(QStringLiteral("urqw_game_lang"));
    EXPECT_EQ(packed, QJsonDocument::fromJson(manifest("urqw", "CP1251")).object());
}

TEST_F(CliGameFolder, InfoRefusesARecordNestedTooDeepAtOnce)
{
    const QString quest = game(QStringLiteral("deep"), Cp1251::encode(kQuest), std::nullopt);
    const QString folder = QFileInfo(quest).absolutePath();
    writeWholeFile(folder + QStringLiteral("/IFID.iFiction"), nestedRecord(100000));

    const CliRun info = runCli({QStringLiteral("info"), quest});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(info.err),
              QStringLiteral("tarvel-cli info: IFID.iFiction в папке \"%1\" не читается: элементы "
                             "вложены глубже 64 уровней (строка 1); он не учтён\n")
                  .arg(folder));
    EXPECT_TRUE(lines(info.out).contains(QStringLiteral("Название: game")))
        << info.out.toStdString();
}

TEST_F(CliGameFolder, PackageNamesAPipeAndAFileTooLarge)
{
    const QString quest = game(QStringLiteral("odd"),
                               Cp1251::encode(QStringLiteral(":старт\r\nplay sound.wav\r\n"
                                                             "music = \"big.ogg\"\r\n"
                                                             "image pic.png\r\nend\r\n")),
                               std::nullopt);
    const QString folder = QFileInfo(quest).absolutePath();
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + QStringLiteral("/sound.wav")).constData(), 0600),
              0);
    // 5 GB that take no room on the disk.
    writeWholeFile(folder + QStringLiteral("/big.ogg"), "x");
    ASSERT_TRUE(QFile::resize(folder + QStringLiteral("/big.ogg"), qint64(5) << 30));
    writeWholeFile(folder + QStringLiteral("/pic.png"), "pic");

    const QString zip = dir.filePath(QStringLiteral("odd.zip"));
    const CliRun run = runCli({QStringLiteral("package"), quest, QStringLiteral("-o"), zip});
    EXPECT_EQ(run.exitCode, 1);
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash(*readWholeFile(quest), QCryptographicHash::Md5).toHex().toUpper());
    EXPECT_EQ(lines(run.out),
              (QStringList{QStringLiteral("game.qst"),
                           QStringLiteral("manifest.json"),
                           md5 + QStringLiteral(".iFiction"),
                           QStringLiteral("pic.png")}));
    const QStringList err = lines(run.err).filter(quest);
    EXPECT_EQ(err,
              (QStringList{QStringLiteral("tarvel-cli package: %1: строка 2: файл \"sound.wav\" не "
                                          "взят: не обычный файл")
                               .arg(quest),
                           QStringLiteral("tarvel-cli package: %1: файл \"big.ogg\" не взят: "
                                          "слишком велик (больше 512 МБ)")
                               .arg(quest)}))
        << run.err.toStdString();
    EXPECT_EQ(readZip(zip).value(QStringLiteral("pic.png")), "pic");
}

TEST_F(CliGameFolder, RealQuestsPackWithTheFilesTheyNameListedAsMissing)
{
    TARVEL_GTEST_NEEDS_SHARED(realQuestsMissing());
    for (const QString &name : realQuestFiles()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = *readWholeFile(realQuestPath(name));
        const QString quest = game(QFileInfo(name).completeBaseName(), bytes, std::nullopt);
        const QString zipPath = dir.filePath(name + QStringLiteral(".zip"));
        const CliRun run
            = runCli({QStringLiteral("package"), quest, QStringLiteral("-o"), zipPath});
        // Their pictures and sounds are not shipped with them: each is named.
        const QString err = QString::fromUtf8(run.err);
        EXPECT_EQ(run.exitCode, err.contains(QStringLiteral(": нет файла")) ? 1 : 0)
            << err.toStdString();
        const QMap<QString, QByteArray> zip = readZip(zipPath);
        EXPECT_EQ(zip.size(), 3);
        EXPECT_EQ(zip.value(QStringLiteral("game.qst")), bytes);
        EXPECT_EQ(QJsonDocument::fromJson(zip.value(QStringLiteral("manifest.json")))
                      .object()
                      .value(QStringLiteral("urqw_game_ifid"))
                      .toString(),
                  QString::fromLatin1(
                      QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper()));
        if (name == QLatin1String("fairy_mound.qst")) {
            EXPECT_TRUE(err.contains(QStringLiteral("нет файла \"1.mid\""))) << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("нет файла \"3.gif\""))) << err.toStdString();
        }
    }
}

} // namespace
