// Packages as the web URQ player loads them, checked by a reader of the test's
// own: metadata set through `tarvel-cli info --set`, the game packed, the zip
// read back and each of the player's rules checked on the JSON and the XML
// parsed here (manifest_version, game_encoding, urq_mode, the IFID's form,
// the record's file name, format, title and author, the quest files and their
// order); then `info` on the unpacked folder prints what was set. And the
// manifests the player refuses, one per rule, each refused with its message.
#include "CliRun.h"
#include "RealQuests.h"
#include "ZipEntries.h"
#include "core/TextEncoding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kNs = QStringLiteral("http://babel.ifarchive.org/protocol/iFiction/");

// The fields of an iFiction record, read with the streaming reader: the text
// of each element of the treaty's namespace by its name.
QMap<QString, QString> recordFields(const QByteArray &xml, QString *error)
{
    QMap<QString, QString> fields;
    QXmlStreamReader reader(xml);
    bool rootSeen = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!rootSeen) {
            rootSeen = true;
            if (reader.name() != QLatin1String("ifindex") || reader.namespaceUri() != kNs) {
                *error = QStringLiteral("the root is not ifindex in the treaty's namespace");
                return {};
            }
        }
        if (reader.namespaceUri() != kNs)
            continue;
        const QString name = reader.name().toString();
        if (name == QLatin1String("ifid") || name == QLatin1String("format")
            || name == QLatin1String("title") || name == QLatin1String("author")
            || name == QLatin1String("language"))
            fields.insert(name, reader.readElementText().trimmed());
    }
    if (reader.hasError())
        *error = reader.errorString();
    return fields;
}

// The order the web player joins quest files in: "_" names first, then by
// name (UTF-16 code units, as JavaScript sorts strings).
QStringList playerOrder(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        if (a.startsWith(u'_') != b.startsWith(u'_'))
            return a.startsWith(u'_');
        return a < b;
    });
    return names;
}

struct File
{
    QString name;
    QByteArray bytes;
};

struct Game
{
    std::string label;
    QList<File> files; // as written; `order` is the player's
    QStringList order;
    QString mode;     // urq_mode set
    QString encoding; // game_encoding set
    bool several = false;
    bool real = false; // a shared quest: the pictures it names are not shipped
};

QByteArray encoded(const QString &text, const QString &encoding)
{
    return encoding == QLatin1String("UTF-8") ? text.toUtf8() : Cp1251::encode(text);
}

