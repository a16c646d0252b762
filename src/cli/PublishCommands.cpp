#include "cli/PublishCommands.h"

#include "cli/CliCommands.h"
#include "cli/QuestArguments.h"
#include "core/TextFile.h"
#include "publish/GameFiles.h"
#include "publish/GameFolder.h"
#include "publish/GamePackage.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace PublishCommands {

// ---------------------------------------------------------------- info

namespace {

// The quest file a command of a game works on: the one named, or for a game
// folder (or any folder with --game) its first quest file in the player's
// order ("" when it has none).
QString questOf(const QString &path, const CliIo &io)
{
    if (!QFileInfo(path).isDir() || !(io.wholeGame() || GameFiles::isGameFolder(path)))
        return path;
    const QStringList names = GameFiles::questFiles(path);
    return names.isEmpty() ? QString() : QDir(path).filePath(names.first());
}

// The fields `info --set` writes, as the dialog edits them.
const QStringList kSetFields{QStringLiteral("title"),
                             QStringLiteral("author"),
                             QStringLiteral("language"),
                             QStringLiteral("firstpublished"),
                             QStringLiteral("genre"),
                             QStringLiteral("description"),
                             QStringLiteral("mode"),
                             QStringLiteral("encoding")};

// Applies one `FIELD=VALUE` to `info`; "" on success, else why not.
QString setField(GameInfo &info, const QString &assignment)
{
    const qsizetype equals = assignment.indexOf(u'=');
    const QString field = assignment.left(equals).trimmed().toLower();
    if (equals < 0 || !kSetFields.contains(field))
        return QStringLiteral("--set ждёт ПОЛЕ=ЗНАЧЕНИЕ, где ПОЛЕ - одно из: %1, а не \"%2\"")
            .arg(kSetFields.join(QLatin1String(", ")), assignment);
    const QString value = assignment.mid(equals + 1).trimmed();
    if (field == QLatin1String("title"))
        info.title = value;
    else if (field == QLatin1String("author"))
        info.author = value;
    else if (field == QLatin1String("language"))
        info.language = value;
    else if (field == QLatin1String("genre"))
        info.genre = value;
    else if (field == QLatin1String("description"))
        info.description = value;
    else if (field == QLatin1String("firstpublished")) {
        if (!GameInfo::isDate(value))
            return QStringLiteral("firstpublished ждёт ГГГГ или ГГГГ-ММ-ДД, а не \"%1\"")
                .arg(value);
        info.firstPublished = value;
    } else if (field == QLatin1String("mode")) {
        const std::optional<UrqDialect> dialect = UrqDialect::fromName(value.toLower());
        if (!dialect)
            return QStringLiteral("mode ждёт одно из: %1, а не \"%2\"")
                .arg(UrqDialect::names().join(QLatin1String(", ")), value);
        info.dialect = *dialect;
    } else if (field == QLatin1String("encoding")) {
        const std::optional<TextEncoding> encoding = GameManifest::encodingFromName(value);
        if (!encoding)
            return QStringLiteral("encoding ждёт UTF-8 или CP1251, а не \"%1\"").arg(value);
        // UTF-8 keeps the byte-order mark the quest has.
        if (encoding->kind() != info.encoding.kind())
            info.encoding = *encoding;
    }
    return QString();
}

} // namespace

QString infoHelp()
{
    return QStringLiteral(
        "Использование: tarvel-cli info КВЕСТ|ПАПКА [--set ПОЛЕ=ЗНАЧЕНИЕ]... [--format json]\n"
        "Печатает свойства игры из manifest.json и <IFID>.iFiction рядом с квестом:\n"
        "название, автора, язык, дату первой публикации, жанр, описание, IFID, плеер\n"
        "(urq_mode), с правил которого начинается игра, и кодировку файла квеста,\n"
        "и всё, за что веб-плеер URQ откажется открыть игру. Без этих файлов - то,\n"
        "что о квесте известно и так.\n"
        "\n"
        "  --set ПОЛЕ=ЗНАЧЕНИЕ  записать свойство, как диалог \"Свойства игры\", в\n"
        "                       manifest.json и <IFID>.iFiction (оба файла сразу);\n"
        "                       поля: title, author, language, firstpublished (ГГГГ или\n"
        "                       ГГГГ-ММ-ДД), genre, description, mode (dosurq, ripurq,\n"
        "                       urqw, akurq), encoding (UTF-8, CP1251). Без автора запись\n"
        "                       называет автором \"Anonymous\", как шаблон каталога\n"
        "  --format json        вывод в JSON (по умолчанию --format text)\n"
        "\n"
        "Код выхода: 0, или 2 - неверные параметры, файл не читается или не записан.");
}

