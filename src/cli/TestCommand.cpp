#include "cli/TestCommand.h"

#include "cli/CliCommands.h"
#include "cli/QuestArguments.h"
#include "playtest/WalkFiles.h"
#include "playtest/WalkReplay.h"
#include "publish/GameFiles.h"
#include "urq/QuestScript.h"
#include "urq/UrqDialect.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace TestCommand {

QString helpText()
{
    return QStringLiteral(
        "Использование: tarvel-cli test КВЕСТ [ПРОХОЖДЕНИЕ.walk...] [ПАРАМЕТРЫ]\n"
        "Проигрывает прохождения квеста без окна и проверяет каждое expect.\n"
        "Без списка прохождений берёт все файлы *.walk в папке квеста, имена которых\n"
        "начинаются с имени квеста (для quest.qst: quest.walk, quest-konec.walk...).\n"
        "\n"
        "Строки прохождения (UTF-8; # - комментарий):\n"
        "  seed N               затравка случайных чисел (по умолчанию 1)\n"
        "  mode РЕЖИМ           правила плеера: dosurq, ripurq, urqw или akurq\n"
        "  encoding auto|cp1251|utf8   кодировка файла квеста\n"
        "  choose НАДПИСЬ       кнопка или ссылка с этой надписью (без HTML)\n"
        "  choose #N / choose LN   кнопка N / ссылка N по порядку\n"
        "  use ПРЕДМЕТ: ДЕЙСТВИЕ   действие предмета в инвентаре\n"
        "  input ТЕКСТ          ответ на следующий input\n"
        "  key N                клавиша для следующего anykey (без неё - Enter, 13)\n"
        "  expect text ТЕКСТ    текст после последнего выбора содержит ТЕКСТ\n"
        "  expect no-text ТЕКСТ ... и не содержит его\n"
        "  expect loc МЕТКА     игра в этой локации\n"
        "  expect end           выбирать больше нечего\n"
        "  expect УСЛОВИЕ       условие URQ верно сейчас (gold>=10 and inv_Ключ)\n"
        "\n"
        "По строке на прохождение: PASS имя (N steps), где N - выборы, действия, ответы\n"
        "и клавиши, или FAIL имя:СТРОКА: что ожидалось, что показала игра (локация и\n"
        "строка квеста, где стояла игра).\n"
        "\n"
        "  --format json        то же в JSON\n"
        "  --mode РЕЖИМ         правила плеера для прохождений без строки mode\n"
        "                       (иначе - из manifest.json рядом с квестом, или dosurq);\n"
        "                       --encoding - для прохождений без строки encoding\n"
        "\n"
        "Код выхода: 0 - все прохождения прошли, 1 - какое-то не прошло, 2 - неверные\n"
        "параметры, квест не читается, прохождений нет или прохождение не читается\n"
        "(с номером строки).");
}

namespace {

QString statusName(WalkResult::Status status)
{
    switch (status) {
    case WalkResult::Status::Pass:
        return QStringLiteral("pass");
    case WalkResult::Status::Fail:
        return QStringLiteral("fail");
    case WalkResult::Status::Unreadable:
        return QStringLiteral("error");
    }
    return QString();
}

} // namespace