QList<Game> writtenGames()
{
    QList<Game> games;
    const QStringList modes{QStringLiteral("dosurq"),
                            QStringLiteral("ripurq"),
                            QStringLiteral("urqw"),
                            QStringLiteral("akurq")};
    for (qsizetype i = 0; i < modes.size(); ++i) {
        const QString encoding = i % 2 ? QStringLiteral("UTF-8") : QStringLiteral("CP1251");
        const QString name = QStringLiteral("%1.qst").arg(modes[i]);
        games.append(
            {modes[i].toStdString(),
             {{name, encoded(QStringLiteral(":старт\r\npln Ход %1\r\nend\r\n").arg(i), encoding)}},
             {name},
             modes[i],
             encoding});
    }
    const QString spaced = QStringLiteral("мой квест.qst");
    games.append(
        {"space",
         {{spaced, encoded(QStringLiteral(":старт\r\npln Пробел\r\nend\r\n"), u"UTF-8"_s)}},
         {spaced},
         QStringLiteral("urqw"),
         QStringLiteral("UTF-8")});
    const QString upper = QStringLiteral("GAME.QST");
    games.append(
        {"upper",
         {{upper, encoded(QStringLiteral(":старт\r\npln Заглавные\r\nend\r\n"), u"CP1251"_s)}},
         {upper},
         QStringLiteral("dosurq"),
         QStringLiteral("CP1251")});
    // A disclaimer first, as the player puts it.
    games.append(
        {"two files",
         {{QStringLiteral("main.qst"),
           encoded(QStringLiteral(":main\r\npln Игра\r\nend\r\n"), u"UTF-8"_s)},
          {QStringLiteral("_disclaimer.qst"),
           encoded(QStringLiteral(":start\r\npln Все совпадения случайны\r\ngoto main\r\n"),
                   u"UTF-8"_s)}},
         {QStringLiteral("_disclaimer.qst"), QStringLiteral("main.qst")},
         QStringLiteral("urqw"),
         QStringLiteral("UTF-8"),
         true});
    // Nine files: "_" ones first, capitals before small letters.
    Game nine{"nine files", {}, {}, QStringLiteral("ripurq"), QStringLiteral("CP1251"), true};
    const QStringList names{QStringLiteral("room b.qst"),
                            QStringLiteral("_vars.qst"),
                            QStringLiteral("End.QST"),
                            QStringLiteral("_common.qst"),
                            QStringLiteral("room a.qst"),
                            QStringLiteral("hall.qst"),
                            QStringLiteral("Attic.qst"),
                            QStringLiteral("cellar.qst"),
                            QStringLiteral("yard.qst")};
    for (const QString &name : names)
        nine.files.append({name,
                           encoded(QStringLiteral(":%1\r\npln Здесь %1\r\nend\r\n")
                                       .arg(QFileInfo(name).completeBaseName().remove(u' ')),
                                   nine.encoding)});
    nine.order = QStringList{QStringLiteral("_common.qst"),
                             QStringLiteral("_vars.qst"),
                             QStringLiteral("Attic.qst"),
                             QStringLiteral("End.QST"),
                             QStringLiteral("cellar.qst"),
                             QStringLiteral("hall.qst"),
                             QStringLiteral("room a.qst"),
                             QStringLiteral("room b.qst"),
                             QStringLiteral("yard.qst")};
    games.append(nine);
    if (realQuestsMissing().isEmpty()) {
        for (const QString &name : realQuestFiles()) {
            const QByteArray bytes = *readWholeFile(realQuestPath(name));
            const bool utf8 = TextEncoding::detect(bytes).kind() != TextEncoding::Cp1251;
            Game real{name.toStdString(),
                      {{name, bytes}},
                      {name},
                      QStringLiteral("dosurq"),
                      utf8 ? QStringLiteral("UTF-8") : QStringLiteral("CP1251")};
            real.real = true;
            games.append(real);
        }
    }
    return games;
}

class PublishChecks : public CliQuestTest
{
};