int info(const QStringList &rawArguments, CliIo &io)
{
    const QString command = QStringLiteral("info");
    QStringList arguments;
    QStringList sets;
    for (qsizetype i = 0; i < rawArguments.size(); ++i) {
        const QString &arg = rawArguments[i];
        if (arg == QLatin1String("--")) {
            arguments.append(rawArguments.mid(i));
            break;
        }
        if (arg == QLatin1String("--set")) {
            if (++i >= rawArguments.size())
                return QuestArguments::usage(
                    command, QStringLiteral("после --set нужно ПОЛЕ=ЗНАЧЕНИЕ"), io);
            sets.append(rawArguments[i]);
        } else if (arg.startsWith(QLatin1String("--set="))) {
            sets.append(arg.mid(6));
        } else {
            arguments.append(arg);
        }
    }
    const std::optional<QuestArguments> args
        = QuestArguments::parse(command, arguments, {}, true, 1, io);
    if (!args)
        return Cli::Usage;
    const QString path = questOf(args->quests.first(), io);
    if (path.isEmpty()) {
        io.err(QStringLiteral("tarvel-cli %1: в папке \"%2\" нет файлов квеста (*.qst)")
                   .arg(command, args->quests.first()));
        return Cli::Usage;
    }
    const std::optional<QuestArguments::Quest> quest = QuestArguments::loadQuest(command, path, io);
    if (!quest)
        return Cli::Usage;
    GameFolder game = GameFolder::ofQuest(path);
    GameInfo info = game.info(quest->encoding);
    info.dialect = quest->dialect;
    info.encoding = quest->encoding;
    if (!sets.isEmpty()) {
        for (const QString &assignment : std::as_const(sets)) {
            const QString error = setField(info, assignment);
            if (!error.isEmpty())
                return QuestArguments::usage(command, error, io);
        }
        if (info.author.isEmpty())
            io.err(QStringLiteral("tarvel-cli %1: автор не задан: запись называет автором \"%2\" "
                                  "(--set author=...)")
                       .arg(command, GameInfo::AnonymousAuthor));
        QString error;
        if (!game.write(info, &error)) {
            io.err(QStringLiteral("tarvel-cli %1: %2").arg(command, error));
            return Cli::Usage;
        }
        game = GameFolder::ofQuest(path);
        const TextEncoding written = info.encoding;
        info = game.info(written);
        info.encoding = game.encoding().value_or(written);
        info.dialect = game.dialect().value_or(UrqDialect());
    }
    const QString encoding = GameManifest::encodingName(info.encoding);
    const QStringList refusals = game.refusals();
    // The quest files of a game of several, in the order the player joins them.
    const QStringList files = GameFiles::gameOf(path);
    if (args->json) {
        const QJsonObject object{
            {QStringLiteral("file"), path},
            {QStringLiteral("published"), game.isPublished()},
            {QStringLiteral("title"), info.title},
            {QStringLiteral("author"), info.author},
            {QStringLiteral("language"), info.language},
            {QStringLiteral("firstpublished"), info.firstPublished},
            {QStringLiteral("genre"), info.genre},
            {QStringLiteral("description"), info.description},
            {QStringLiteral("ifid"), info.ifid},
            {QStringLiteral("urq_mode"), info.dialect.name()},
            {QStringLiteral("game_encoding"), encoding},
            {QStringLiteral("record"), game.recordName()},
            {QStringLiteral("problems"), QJsonArray::fromStringList(game.problems())},
            {QStringLiteral("refusals"), QJsonArray::fromStringList(refusals)},
            {QStringLiteral("game_files"), QJsonArray::fromStringList(files)},
        };
        io.out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed());
        return Cli::Ok;
    }
    const auto field = [&io](const QString &name, const QString &value) {
        io.out(QStringLiteral("%1: %2").arg(name, value));
    };
    field(QStringLiteral("Файл"), path);
    field(QStringLiteral("Название"), info.title);
    field(QStringLiteral("Автор"), info.author);
    field(QStringLiteral("Язык"), info.language);
    field(QStringLiteral("Впервые опубликована"), info.firstPublished);
    field(QStringLiteral("Жанр"), info.genre);
    field(QStringLiteral("Описание"),
          QString(info.description).replace(u'\n', QLatin1String("\n  ")));
    field(QStringLiteral("IFID"),
          info.ifid.isEmpty() ? QStringLiteral("(нет: игра не опубликована)") : info.ifid);
    field(QStringLiteral("Плеер"), info.dialect.name());
    field(QStringLiteral("Кодировка"), encoding);
    if (!files.isEmpty())
        field(QStringLiteral("Файлы игры"), files.join(QLatin1String(", ")));
    if (!game.isPublished())
        io.out(
            QStringLiteral("Рядом с квестом нет %1 и %2: свойства игры не заданы")
                .arg(GameManifest::FileName, GameFolder::recordFileName(QStringLiteral("IFID"))));
    if (!refusals.isEmpty()) {
        io.out(QStringLiteral("Веб-плеер URQ не примет игру (исправит tarvel-cli package --fix):"));
        for (const QString &line : refusals)
            io.out(QStringLiteral("  ") + line);
    }
    return Cli::Ok;
}

// ---------------------------------------------------------------- package

