// The publishing logic on real files in a temporary folder: manifest.json and
// IFID.iFiction read and written back with what this program does not know
// kept, the IFID made once, and the files a quest names found inside its
// folder and nowhere else.
#include "NestedRecord.h"
#include "PrintQString.h"
#include "core/Cp1251.h"
#include "core/TextFile.h"
#include "publish/GameFiles.h"
#include "publish/GameFolder.h"
#include "publish/GameResources.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

TEST(GameManifest, ReadsWhatItKnowsAndNamesWhatIsWrong)
{
    using Status = GameManifest::Reading::Status;
    struct Case
    {
        const char *json;
        Status status;
        const char *mode;     // "" when none is read
        const char *encoding; // "" when none is read
        QString error;        // a piece of the message
    };
    const QList<Case> cases{
        {R"({"urq_mode": "urqw", "game_encoding": "UTF-8"})", Status::Read, "urqw", "UTF-8", {}},
        {R"({"urq_mode": "ripurq", "game_encoding": "cp1251"})",
         Status::Read,
         "ripurq",
         "Windows-1251",
         {}},
        {"\xEF\xBB\xBF{\"urq_mode\": \"akurq\"}", Status::Read, "akurq", "", {}},
        {R"({"urqw_title": "x"})", Status::Read, "", "", {}},
        {R"({"urq_mode": "Qsp"})",
         Status::Broken,
         "",
         "",
         QStringLiteral("неизвестный urq_mode \"Qsp\"")},
        {R"({"urq_mode": 3})", Status::Broken, "", "", QStringLiteral("неизвестный urq_mode 3")},
        {R"({"game_encoding": "KOI8-R"})",
         Status::Broken,
         "",
         "",
         QStringLiteral("game_encoding \"KOI8-R\"")},
        {R"({"urq_mode": "urqw",)", Status::Broken, "", "", QStringLiteral("не JSON")},
        {R"(["urqw"])", Status::Broken, "", "", QStringLiteral("объект JSON")},
        {"", Status::Broken, "", "", QStringLiteral("не JSON")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const GameManifest::Reading reading = GameManifest::parse(QByteArray(c.json));
        EXPECT_EQ(reading.status, c.status);
        EXPECT_TRUE(reading.error.contains(c.error)) << reading.error.toStdString();
        EXPECT_EQ(reading.error.isEmpty(), c.error.isEmpty());
        if (c.status != Status::Read)
            continue;
        const GameManifest &manifest = *reading.manifest;
        EXPECT_EQ(manifest.dialect() ? manifest.dialect()->name() : QString(),
                  QString::fromLatin1(c.mode));
        EXPECT_EQ(manifest.encoding() ? manifest.encoding()->name() : QString(),
                  QString::fromLatin1(c.encoding));
    }
}

TEST(GameFolder, WritesBothFilesKeepingWhatItDoesNotKnowAndTheFirstIfid)
{
    QTemporaryDir dir;
    const QString quest = dir.filePath(QStringLiteral("Остров.qst"));
    const QByteArray first = Cp1251::encode(QStringLiteral(":старт\r\npln Море\r\nend\r\n"));
    writeWholeFile(quest, first);
    writeWholeFile(dir.filePath(QStringLiteral("manifest.json")),
                   R"({"urqw_title": "Old", "urqw_cover": "cover.png", "manifest_version": 1})");
    writeWholeFile(
        dir.filePath(QStringLiteral("IFID.iFiction")),
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<ifindex version=\"1.0\" xmlns=\"http://babel.ifarchive.org/protocol/iFiction/\" "
            "xmlns:x=\"urn:example\">\n"
            "<story><identification><format>urqw</format></identification>"
            "<bibliographic><title>Old</title><series>Острова</series></bibliographic>"
            "<x:cover x:size=\"big\">c.png</x:cover>"
            "<colophon><generator>Hand</generator><originated>2009-01-02</originated></colophon>"
            "</story></ifindex>\n"));

    GameFolder game = GameFolder::ofQuest(quest);
    ASSERT_TRUE(game.problems().isEmpty()) << game.problems().join(u'\n').toStdString();
    GameInfo info = game.info();
    EXPECT_EQ(info.title, QStringLiteral("Old"));
    EXPECT_TRUE(info.ifid.isEmpty());
    info.title = QStringLiteral("Остров");
    info.author = QStringLiteral("Пётр <Ш.> & Co");
    info.firstPublished = QStringLiteral("2024-05-01");
    info.description = QStringLiteral("Море.\nОстров.");
    info.dialect = UrqDialect(UrqDialect::Kind::UrqW);
    info.encoding = TextEncoding(TextEncoding::Utf8);
    ASSERT_TRUE(game.write(info));

    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash(first, QCryptographicHash::Md5).toHex().toUpper());
    const QJsonObject manifest
        = QJsonDocument::fromJson(*readWholeFile(dir.filePath(QStringLiteral("manifest.json"))))
              .object();
    EXPECT_EQ(manifest.value(QStringLiteral("urqw_title")).toString(), QStringLiteral("Остров"));
    EXPECT_EQ(manifest.value(QStringLiteral("urqw_cover")).toString(), QStringLiteral("cover.png"));
    EXPECT_EQ(manifest.value(QStringLiteral("urqw_game_ifid")).toString(), md5);
    EXPECT_EQ(manifest.value(QStringLiteral("urq_mode")).toString(), QStringLiteral("urqw"));
    EXPECT_EQ(manifest.value(QStringLiteral("game_encoding")).toString(), QStringLiteral("UTF-8"));
    EXPECT_EQ(manifest.value(QStringLiteral("manifest_version")).toInt(), 1);

    // The record is written under the game's IFID, the name the web player
    // reads it by; the one an older folder held was read (its fields kept).
    EXPECT_EQ(GameFolder::ofQuest(quest).recordName(), md5 + QStringLiteral(".iFiction"));
    const QByteArray xml = *readWholeFile(dir.filePath(md5 + QStringLiteral(".iFiction")));
    QString error;
    const std::optional<IFiction> record = IFiction::parse(xml, &error);
    ASSERT_TRUE(record) << error.toStdString();
    EXPECT_EQ(record->ifid(), md5);
    EXPECT_EQ(record->author(), QStringLiteral("Пётр <Ш.> & Co"));
    EXPECT_EQ(record->description(), QStringLiteral("Море.\nОстров."));
    EXPECT_EQ(record->firstPublished(), QStringLiteral("2024-05-01"));
    // What the record held besides, and the day it was first made.
    EXPECT_TRUE(xml.contains("<series>Острова</series>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("cover")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("size=\"big\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<originated>2009-01-02</originated>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<generator>Tarvel</generator>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<br/>")) << xml.toStdString();

    // The quest changes; the game keeps its IFID.
    writeWholeFile(quest, Cp1251::encode(QStringLiteral(":старт\r\npln Берег\r\nend\r\n")));
    game = GameFolder::ofQuest(quest);
    info = game.info();
    EXPECT_EQ(info.ifid, md5);
    EXPECT_EQ(info.dialect, UrqDialect(UrqDialect::Kind::UrqW));
    EXPECT_EQ(info.author, QStringLiteral("Пётр <Ш.> & Co"));
    ASSERT_TRUE(game.write(info));
    EXPECT_EQ(GameFolder::ofQuest(quest).info().ifid, md5);
}