TEST_F(PublishChecks, EveryGameKeepsThePlayersRulesThroughPackageAndBack)
{
    // The shared quests join the written ones when they are there.
    const QRegularExpression ifidForm(QStringLiteral("^[A-Z0-9-]{8,63}$"));
    int number = 0;
    for (const Game &game : writtenGames()) {
        SCOPED_TRACE(game.label);
        const QString folder = dir.filePath(QStringLiteral("game%1").arg(++number));
        QDir().mkpath(folder);
        for (const File &file : game.files)
            ASSERT_TRUE(writeWholeFile(QDir(folder).filePath(file.name), file.bytes));
        EXPECT_EQ(playerOrder(game.order), game.order);

        // The metadata from the command line; a game of several files by its folder.
        const QString title = QStringLiteral("Игра «%1»").arg(QString::fromStdString(game.label));
        const QString author = QStringLiteral("Автор %1").arg(number);
        const QString target = game.several ? folder : QDir(folder).filePath(game.files[0].name);
        QStringList info{QStringLiteral("info"), target};
        if (game.several)
            info << QStringLiteral("--game");
        info << QStringLiteral("--set") << QStringLiteral("title=") + title
             << QStringLiteral("--set") << QStringLiteral("author=") + author
             << QStringLiteral("--set") << QStringLiteral("language=ru") << QStringLiteral("--set")
             << QStringLiteral("mode=") + game.mode << QStringLiteral("--set")
             << QStringLiteral("encoding=") + game.encoding;
        const CliRun set = runCli(info);
        ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();

        const QString zipPath = dir.filePath(QStringLiteral("game%1.zip").arg(number));
        const CliRun pack
            = runCli({QStringLiteral("package"), target, QStringLiteral("-o"), zipPath});
        const QString err = QString::fromUtf8(pack.err);
        EXPECT_EQ(pack.exitCode, game.real && err.contains(QStringLiteral(": нет файла")) ? 1 : 0)
            << err.toStdString();
        const QList<QPair<QString, QByteArray>> entries = readZipEntries(zipPath);
        ASSERT_FALSE(entries.isEmpty()) << err.toStdString();
        QMap<QString, QByteArray> zip;
        QStringList quests;
        for (const auto &[name, bytes] : entries) {
            zip.insert(name, bytes);
            if (name.endsWith(QLatin1String(".qst"), Qt::CaseInsensitive))
                quests.append(name);
        }

        // manifest.json at the root, each field as the player demands it.
        ASSERT_TRUE(zip.contains(QStringLiteral("manifest.json")));
        QJsonParseError jsonError{};
        const QJsonDocument json
            = QJsonDocument::fromJson(zip.value(QStringLiteral("manifest.json")), &jsonError);
        ASSERT_EQ(jsonError.error, QJsonParseError::NoError);
        const QJsonObject manifest = json.object();
        const QJsonValue version = manifest.value(QStringLiteral("manifest_version"));
        EXPECT_TRUE(version.isDouble() && version.toDouble() == 1);
        EXPECT_EQ(manifest.value(QStringLiteral("game_encoding")), QJsonValue(game.encoding));
        EXPECT_EQ(manifest.value(QStringLiteral("urq_mode")), QJsonValue(game.mode));
        EXPECT_EQ(manifest.value(QStringLiteral("urqw_title")).toString(), title);
        const QString ifid = manifest.value(QStringLiteral("urqw_game_ifid")).toString();
        EXPECT_TRUE(ifidForm.match(ifid).hasMatch()) << ifid.toStdString();

        // The record under the IFID, with the same IFID, urqw, the title and the author.
        const QString recordName = ifid + QStringLiteral(".iFiction");
        ASSERT_TRUE(zip.contains(recordName)) << QStringList(zip.keys()).join(u' ').toStdString();
        EXPECT_EQ(zip.keys().filter(QStringLiteral(".iFiction")).size(), 1);
        QString xmlError;
        const QMap<QString, QString> record = recordFields(zip.value(recordName), &xmlError);
        EXPECT_TRUE(xmlError.isEmpty()) << xmlError.toStdString();
        EXPECT_EQ(record.value(QStringLiteral("ifid")), ifid);
        EXPECT_EQ(record.value(QStringLiteral("format")), QStringLiteral("urqw"));
        EXPECT_EQ(record.value(QStringLiteral("title")), title);
        EXPECT_EQ(record.value(QStringLiteral("author")), author);

        // Every quest file, in the player's order, byte for byte.
        EXPECT_EQ(quests, game.order);
        for (const File &file : game.files)
            EXPECT_EQ(zip.value(file.name), file.bytes) << file.name.toStdString();

        // Unpacked into a folder of its own, the game tells what was set.
        const QString unpacked = dir.filePath(QStringLiteral("unpacked%1").arg(number));
        QDir().mkpath(unpacked);
        for (const auto &[name, bytes] : entries) {
            QDir(unpacked).mkpath(QFileInfo(name).path());
            writeWholeFile(QDir(unpacked).filePath(name), bytes);
        }
        const CliRun back
            = runCli({QStringLiteral("info"), unpacked, QStringLiteral("--format=json")});
        ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
        const QJsonObject shown = QJsonDocument::fromJson(back.out).object();
        EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), title);
        EXPECT_EQ(shown.value(QStringLiteral("author")).toString(), author);
        EXPECT_EQ(shown.value(QStringLiteral("language")).toString(), QStringLiteral("ru"));
        EXPECT_EQ(shown.value(QStringLiteral("urq_mode")).toString(), game.mode);
        EXPECT_EQ(shown.value(QStringLiteral("game_encoding")).toString(), game.encoding);
        EXPECT_EQ(shown.value(QStringLiteral("ifid")).toString(), ifid);
        EXPECT_EQ(shown.value(QStringLiteral("record")).toString(), recordName);
        EXPECT_TRUE(shown.value(QStringLiteral("refusals")).toArray().isEmpty())
            << back.out.toStdString();
        QStringList files;
        for (const QJsonValue &name : shown.value(QStringLiteral("game_files")).toArray())
            files.append(name.toString());
        EXPECT_EQ(files, game.several ? game.order : QStringList());
    }
}

