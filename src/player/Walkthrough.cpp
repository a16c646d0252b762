#include "player/Walkthrough.h"

#include <QRegularExpression>

namespace {

// "#2" or "L1": a button or link by its place.
bool placeNumber(const QString &text, QChar mark, int *number)
{
    if (text.size() < 2 || text.size() > 10 || text[0] != mark)
        return false;
    bool ok = false;
    const int value = text.mid(1).toInt(&ok);
    for (QChar c : QStringView(text).mid(1)) {
        if (c < u'0' || c > u'9')
            return false;
    }
    if (!ok || value < 1)
        return false;
    *number = value;
    return true;
}

// The keyword of a line and the rest after it, trimmed.
std::pair<QString, QString> splitKeyword(const QString &line)
{
    const qsizetype space = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
    if (space < 0)
        return {line, QString()};
    return {line.left(space), line.mid(space + 1).trimmed()};
}

} // namespace

QString WalkStep::text() const
{
    switch (kind) {
    case Kind::Choose:
        return QStringLiteral("choose ") + argument;
    case Kind::ChooseButton:
        return QStringLiteral("choose #%1").arg(number);
    case Kind::ChooseLink:
        return QStringLiteral("choose L%1").arg(number);
    case Kind::Use:
        return QStringLiteral("use ") + argument;
    case Kind::Input:
        return QStringLiteral("input ") + argument;
    case Kind::Key:
        return QStringLiteral("key %1").arg(number);
    case Kind::Set:
        return QStringLiteral("set ") + argument;
    case Kind::ExpectText:
        return QStringLiteral("expect text ") + argument;
    case Kind::ExpectNoText:
        return QStringLiteral("expect no-text ") + argument;
    case Kind::ExpectLoc:
        return QStringLiteral("expect loc ") + argument;
    case Kind::ExpectEnd:
        return QStringLiteral("expect end");
    case Kind::ExpectCondition:
        return QStringLiteral("expect ") + argument;
    }
    return QString();
}

std::optional<WalkStep> Walkthrough::parseStep(const QString &rawLine, QString *error)
{
    auto fail = [error](const QString &message) -> std::optional<WalkStep> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    const auto [keyword, rest] = splitKeyword(rawLine.trimmed());
    WalkStep step;
    if (keyword == QLatin1String("choose")) {
        if (rest.isEmpty())
            return fail(QStringLiteral("после choose нужна надпись кнопки или ссылки, #N или LN"));
        if (placeNumber(rest, u'#', &step.number))
            step.kind = WalkStep::Kind::ChooseButton;
        else if (placeNumber(rest, u'L', &step.number))
            step.kind = WalkStep::Kind::ChooseLink;
        else
            step = WalkStep{WalkStep::Kind::Choose, rest};
        return step;
    }
    if (keyword == QLatin1String("use")) {
        if (rest.isEmpty())
            return fail(QStringLiteral("после use нужно действие: ПРЕДМЕТ или ПРЕДМЕТ: ДЕЙСТВИЕ"));
        return WalkStep{WalkStep::Kind::Use, rest};
    }
    if (keyword == QLatin1String("input")) {
        // An empty answer is an answer too.
        return WalkStep{WalkStep::Kind::Input, rest};
    }
    if (keyword == QLatin1String("key")) {
        bool ok = false;
        const int code = rest.toInt(&ok);
        if (!ok || code < 0 || code > 0x10FFFF)
            return fail(QStringLiteral("key ждёт код клавиши: число от 0, а не \"%1\"").arg(rest));
        step.kind = WalkStep::Kind::Key;
        step.number = code;
        return step;
    }
    if (keyword == QLatin1String("set")) {
        if (rest.indexOf(u'=') <= 0)
            return fail(QStringLiteral("set ждёт ИМЯ = ЗНАЧЕНИЕ или inv_ПРЕДМЕТ = ЧИСЛО"));
        return WalkStep{WalkStep::Kind::Set, rest};
    }
    if (keyword == QLatin1String("expect")) {
        const auto [what, argument] = splitKeyword(rest);
        if (rest.isEmpty())
            return fail(QStringLiteral("после expect нужно text, no-text, loc, end или условие"));
        if (what == QLatin1String("end") && argument.isEmpty())
            return WalkStep{WalkStep::Kind::ExpectEnd, QString()};
        struct Form
        {
            const char *word;
            WalkStep::Kind kind;
        };
        for (const Form &form : {Form{"text", WalkStep::Kind::ExpectText},
                                 Form{"no-text", WalkStep::Kind::ExpectNoText},
                                 Form{"loc", WalkStep::Kind::ExpectLoc}}) {
            if (what != QLatin1String(form.word))
                continue;
            if (argument.isEmpty())
                return fail(QStringLiteral("после expect %1 нужен текст").arg(what));
            return WalkStep{form.kind, argument};
        }
        return WalkStep{WalkStep::Kind::ExpectCondition, rest};
    }
    return fail(QStringLiteral("непонятная строка: ожидается seed, mode, encoding, choose, use, "
                               "input, key или expect"));
}