int run(const QStringList &rawArguments, CliIo &io)
{
    QStringList arguments = rawArguments;
    const std::optional<QuestArguments> args
        = QuestArguments::parse(QStringLiteral("test"), arguments, {}, true, 0, io);
    if (!args)
        return Cli::Usage;
    const QString questPath = args->quests.first();
    QStringList walks = args->quests.mid(1);
    const bool gameFolder
        = QFileInfo(questPath).isDir() && (io.wholeGame() || GameFiles::isGameFolder(questPath));
    if (walks.isEmpty() && gameFolder) {
        // A game folder's walks lie in it.
        const QDir folder(questPath);
        for (const QString &name :
             folder.entryList({QStringLiteral("*.walk")}, QDir::Files | QDir::Readable, QDir::Name))
            walks.append(folder.filePath(name));
    }
    if (walks.isEmpty()) {
        walks = WalkFiles::find(questPath);
        // A quest that cannot be read is what is wrong then, not its walks.
        if (walks.isEmpty() && !gameFolder
            && !QuestArguments::readQuestFile(QStringLiteral("test"), questPath, io))
            return Cli::Usage;
        if (walks.isEmpty()) {
            io.err(QStringLiteral("tarvel-cli test: рядом с \"%1\" нет прохождений (*.walk, "
                                  "имя начинается с имени квеста)")
                       .arg(questPath));
            return Cli::Usage;
        }
    }

    // The quest in each encoding a walk asks for, read once; a walk without an
    // encoding line reads it as --encoding or the game folder's manifest says.
    struct Loaded
    {
        QuestScript script;
        UrqDialect dialect;
        JoinedQuest files;
    };
    QHash<int, std::optional<Loaded>> scripts;
    auto scriptIn = [&](std::optional<TextEncoding> encoding) -> const std::optional<Loaded> & {
        const int key = encoding ? int(encoding->kind()) : -1;
        auto it = scripts.find(key);
        if (it != scripts.end())
            return *it;
        CliIo reading = io;
        if (encoding)
            reading.setQuestEncoding(encoding);
        std::optional<QuestArguments::Quest> quest
            = QuestArguments::loadQuest(QStringLiteral("test"), questPath, reading);
        return *scripts.insert(key,
                               quest ? std::optional(Loaded{
                                   QuestScript::load(quest->text), quest->dialect, quest->files})
                                     : std::nullopt);
    };

    int code = Cli::Ok;
    QJsonArray results;
    JoinedQuest files; // of the last quest played
    for (const QString &path : std::as_const(walks)) {
        WalkResult result;
        Walkthrough::Error error;
        const std::optional<Walkthrough> walk = WalkFiles::read(path, &error);
        if (!walk) {
            result.status = WalkResult::Status::Unreadable;
            result.line = error.line;
            result.message = error.message;
            io.err(error.line > 0
                       ? QStringLiteral("tarvel-cli test: %1:%2: %3")
                             .arg(path)
                             .arg(error.line)
                             .arg(error.message)
                       : QStringLiteral("tarvel-cli test: %1: %2").arg(path, error.message));
            code = Cli::Usage;
        } else {
            const std::optional<Loaded> &quest = scriptIn(walk->encoding);
            if (!quest)
                return Cli::Usage;
            UrqEngine::Options options;
            options.dialect = quest->dialect;
            result = WalkRunner::run(quest->script, *walk, options);
            files = quest->files;
            if (result.status == WalkResult::Status::Fail && code == Cli::Ok)
                code = Cli::Fault;
        }
        if (args->json) {
            QJsonObject entry{{QStringLiteral("walk"), path},
                              {QStringLiteral("status"), statusName(result.status)},
                              {QStringLiteral("steps"), result.steps}};
            if (result.status != WalkResult::Status::Pass) {
                entry.insert(QStringLiteral("line"), result.line);
                entry.insert(QStringLiteral("message"), result.message);
            }
            if (result.status == WalkResult::Status::Fail) {
                const JoinedQuest::Place place = files.place(result.questLine);
                entry.insert(QStringLiteral("location"), result.location);
                entry.insert(QStringLiteral("questLine"), place.line);
                entry.insert(QStringLiteral("questFile"), place.file);
            }
            results.append(entry);
            continue;
        }
        if (result.status == WalkResult::Status::Pass)
            io.out(QStringLiteral("PASS %1 (%2 steps)").arg(path).arg(result.steps));
        else if (result.status == WalkResult::Status::Fail)
            io.out(QStringLiteral("FAIL %1:%2: %3 (локация \"%4\", строка квеста %5)")
                       .arg(path)
                       .arg(result.line)
                       .arg(result.message, result.location)
                       .arg(files.isSeveral() ? files.where(result.questLine)
                                              : QString::number(result.questLine)));
    }
    if (args->json) {
        const QJsonObject root{{QStringLiteral("quest"), questPath},
                               {QStringLiteral("walks"), results}};
        io.out(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)).trimmed());
    }
    return code;
}

} // namespace TestCommand