TEST_F(PublishChecks, AnAuthorIsAlwaysWrittenAnonymousWhenNoneIsGiven)
{
    const QString path = quest(QStringLiteral("q.qst"), QStringLiteral(":a\r\nend\r\n"));
    const CliRun set = runCli({QStringLiteral("info"),
                               path,
                               QStringLiteral("--set"),
                               QStringLiteral("title=Без автора")});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(set.err).contains(QStringLiteral("\"Anonymous\"")))
        << set.err.toStdString();
    EXPECT_TRUE(lines(set.out).contains(QStringLiteral("Автор: Anonymous")));
    const QStringList records = QDir(dir.path()).entryList({QStringLiteral("*.iFiction")});
    ASSERT_EQ(records.size(), 1);
    QString error;
    EXPECT_EQ(recordFields(*readWholeFile(dir.filePath(records[0])), &error)
                  .value(QStringLiteral("author")),
              QStringLiteral("Anonymous"));

    // A field the dialog does not edit, or a bad value, is bad usage.
    expectBadUsage(
        {{QStringLiteral("info"), path, QStringLiteral("--set"), QStringLiteral("ifid=X")},
         {QStringLiteral("info"), path, QStringLiteral("--set"), QStringLiteral("mode=qsp")},
         {QStringLiteral("info"), path, QStringLiteral("--set"), QStringLiteral("encoding=koi8-r")},
         {QStringLiteral("info"),
          path,
          QStringLiteral("--set"),
          QStringLiteral("firstpublished=May")},
         {QStringLiteral("info"), path, QStringLiteral("--set")}});
}

