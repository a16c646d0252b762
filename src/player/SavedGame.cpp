#include "player/SavedGame.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kFormat = QStringLiteral("tarvel-saved-game");
constexpr int kVersion = 1;

} // namespace

QString SavedGame::md5Of(const QString &questText)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(questText.toUtf8(), QCryptographicHash::Md5).toHex());
}

QByteArray SavedGame::toJson() const
{
    QJsonArray stepLines;
    for (const WalkStep &step : steps)
        stepLines.append(step.text());
    QJsonObject root{{QStringLiteral("format"), kFormat},
                     {QStringLiteral("version"), kVersion},
                     {QStringLiteral("quest"), quest},
                     {QStringLiteral("md5"), md5},
                     {QStringLiteral("mode"), mode.name()},
                     {QStringLiteral("seed"), QString::number(seed)},
                     {QStringLiteral("steps"), stepLines}};
    if (!encoding.isEmpty())
        root.insert(QStringLiteral("encoding"), encoding);
    if (!start.isEmpty())
        root.insert(QStringLiteral("start"), start);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<SavedGame> SavedGame::fromJson(const QByteArray &json, QString *error)
{
    auto fail = [error](const QString &message) -> std::optional<SavedGame> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    const QJsonObject root = document.object();
    if (parseError.error != QJsonParseError::NoError || !document.isObject()
        || root.value(QStringLiteral("format")).toString() != kFormat) {
        // A save cut short is still recognisable by its start.
        if (json.trimmed().startsWith('{') && json.contains(kFormat.toUtf8()))
            return fail(QStringLiteral("файл сохранения оборван или испорчен"));
        return fail(QStringLiteral("это не сохранённая игра Tarvel"));
    }
    if (root.value(QStringLiteral("version")).toInt() != kVersion)
        return fail(QStringLiteral("сохранение сделано другой версией Tarvel (формат %1)")
                        .arg(root.value(QStringLiteral("version")).toVariant().toString()));
    SavedGame game;
    game.quest = root.value(QStringLiteral("quest")).toString();
    game.md5 = root.value(QStringLiteral("md5")).toString();
    game.encoding = root.value(QStringLiteral("encoding")).toString();
    game.start = root.value(QStringLiteral("start")).toString();
    const std::optional<UrqDialect> mode
        = UrqDialect::fromName(root.value(QStringLiteral("mode")).toString());
    bool seedOk = false;
    game.seed = root.value(QStringLiteral("seed")).toString().toLongLong(&seedOk);
    const QJsonValue steps = root.value(QStringLiteral("steps"));
    if (game.quest.isEmpty() || !mode || !seedOk || !steps.isArray())
        return fail(
            QStringLiteral("в файле сохранения нет нужных полей (quest, mode, seed, steps)"));
    game.mode = *mode;
    const QJsonArray lines = steps.toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::optional<WalkStep> step = Walkthrough::parseStep(lines[i].toString());
        if (!lines[i].isString() || !step || !step->isAction())
            return fail(QStringLiteral("шаг %1 сохранения не читается").arg(i + 1));
        game.steps.append(*step);
    }
    return game;
}
