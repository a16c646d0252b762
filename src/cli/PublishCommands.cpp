#include "cli/PublishCommands.h"

#include "cli/CliCommands.h"
#include "cli/QuestArguments.h"
#include "core/TextFile.h"
#include "publish/GameFolder.h"
#include "publish/GamePackage.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace PublishCommands {

// ---------------------------------------------------------------- info

QString infoHelp()
{
    return QStringLiteral(
        "Использование: tarvel-cli info КВЕСТ [--format json]\n"
        "Печатает свойства игры из manifest.json и IFID.iFiction рядом с квестом:\n"
        "название, автора, язык, дату первой публикации, жанр, описание, IFID, плеер\n"
        "(urq_mode), с правил которого начинается игра, и кодировку файла квеста.\n"
        "Без этих файлов - то, что о квесте известно и так.\n"
        "\n"
        "  --format json  вывод в JSON (по умолчанию --format text)\n"
        "\n"
        "Код выхода: 0, или 2 - неверные параметры или файл не читается.");
}

int info(const QStringList &arguments, CliIo &io)
{
    const QString command = QStringLiteral("info");
    const std::optional<QuestArguments> args
        = QuestArguments::parse(command, arguments, {}, true, 1, io);
    if (!args)
        return Cli::Usage;
    const QString path = args->quests.first();
    const std::optional<QuestArguments::Quest> quest = QuestArguments::loadQuest(command, path, io);
    if (!quest)
        return Cli::Usage;
    const GameFolder game = GameFolder::ofQuest(path);
    GameInfo info = game.info(quest->encoding);
    info.dialect = quest->dialect;
    info.encoding = quest->encoding;
    const QString encoding = GameManifest::encodingName(info.encoding);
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
            {QStringLiteral("problems"), QJsonArray::fromStringList(game.problems())},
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
    if (!game.isPublished())
        io.out(QStringLiteral("Рядом с квестом нет %1 и %2: свойства игры не заданы")
                   .arg(GameManifest::FileName, IFiction::FileName));
    return Cli::Ok;
}

// ---------------------------------------------------------------- package

QString packageHelp()
{
    return QStringLiteral(
        "Использование: tarvel-cli package КВЕСТ [-o ИГРА.zip]\n"
        "Собирает игру в один zip, который открывает веб-плеер URQ: файл квеста как\n"
        "он записан, manifest.json, IFID.iFiction и все картинки, звуки и музыку,\n"
        "которые называет квест (image, play, music, <img src=...>) и которые лежат\n"
        "в папке квеста. Имена ищутся без учёта регистра букв, как в Windows, и\n"
        "кладутся в архив так, как они записаны на диске, с папками внутри игры.\n"
        "Имя, которое ведёт за папку квеста (\"..\", полный путь, ссылка наружу), не\n"
        "берётся. Печатает, что положено в архив, по строке на файл.\n"
        "\n"
        "  -o, --output ФАЙЛ   куда записать архив (по умолчанию ИМЯ_КВЕСТА.zip в\n"
        "                      текущей папке)\n"
        "\n"
        "Код выхода: 0 - архив собран, 1 - собран, но названных квестом файлов нет\n"
        "или они не взяты, 2 - неверные параметры, квест или манифест не читается,\n"
        "архив не записан.");
}

int package(const QStringList &arguments, CliIo &io)
{
    const QString command = QStringLiteral("package");
    QStringList rest;
    QString output;
    bool onlyFiles = false;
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
        onlyFiles = onlyFiles || arg == QLatin1String("--");
        rest.append(arg);
    }
    const std::optional<QuestArguments> args
        = QuestArguments::parse(command, rest, {}, false, 1, io);
    if (!args)
        return Cli::Usage;
    const QString quest = args->quests.first();
    if (output.isEmpty())
        output = QFileInfo(quest).completeBaseName() + QStringLiteral(".zip");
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
        = GamePackage::build(quest, output, encoding, io.questDialect());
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