std::optional<Walkthrough> Walkthrough::parse(const QString &text, Error *error)
{
    Walkthrough walk;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i) + 1;
        QString line = lines[i].trimmed();
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        auto fail = [&](const QString &message) -> std::optional<Walkthrough> {
            if (error)
                *error = Error{number, message};
            return std::nullopt;
        };
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto [keyword, rest] = splitKeyword(line);
        if (keyword == QLatin1String("seed")) {
            bool ok = false;
            const qint64 seed = rest.toLongLong(&ok);
            if (!ok)
                return fail(QStringLiteral("seed ждёт целое число, а не \"%1\"").arg(rest));
            walk.seed = seed;
            continue;
        }
        if (keyword == QLatin1String("mode")) {
            const std::optional<UrqDialect> dialect = UrqDialect::fromName(rest);
            if (!dialect)
                return fail(QStringLiteral("mode ждёт одно из: %1, а не \"%2\"")
                                .arg(UrqDialect::names().join(QLatin1String(", ")), rest));
            walk.mode = dialect;
            continue;
        }
        if (keyword == QLatin1String("encoding")) {
            if (rest == QLatin1String("auto")) {
                walk.encoding.reset();
                continue;
            }
            const std::optional<TextEncoding> encoding = encodingFromName(rest);
            if (!encoding)
                return fail(
                    QStringLiteral("encoding ждёт auto, cp1251 или utf8, а не \"%1\"").arg(rest));
            walk.encoding = encoding;
            continue;
        }
        QString message;
        std::optional<WalkStep> step = parseStep(line, &message);
        if (!step)
            return fail(message);
        step->line = number;
        walk.steps.append(*step);
    }
    return walk;
}

QString Walkthrough::toText() const
{
    QString text = QStringLiteral("seed %1\n").arg(seed);
    if (mode)
        text += QStringLiteral("mode %1\n").arg(mode->name());
    if (encoding)
        text += QStringLiteral("encoding %1\n").arg(encodingName(*encoding));
    for (const WalkStep &step : steps)
        text += step.text() + u'\n';
    return text;
}

int Walkthrough::actionCount() const
{
    int count = 0;
    for (const WalkStep &step : steps)
        count += step.isAction() ? 1 : 0;
    return count;
}

QString Walkthrough::encodingName(TextEncoding encoding)
{
    return encoding.kind() == TextEncoding::Cp1251 ? QStringLiteral("cp1251")
                                                   : QStringLiteral("utf8");
}

std::optional<TextEncoding> Walkthrough::encodingFromName(const QString &name)
{
    if (name == QLatin1String("cp1251"))
        return TextEncoding(TextEncoding::Cp1251);
    if (name == QLatin1String("utf8"))
        return TextEncoding(TextEncoding::Utf8);
    return std::nullopt;
}