QString packageHelp()
{
    return QStringLiteral(
        "Использование: tarvel-cli package КВЕСТ|ПАПКА [-o ИГРА.zip] [--fix]\n"
        "Собирает игру в один zip, который открывает веб-плеер URQ: файлы квеста как\n"
        "они записаны, manifest.json, <IFID>.iFiction и все картинки, звуки и музыку,\n"
        "которые называет квест (image, play, music, <img src=...>) и которые лежат\n"
        "в папке квеста. Веб-плеер соединяет все файлы *.qst архива в одну игру\n"
        "(имена с \"_\" первыми, дальше по имени): папка игры (с manifest.json, или\n"
        "названная вместо квеста, или с --game) кладётся в архив со всеми файлами\n"
        "квеста. Имена ищутся без учёта регистра букв, как в Windows, и кладутся в\n"
        "архив так, как они записаны на диске, с папками внутри игры. Имя, которое\n"
        "ведёт за папку квеста (\"..\", полный путь, ссылка наружу), не берётся.\n"
        "Печатает, что положено в архив, по строке на файл.\n"
        "\n"
        "Манифест или запись, которые веб-плеер не примет (manifest_version не число\n"
        "1, game_encoding не ровно \"UTF-8\" или \"CP1251\", urq_mode не ровно одно\n"
        "из dosurq, ripurq, urqw, akurq, IFID не из 8-63 заглавных букв, цифр и \"-\",\n"
        "разные IFID в двух файлах, запись без названия или автора), останавливают\n"
        "сборку.\n"
        "\n"
        "  -o, --output ФАЙЛ   куда записать архив (по умолчанию ИМЯ_КВЕСТА.zip в\n"
        "                      текущей папке)\n"
        "  --fix               сначала записать manifest.json и <IFID>.iFiction в том\n"
        "                      виде, какой принимает веб-плеер\n"
        "\n"
        "Код выхода: 0 - архив собран, 1 - собран, но названных квестом файлов нет\n"
        "или они не взяты, 2 - неверные параметры, квест или манифест не читается,\n"
        "веб-плеер не примет игру, архив не записан.");
}

int package(const QStringList &arguments, CliIo &io)
{
    const QString command = QStringLiteral("package");
    QStringList rest;
    QString output;
    bool onlyFiles = false;
    GamePackage::Packing packing;
    packing.wholeGame = io.wholeGame();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (!onlyFiles && (arg == QLatin1String("-o") || arg == QLatin1String("--output"))) {
            if (++i >= arguments.size())
                return QuestArguments::usage(
                    command, QStringLiteral("после %1 нужно имя архива").arg(arg), io);
            output = arguments[i];
            continue;
        }
        if (!onlyFiles && arg.startsWith(QLatin1String("--output="))) {
            output = arg.mid(9);
            continue;
        }
        if (!onlyFiles && arg == QLatin1String("--fix")) {
            packing.fix = true;
            continue;
        }
        onlyFiles = onlyFiles || arg == QLatin1String("--");
        rest.append(arg);
    }
    const std::optional<QuestArguments> args
        = QuestArguments::parse(command, rest, {}, false, 1, io);
    if (!args)
        return Cli::Usage;
    const QString given = args->quests.first();
    const QString quest = questOf(given, io);
    if (quest.isEmpty()) {
        io.err(QStringLiteral("tarvel-cli %1: в папке \"%2\" нет файлов квеста (*.qst)")
                   .arg(command, given));
        return Cli::Usage;
    }
    packing.wholeGame = packing.wholeGame || quest != given;
    if (output.isEmpty())
        output = (quest != given ? QFileInfo(QDir::cleanPath(QDir(given).absolutePath())).fileName()
                                 : QFileInfo(quest).completeBaseName())
                 + QStringLiteral(".zip");
    if (QFileInfo(output).isDir())
        return QuestArguments::usage(
            command, QStringLiteral("\"%1\" - папка, а не имя архива").arg(output), io);

    // --encoding auto: as the bytes show, whatever the manifest says.
    std::optional<TextEncoding> encoding;
    if (io.encodingGiven())
        encoding = io.questEncoding()
                       ? *io.questEncoding()
                       : TextEncoding::detect(readWholeFile(quest).value_or(QByteArray()));
    const GamePackage::Result result
        = GamePackage::build(quest, output, encoding, io.questDialect(), packing);
    for (const QString &note : result.notes)
        io.err(QStringLiteral("tarvel-cli %1: %2").arg(command, note));
    if (!result.written) {
        io.err(QStringLiteral("tarvel-cli %1: %2").arg(command, result.error));
        return Cli::Usage;
    }
    for (const QString &entry : result.entries)
        io.out(entry);
    for (const GameResources::Problem &problem : result.problems)
        io.err(QStringLiteral("tarvel-cli %1: %2: %3")
                   .arg(command, quest, GamePackage::problemText(problem)));
    return result.problems.isEmpty() ? Cli::Ok : Cli::Fault;
}

} // namespace PublishCommands