TEST(GameFolder, ABrokenFileIsNamedAndNotRewrittenUntilAsked)
{
    QTemporaryDir dir;
    const QString quest = dir.filePath(QStringLiteral("q.qst"));
    writeWholeFile(quest, "end");
    writeWholeFile(dir.filePath(QStringLiteral("manifest.json")), "{oops");
    writeWholeFile(dir.filePath(QStringLiteral("IFID.iFiction")), "<ifindex/>");
    const GameFolder game = GameFolder::ofQuest(quest);
    const QStringList problems = game.problems();
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("manifest.json в папке \"") + dir.path()));
    EXPECT_TRUE(problems[1].startsWith(QStringLiteral("IFID.iFiction в папке")));
    EXPECT_FALSE(game.dialect());
    EXPECT_EQ(*readWholeFile(dir.filePath(QStringLiteral("manifest.json"))), "{oops");
}

TEST(GameResources, FindsNamesInsideTheFolderWithoutRegardToCase)
{
    QTemporaryDir outer;
    QDir(outer.path()).mkpath(QStringLiteral("game/Pics/Лес"));
    const QString folder = outer.filePath(QStringLiteral("game"));
    writeWholeFile(folder + QStringLiteral("/Pics/Лес/Дуб.PNG"), "oak");
    writeWholeFile(folder + QStringLiteral("/a b.wav"), "ab");
    writeWholeFile(outer.filePath(QStringLiteral("out.png")), "out");
    QFile::link(outer.filePath(QStringLiteral("out.png")), folder + QStringLiteral("/out.png"));
    QFile::link(folder + QStringLiteral("/a b.wav"), folder + QStringLiteral("/in.wav"));

    using Kind = GameResources::Problem::Kind;
    struct Case
    {
        QString written;
        QString stored; // "" when no file
        std::optional<Kind> problem;
    };
    const QList<Case> cases{
        {QStringLiteral("pics\\лес\\дуб.png"), QStringLiteral("Pics/Лес/Дуб.PNG"), {}},
        {QStringLiteral("./PICS/Лес/../Лес/дуб.png"), QStringLiteral("Pics/Лес/Дуб.PNG"), {}},
        {QStringLiteral("A%20B.WAV"), QStringLiteral("a b.wav"), {}},
        {QStringLiteral("in.wav"), QStringLiteral("in.wav"), {}},
        {QStringLiteral("pics/oak.png"), {}, Kind::Missing},
        {QStringLiteral("pics"), {}, Kind::Missing},
        {QStringLiteral("../out.png"), {}, Kind::Refused},
        {QStringLiteral("pics/../../out.png"), {}, Kind::Refused},
        {QStringLiteral("/etc/passwd"), {}, Kind::Refused},
        {QStringLiteral("C:\\games\\x.png"), {}, Kind::Refused},
        {QStringLiteral("out.png"), {}, Kind::Refused},
        {QStringLiteral("http://example.org/x.png"), {}, {}},
        {QStringLiteral("data:image/png;base64,AAAA"), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        const GameResources::Resolved resolved = GameResources::resolve(c.written, folder);
        EXPECT_EQ(resolved.file ? resolved.file->stored : QString(), c.stored);
        EXPECT_EQ(resolved.problem ? std::optional<Kind>(resolved.problem->kind) : std::nullopt,
                  c.problem);
    }
}

TEST(GameResources, ReadsEveryWayAQuestNamesAFile)
{
    QTemporaryDir dir;
    for (const char *name : {"a.png",
                             "b.gif",
                             "c.jpg",
                             "d.wav",
                             "e.mid",
                             "f.mp3",
                             "g.png",
                             "room1.jpg",
                             "room2.jpg",
                             "text.txt"})
        writeWholeFile(dir.filePath(QString::fromLatin1(name)), name);
    const QString quest = QStringLiteral(
        ":start\r\n"
        "image a.png|Вход\r\n"
        "Image = \"b.gif|alt\"\r\n"
        "pln Вот: <IMG class='x' SRC='c.jpg'> и <a href=\"text.txt\">ссылка</a>\r\n"
        "if 1 then play d.wav & music e.mid\r\n"
        "btn next, Дальше & music = 'f.mp3'\r\n"
        "p <img src=g.png>\r\n"
        "image = \"room#n$.jpg\"\r\n"
        "image = x\r\n"
        "play nothing.wav\r\n"
        "end\r\n");
    const GameResources::Found found = GameResources::find(quest, UrqDialect(), dir.path());
    QStringList stored;
    for (const GameResources::File &file : found.files)
        stored.append(file.stored);
    EXPECT_EQ(stored,
              (QStringList{QStringLiteral("a.png"),
                           QStringLiteral("b.gif"),
                           QStringLiteral("c.jpg"),
                           QStringLiteral("d.wav"),
                           QStringLiteral("e.mid"),
                           QStringLiteral("f.mp3"),
                           QStringLiteral("g.png"),
                           QStringLiteral("room1.jpg"),
                           QStringLiteral("room2.jpg")}));
    ASSERT_EQ(found.problems.size(), 1);
    EXPECT_EQ(found.problems[0].written, QStringLiteral("nothing.wav"));
    EXPECT_EQ(found.problems[0].line, 10);
}

TEST(IFiction, ARecordTooDeepOrTooLargeIsRefusedAndSaysWhy)
{
    struct Case
    {
        QByteArray xml;
        QString error; // "" when it is a record
    };
    const QString tooDeep = QStringLiteral("элементы вложены глубже 64 уровней (строка 1)");
    const QList<Case> cases{
        {nestedRecord(IFiction::MaxDepth), {}},
        {nestedRecord(IFiction::MaxDepth + 1), tooDeep},
        {nestedRecord(100000), tooDeep},
        // Too deep before it stops being XML: the depth is named.
        {nestedRecord(100000).left(500000), tooDeep},
        {nestedRecord(3).left(80), QStringLiteral("не XML")},
        {nestedRecord(3).replace("<story>", "<story>" + QByteArray(IFiction::MaxBytes, ' ')),
         QStringLiteral("слишком велик (больше 1024 КБ)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml.left(120).toStdString());
        QString error;
        const std::optional<IFiction> record = IFiction::parse(c.xml, &error);
        EXPECT_EQ(record.has_value(), c.error.isEmpty());
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.error.isEmpty()) << error.toStdString();
    }
}

TEST(GameResources, TheFolderOwnFilesAreReadByTheSameRules)
{
    QTemporaryDir outer;
    QDir(outer.path()).mkpath(QStringLiteral("game/folder.json"));
    const QString folder = outer.filePath(QStringLiteral("game"));
    writeWholeFile(outer.filePath(QStringLiteral("outside.json")), "{}");
    writeWholeFile(folder + QStringLiteral("/plain.json"), "{\"a\": 1}");
    writeWholeFile(folder + QStringLiteral("/Upper.JSON"), "{}");
    writeWholeFile(folder + QStringLiteral("/large.json"), QByteArray(2048, ' '));
    QFile::link(outer.filePath(QStringLiteral("outside.json")),
                folder + QStringLiteral("/out.json"));
    QFile::link(QStringLiteral("plain.json"), folder + QStringLiteral("/in.json"));
    QFile::link(QStringLiteral("gone.json"), folder + QStringLiteral("/dangling.json"));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.json")).constData(), 0600),
              0);

    struct Case
    {
        QString name;
        QByteArray bytes; // read
        QString error;    // "" when none: read, or no such name
    };
    const QList<Case> cases{
        {QStringLiteral("plain.json"), "{\"a\": 1}", {}},
        {QStringLiteral("in.json"), "{\"a\": 1}", {}},
        {QStringLiteral("none.json"), {}, {}},
        // The very name only: these files are found by that name, not by letter case.
        {QStringLiteral("upper.json"), {}, {}},
        {QStringLiteral("out.json"), {}, QStringLiteral("ссылка ведёт за папку квеста")},
        {QStringLiteral("pipe.json"), {}, QStringLiteral("не обычный файл")},
        {QStringLiteral("dangling.json"), {}, QStringLiteral("файл не читается")},
        {QStringLiteral("folder.json"), {}, QStringLiteral("файл не читается")},
        {QStringLiteral("large.json"), {}, QStringLiteral("слишком велик (больше 1 КБ)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString error = QStringLiteral("(untouched)");
        const std::optional<QByteArray> bytes
            = GameResources::readOwn(c.name, folder, 1024, &error);
        EXPECT_EQ(bytes.value_or(QByteArray()), c.bytes);
        EXPECT_EQ(bytes.has_value(), !c.bytes.isEmpty());
        EXPECT_EQ(error, c.error);
    }
}

TEST(GameFolder, AManifestAndRecordLinkedFromOutsideAreRefusedAndNeverWritten)
{
    QTemporaryDir outer;
    QDir(outer.path()).mkpath(QStringLiteral("game"));
    QDir(outer.path()).mkpath(QStringLiteral("secret"));
    const QString folder = outer.filePath(QStringLiteral("game"));
    const QString quest = folder + QStringLiteral("/q.qst");
    writeWholeFile(quest, "end");
    const QByteArray secretManifest = R"({"urqw_title": "Секрет", "urq_mode": "urqw"})";
    const QByteArray secretRecord = nestedRecord(3);
    const QString outsideManifest = outer.filePath(QStringLiteral("secret/manifest.json"));
    const QString outsideRecord = outer.filePath(QStringLiteral("secret/IFID.iFiction"));
    writeWholeFile(outsideManifest, secretManifest);
    writeWholeFile(outsideRecord, secretRecord);
    ASSERT_TRUE(QFile::link(outsideManifest, folder + QStringLiteral("/manifest.json")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../secret/IFID.iFiction"),
                            folder + QStringLiteral("/IFID.iFiction")));

    const GameFolder game = GameFolder::ofQuest(quest);
    const QString why = QStringLiteral(" не читается: ссылка ведёт за папку квеста; он не учтён");
    EXPECT_EQ(game.problems(),
              (QStringList{QStringLiteral("manifest.json в папке \"") + folder + u'"' + why,
                           QStringLiteral("IFID.iFiction в папке \"") + folder + u'"' + why}));
    EXPECT_FALSE(game.dialect());
    EXPECT_FALSE(game.record());
    EXPECT_EQ(game.info().title, QStringLiteral("q"));
    EXPECT_TRUE(game.manifestFile().isEmpty());

    // Written anew: files of the folder's own take the links' place (the
    // record under the game's IFID; the old name's link is left alone).
    ASSERT_TRUE(game.write(game.info()));
    EXPECT_EQ(*readWholeFile(outsideManifest), secretManifest);
    EXPECT_EQ(*readWholeFile(outsideRecord), secretRecord);
    const QString recordName = GameFolder::recordFileName(game.questIfid());
    for (const QString &name : {QStringLiteral("manifest.json"), recordName}) {
        const QFileInfo written(folder + u'/' + name);
        EXPECT_FALSE(written.isSymLink()) << name.toStdString();
        EXPECT_TRUE(written.isFile()) << name.toStdString();
    }
    const GameFolder again = GameFolder::ofQuest(quest);
    EXPECT_TRUE(again.problems().isEmpty()) << again.problems().join(u'\n').toStdString();
    EXPECT_EQ(again.manifestFile(), *readWholeFile(folder + QStringLiteral("/manifest.json")));
}

} // namespace

namespace {

TEST(JoinedQuest, EachLineLeadsBackToItsFileAndLine)
{
    JoinedQuest game;
    game.append(QStringLiteral("_a.qst"), QStringLiteral(":a\r\npln A\r\n"));
    game.append(QStringLiteral("b.qst"), QStringLiteral(":b\r\npln B")); // no line end
    game.append(QStringLiteral("empty.qst"), QString());
    game.append(QStringLiteral("c.qst"), QStringLiteral(":c\r\n"));
    EXPECT_EQ(game.text(), QStringLiteral(":a\r\npln A\r\n:b\r\npln B\r\n:c\r\n"));
    EXPECT_TRUE(game.isSeveral());
    struct Case
    {
        int line;
        const char *file;
        int fileLine;
    };
    const QList<Case> cases{{1, "_a.qst", 1},
                            {2, "_a.qst", 2},
                            {3, "b.qst", 1},
                            {4, "b.qst", 2},
                            {5, "c.qst", 1},
                            {9, "c.qst", 5}};
    for (const Case &c : cases) {
        const JoinedQuest::Place place = game.place(c.line);
        EXPECT_EQ(place.file, QString::fromLatin1(c.file)) << c.line;
        EXPECT_EQ(place.line, c.fileLine) << c.line;
        EXPECT_EQ(game.joinedLine(place.file, place.line), c.line) << c.line;
    }
    EXPECT_EQ(game.where(4), QStringLiteral("b.qst:2"));
    EXPECT_EQ(game.joinedLine(QStringLiteral("other.qst"), 1), 0);

    // One file: its lines are its own, its text shared as it is.
    const QString text = QString::fromLatin1(":a\r\nend");
    JoinedQuest one;
    one.append(QStringLiteral("q.qst"), text);
    EXPECT_FALSE(one.isSeveral());
    EXPECT_TRUE(one.text().isSharedWith(text));
    EXPECT_EQ(one.where(2), QStringLiteral("q.qst:2"));
}

TEST(GameFiles, QuestFilesInThePlayersOrderAndNoneFromOutside)
{
    QTemporaryDir outer;
    QDir(outer.path()).mkpath(QStringLiteral("game"));
    const QString folder = outer.filePath(QStringLiteral("game"));
    for (const char *name : {"main.qst",
                             "_vars.qst",
                             "End.QST",
                             "_Common.qst",
                             "room a.qst",
                             "notes.txt",
                             "Attic.Qst",
                             "old.qst.bak"})
        writeWholeFile(folder + u'/' + QString::fromLatin1(name), "end");
    writeWholeFile(outer.filePath(QStringLiteral("secret.qst")), ":secret");
    ASSERT_TRUE(QFile::link(outer.filePath(QStringLiteral("secret.qst")),
                            folder + QStringLiteral("/_secret.qst")));
    QDir(folder).mkpath(QStringLiteral("sub.qst"));

    QStringList refused;
    EXPECT_EQ(GameFiles::questFiles(folder, &refused),
              (QStringList{QStringLiteral("_Common.qst"),
                           QStringLiteral("_vars.qst"),
                           QStringLiteral("Attic.Qst"),
                           QStringLiteral("End.QST"),
                           QStringLiteral("main.qst"),
                           QStringLiteral("room a.qst")}));
    EXPECT_EQ(refused, QStringList{QStringLiteral("_secret.qst: ссылка ведёт за папку квеста")});

    // A folder of quests is a game only with a manifest.
    EXPECT_TRUE(GameFiles::gameOf(folder + QStringLiteral("/main.qst")).isEmpty());
    writeWholeFile(folder + QStringLiteral("/manifest.json"), "{}");
    EXPECT_EQ(GameFiles::gameOf(folder + QStringLiteral("/main.qst")).size(), 6);

    // Read whole: each file in the manifest's encoding, the open one as the editor holds it.
    writeWholeFile(folder + QStringLiteral("/manifest.json"), R"({"game_encoding": "CP1251"})");
    writeWholeFile(folder + QStringLiteral("/main.qst"),
                   Cp1251::encode(QStringLiteral(":главная\nend")));
    GameFiles::Reading reading;
    reading.openFile = folder + QStringLiteral("/End.QST");
    reading.openText = QStringLiteral(":конец\r\nend");
    QString error;
    const std::optional<GameFiles::Game> game = GameFiles::load(folder, reading, &error);
    ASSERT_TRUE(game) << error.toStdString();
    EXPECT_EQ(game->quest.parts().size(), 6);
    EXPECT_TRUE(game->quest.text().contains(QStringLiteral(":главная\r\nend\r\n")));
    const int openLine = game->quest.joinedLine(folder + QStringLiteral("/End.QST"), 1);
    EXPECT_EQ(game->quest.text().split(QStringLiteral("\r\n")).value(openLine - 1),
              QStringLiteral(":конец"));
    EXPECT_EQ(game->problems.size(), 1);
}

TEST(GameManifest, NamesWhatTheWebPlayerRefuses)
{
    struct Case
    {
        const char *json;
        QString refusal; // a piece of the one line; "" for none
    };
    const QList<Case> cases{
        {R"({"manifest_version": 1, "game_encoding": "UTF-8", "urq_mode": "urqw"})", {}},
        {R"({"manifest_version": 1, "game_encoding": "CP1251", "urq_mode": "akurq", "urqw_game_ifid": "ABCD-1234"})",
         {}},
        {R"({"manifest_version": 1, "game_encoding": "utf-8", "urq_mode": "urqw"})",
         QStringLiteral("game_encoding \"utf-8\"")},
        {R"({"manifest_version": 1, "game_encoding": "Windows-1251", "urq_mode": "urqw"})",
         QStringLiteral("game_encoding \"Windows-1251\"")},
        {R"({"manifest_version": 1, "game_encoding": "UTF-8", "urq_mode": "RipURQ"})",
         QStringLiteral("urq_mode \"RipURQ\"")},
        {R"({"manifest_version": "1", "game_encoding": "UTF-8", "urq_mode": "urqw"})",
         QStringLiteral("manifest_version \"1\"")},
        {R"({"manifest_version": 1.5, "game_encoding": "UTF-8", "urq_mode": "urqw"})",
         QStringLiteral("manifest_version 1.5")},
        {R"({"game_encoding": "UTF-8", "urq_mode": "urqw"})",
         QStringLiteral("нет manifest_version")},
        {R"({"manifest_version": 1, "urq_mode": "urqw"})", QStringLiteral("нет game_encoding")},
        {R"({"manifest_version": 1, "game_encoding": "UTF-8"})", QStringLiteral("нет urq_mode")},
        {R"({"manifest_version": 1, "game_encoding": "UTF-8", "urq_mode": "urqw", "urqw_game_ifid": "ABCDEFG"})",
         QStringLiteral("IFID \"ABCDEFG\"")},
        {R"({"manifest_version": 1, "game_encoding": "UTF-8", "urq_mode": "urqw", "urqw_game_ifid": "../../x/y/z"})",
         QStringLiteral("IFID \"../../x/y/z\"")},
    };
    for (const Case &c : cases) {
        const GameManifest::Reading reading = GameManifest::parse(QByteArray(c.json));
        ASSERT_TRUE(reading.manifest) << c.json;
        const QStringList refusals = reading.manifest->refusals();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(refusals.isEmpty()) << c.json << refusals.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(refusals.size(), 1) << c.json << refusals.join(u'\n').toStdString();
        EXPECT_TRUE(refusals[0].contains(c.refusal)) << c.json << refusals[0].toStdString();
    }
    EXPECT_TRUE(GameManifest::isIfid(QStringLiteral("529E98B0F00755B12833C13329E1C8EB")));
    EXPECT_FALSE(GameManifest::isIfid(QString(64, u'A')));
    EXPECT_TRUE(GameManifest::isIfid(QString(63, u'A')));
}

TEST(GameFolder, AnIfidThatIsNoFileNameNamesNoRecord)
{
    QTemporaryDir outer;
    QDir(outer.path()).mkpath(QStringLiteral("game"));
    const QString folder = outer.filePath(QStringLiteral("game"));
    const QString quest = folder + QStringLiteral("/q.qst");
    writeWholeFile(quest, "end");
    writeWholeFile(outer.filePath(QStringLiteral("x.iFiction")), nestedRecord(3));
    writeWholeFile(folder + QStringLiteral("/manifest.json"), R"({"urqw_game_ifid": "../x"})");
    const GameFolder game = GameFolder::ofQuest(quest);
    EXPECT_FALSE(game.record());
    EXPECT_EQ(game.recordName(), QString());
    // Written, the IFID becomes one of the right form, the record under it.
    ASSERT_TRUE(game.write(game.info()));
    const GameFolder again = GameFolder::ofQuest(quest);
    EXPECT_TRUE(again.refusals().isEmpty()) << again.refusals().join(u'\n').toStdString();
    EXPECT_EQ(again.recordName(), GameFolder::recordFileName(game.questIfid()));
    EXPECT_EQ(again.record()->author(), GameInfo::AnonymousAuthor);
}

} // namespace