TEST_F(PublishChecks, WhatThePlayerRefusesIsRefusedEachWithItsMessageAndFixed)
{
    const QByteArray questBytes = Cp1251::encode(QStringLiteral(":старт\r\npln Привет\r\nend\r\n"));
    const QString ifid = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    const auto record = [](const QString &id, const QString &format, const QString &author) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<ifindex version=\"1.0\" xmlns=\"%1\"><story><identification>"
                              "<ifid>%2</ifid><format>%3</format></identification>"
                              "<bibliographic><title>Остров</title>%4</bibliographic></story>"
                              "</ifindex>\n")
            .arg(kNs,
                 id,
                 format,
                 author.isEmpty() ? QString() : QStringLiteral("<author>%1</author>").arg(author))
            .toUtf8();
    };
    const auto manifest = [&](const QString &fields) {
        return QStringLiteral("{\"urqw_title\": \"Остров\", \"urqw_game_ifid\": \"%1\", %2}")
            .arg(ifid, fields)
            .toUtf8();
    };
    const QString good = QStringLiteral(
        "\"manifest_version\": 1, \"game_encoding\": \"CP1251\", \"urq_mode\": \"urqw\"");
    struct Case
    {
        const char *label;
        QByteArray manifest;
        QByteArray record; // written as <IFID>.iFiction; empty for none
        QString message;   // what stderr names
    };
    const QList<Case> cases{
        {"mode in capitals",
         manifest(QStringLiteral(
             "\"manifest_version\": 1, \"game_encoding\": \"CP1251\", \"urq_mode\": \"URQW\"")),
         {},
         QStringLiteral("urq_mode \"URQW\", а веб-плеер принимает только одно из")},
        {"encoding in small letters",
         manifest(QStringLiteral(
             "\"manifest_version\": 1, \"game_encoding\": \"utf-8\", \"urq_mode\": \"urqw\"")),
         {},
         QStringLiteral("game_encoding \"utf-8\", а веб-плеер принимает только")},
        {"version as a string",
         manifest(QStringLiteral(
             "\"manifest_version\": \"1\", \"game_encoding\": \"CP1251\", \"urq_mode\": \"urqw\"")),
         {},
         QStringLiteral("manifest_version \"1\", а веб-плеер принимает только число 1")},
        {"version 2",
         manifest(QStringLiteral(
             "\"manifest_version\": 2, \"game_encoding\": \"CP1251\", \"urq_mode\": \"urqw\"")),
         {},
         QStringLiteral("manifest_version 2, а веб-плеер принимает только число 1")},
        {"IFID in small letters",
         QStringLiteral("{\"urqw_game_ifid\": \"abc-def-12\", %1}").arg(good).toUtf8(),
         {},
         QStringLiteral("IFID \"abc-def-12\" в manifest.json не того вида")},
        {"IFID too short",
         QStringLiteral("{\"urqw_game_ifid\": \"ABC\", %1}").arg(good).toUtf8(),
         {},
         QStringLiteral("IFID \"ABC\" в manifest.json не того вида")},
        {"IFIDs differ",
         manifest(good),
         record(QStringLiteral("FEDCBA9876543210FEDCBA9876543210"),
                QStringLiteral("urqw"),
                QStringLiteral("Пётр")),
         QStringLiteral("не тот, что в manifest.json")},
        {"record without author",
         manifest(good),
         record(ifid, QStringLiteral("urqw"), QString()),
         QStringLiteral("нет автора (author)")},
        {"record of another format",
         manifest(good),
         record(ifid, QStringLiteral("zcode"), QStringLiteral("Пётр")),
         QStringLiteral("формат \"zcode\", а веб-плеер ждёт \"urqw\"")},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = dir.filePath(QStringLiteral("refused%1").arg(++number));
        QDir().mkpath(folder);
        const QString questPath = folder + QStringLiteral("/game.qst");
        writeWholeFile(questPath, questBytes);
        writeWholeFile(folder + QStringLiteral("/manifest.json"), c.manifest);
        if (!c.record.isEmpty())
            writeWholeFile(folder + u'/' + ifid + QStringLiteral(".iFiction"), c.record);
        const QString zipPath = folder + QStringLiteral(".zip");

        // info names it; package refuses with it and offers the fix.
        const CliRun info = runCli({QStringLiteral("info"), questPath});
        EXPECT_EQ(info.exitCode, 0);
        EXPECT_TRUE(QString::fromUtf8(info.out).contains(c.message)) << info.out.toStdString();
        const CliRun refused
            = runCli({QStringLiteral("package"), questPath, QStringLiteral("-o"), zipPath});
        EXPECT_EQ(refused.exitCode, 2);
        const QString err = QString::fromUtf8(refused.err);
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("--fix"))) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(zipPath));
        EXPECT_EQ(*readWholeFile(folder + QStringLiteral("/manifest.json")), c.manifest);

        // --fix writes what the player takes, and the package holds it.
        const CliRun fixed = runCli({QStringLiteral("package"),
                                     questPath,
                                     QStringLiteral("-o"),
                                     zipPath,
                                     QStringLiteral("--fix")});
        EXPECT_EQ(fixed.exitCode, 0) << fixed.err.toStdString();
        const QMap<QString, QByteArray> zip = readZip(zipPath);
        const QJsonObject written
            = QJsonDocument::fromJson(zip.value(QStringLiteral("manifest.json"))).object();
        EXPECT_EQ(written.value(QStringLiteral("manifest_version")), QJsonValue(1));
        // The encoding the manifest named, spelt as the player spells it.
        EXPECT_EQ(written.value(QStringLiteral("game_encoding")),
                  QJsonValue(c.manifest.contains("utf-8") ? QStringLiteral("UTF-8")
                                                          : QStringLiteral("CP1251")));
        EXPECT_EQ(written.value(QStringLiteral("urq_mode")), QJsonValue(QStringLiteral("urqw")));
        const QString writtenIfid = written.value(QStringLiteral("urqw_game_ifid")).toString();
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[A-Z0-9-]{8,63}$")).match(writtenIfid).hasMatch())
            << writtenIfid.toStdString();
        QString error;
        const QMap<QString, QString> fields
            = recordFields(zip.value(writtenIfid + QStringLiteral(".iFiction")), &error);
        EXPECT_EQ(fields.value(QStringLiteral("ifid")), writtenIfid);
        EXPECT_EQ(fields.value(QStringLiteral("format")), QStringLiteral("urqw"));
        EXPECT_FALSE(fields.value(QStringLiteral("author")).isEmpty());
        const CliRun again
            = runCli({QStringLiteral("info"), questPath, QStringLiteral("--format=json")});
        EXPECT_TRUE(QJsonDocument::fromJson(again.out)
                        .object()
                        .value(QStringLiteral("refusals"))
                        .toArray()
                        .isEmpty())
            << again.out.toStdString();
    }
}

