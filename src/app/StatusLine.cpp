#include "StatusLine.h"

using namespace Qt::StringLiterals;

namespace {

enum class Form { One, TwoToFour, Many };

Form formFor(qint64 n)
{
    // Only the last two decimal digits decide.
    const qint64 lastTwo = (n < 0 ? -(n % 100) : n % 100);
    if (lastTwo >= 11 && lastTwo <= 14)
        return Form::Many;
    const qint64 last = lastTwo % 10;
    if (last == 1)
        return Form::One;
    if (last >= 2 && last <= 4)
        return Form::TwoToFour;
    return Form::Many;
}

} // namespace

QString CountForm(qint64 n, WordSet words)
{
    const Form form = formFor(n);
    switch (words) {
    case WordSet::Labels:
        return form == Form::One ? u"метка"_s : form == Form::TwoToFour ? u"метки"_s : u"меток"_s;
    case WordSet::Characters:
        return form == Form::One         ? u"символ"_s
               : form == Form::TwoToFour ? u"символа"_s
                                         : u"символов"_s;
    case WordSet::Selected:
        return form == Form::One ? u"выделен"_s : u"выделено"_s;
    }
    return QString();
}

QString FileSizeText(qint64 length, qint64 selectionLength, QStringView decimalSeparator)
{
    QString text;
    if (length <= 1024) {
        text = QString::number(length) + u" б"_s;
    } else {
        // Hundredths of a kilobyte in whole numbers; an exact half rounds up.
        const quint64 hundredths = (quint64(length) * 100 + 512) / 1024;
        const quint64 whole = hundredths / 100;
        const quint64 fraction = hundredths % 100;
        text = QString::number(whole);
        text += decimalSeparator;
        if (fraction % 10 != 0)
            text += QString::number(fraction).rightJustified(2, u'0');
        else if (fraction != 0)
            text += QString::number(fraction / 10);
        text += u" Кб"_s;
    }
    if (selectionLength > 0) {
        text += u", "_s + QString::number(selectionLength) + u' '
                + CountForm(selectionLength, WordSet::Characters) + u' '
                + CountForm(selectionLength, WordSet::Selected);
    }
    return text;
}

QString statusLineText(qint64 labelCount,
                       qint64 length,
                       qint64 selectionLength,
                       QStringView decimalSeparator,
                       QStringView encoding,
                       QStringView dialect,
                       int gamePart,
                       int gameFiles)
{
    QString text = u"В файле содержится "_s + QString::number(labelCount) + u' '
                   + CountForm(labelCount, WordSet::Labels) + u", размер файла "_s
                   + FileSizeText(length, selectionLength, decimalSeparator);
    if (!encoding.isEmpty())
        text += u", кодировка "_s + encoding.toString();
    if (!dialect.isEmpty())
        text += u", плеер "_s + dialect.toString();
    if (gameFiles > 1 && gamePart > 0)
        text += u", файл "_s + QString::number(gamePart) + u" из "_s + QString::number(gameFiles)
                + u" игры"_s;
    return text;
}