TEST_F(PublishChecks, TheRecordOfAFolderIsReadAndPackedWholeUnderItsIfid)
{
    const QString ifid = QStringLiteral("529E98B0F00755B12833C13329E1C8EB");
    const auto record = [](const QString &id) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<ifindex version=\"1.0\" xmlns=\"%1\"><story><identification>"
                              "%2<format>urqw</format></identification><bibliographic>"
                              "<title>Остров</title><author>Пётр Ш.</author>"
                              "<series>Острова</series></bibliographic></story></ifindex>\n")
            .arg(kNs, id.isEmpty() ? QString() : QStringLiteral("<ifid>%1</ifid>").arg(id))
            .toUtf8();
    };
    struct Case
    {
        const char *label;
        QString manifestIfid; // "" for none
        QString recordFile;
        QString recordIfid; // "" for none
    };
    const QList<Case> cases{
        {"the catalog's own", ifid, ifid + QStringLiteral(".iFiction"), ifid},
        {"an older folder", ifid, QStringLiteral("IFID.iFiction"), ifid},
        {"no IFID in the manifest", {}, QStringLiteral("IFID.iFiction"), ifid},
        {"no IFID in the record", ifid, ifid + QStringLiteral(".iFiction"), {}},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = dir.filePath(QStringLiteral("record%1").arg(++number));
        QDir().mkpath(folder);
        const QString questPath = folder + QStringLiteral("/game.qst");
        writeWholeFile(questPath, "end");
        QJsonObject manifest{{QStringLiteral("manifest_version"), 1},
                             {QStringLiteral("game_encoding"), QStringLiteral("CP1251")},
                             {QStringLiteral("urq_mode"), QStringLiteral("dosurq")},
                             {QStringLiteral("urqw_title"), QStringLiteral("Остров")}};
        if (!c.manifestIfid.isEmpty())
            manifest.insert(QStringLiteral("urqw_game_ifid"), c.manifestIfid);
        writeWholeFile(folder + QStringLiteral("/manifest.json"), QJsonDocument(manifest).toJson());
        writeWholeFile(folder + u'/' + c.recordFile, record(c.recordIfid));

        const CliRun info = runCli({QStringLiteral("info"), questPath});
        EXPECT_TRUE(lines(info.out).contains(QStringLiteral("Автор: Пётр Ш.")))
            << info.out.toStdString();
        EXPECT_TRUE(lines(info.out).contains(QStringLiteral("IFID: ") + ifid))
            << info.out.toStdString();

        const QString zipPath = folder + QStringLiteral(".zip");
        const CliRun pack
            = runCli({QStringLiteral("package"), questPath, QStringLiteral("-o"), zipPath});
        EXPECT_EQ(pack.exitCode, 0) << pack.err.toStdString();
        const QMap<QString, QByteArray> zip = readZip(zipPath);
        EXPECT_EQ(zip.keys().filter(QStringLiteral(".iFiction")),
                  QStringList{ifid + QStringLiteral(".iFiction")});
        QString error;
        const QMap<QString, QString> fields
            = recordFields(zip.value(ifid + QStringLiteral(".iFiction")), &error);
        EXPECT_EQ(fields.value(QStringLiteral("ifid")), ifid);
        EXPECT_EQ(fields.value(QStringLiteral("author")), QStringLiteral("Пётр Ш."));
        // The record whole: what this program does not know is in it too.
        EXPECT_TRUE(zip.value(ifid + QStringLiteral(".iFiction")).contains("Острова"));
        EXPECT_EQ(QJsonDocument::fromJson(zip.value(QStringLiteral("manifest.json")))
                      .object()
                      .value(QStringLiteral("urqw_game_ifid"))
                      .toString(),
                  ifid);
    }
}

TEST_F(PublishChecks, AModeThePlayerDoesNotKnowStopsThePackage)
{
    QDir().mkpath(dir.filePath(QStringLiteral("qsp")));
    const QString questPath = dir.filePath(QStringLiteral("qsp/game.qst"));
    writeWholeFile(questPath, "end");
    writeWholeFile(dir.filePath(QStringLiteral("qsp/manifest.json")),
                   R"({"manifest_version": 1, "urq_mode": "qsp", "game_encoding": "CP1251"})");
    const CliRun run = runCli({QStringLiteral("package"),
                               questPath,
                               QStringLiteral("-o"),
                               dir.filePath(QStringLiteral("qsp.zip"))});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("неизвестный urq_mode \"qsp\"")))
        << run.err.toStdString();
}

} // namespace
