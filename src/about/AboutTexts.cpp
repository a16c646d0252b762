#include "about/AboutTexts.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
const QString ProjectName = u"ТОРВИЛЬ"_s;
} // namespace

namespace AboutTexts {

QString versionCaption()
{
    return u"Версия %1.%2.%3"_s.arg(TARVEL_VERSION_MAJOR)
        .arg(TARVEL_VERSION_MINOR)
        .arg(TARVEL_VERSION_PATCH);
}

QString productName()
{
    return u"Tarvel"_s;
}

QString credits()
{
    return u"\n\n"
           u"Странник\nКлючник\nПолуночник\nЛодочник\nФонарщик\nСказочник\nКартограф\n"
           u"Летописец\nЗвонарь\nМельник\nБродяга\nКузнец\nСадовник\nРыболов\nЧасовщик\n"
           u"Печник\nСтекольщик\nГончар\nПасечник\nЛесничий\nШтурман\nПереплетчик\n"
           u"Трубочист\nВолшебник\n"
           u"\n"
           u"Почетные участники:\n"
           u"\n"
           u"Хранитель\nПривратник\nЗвездочет\n"_s;
}

QString creditsHeading()
{
    return u"____ Команда ТОРВИЛЬ"_s;
}

QString description()
{
    return u"Tarvel - редактор текстовых квестов для платформы URQ 1.xx, сделанный для "
           u"участников проекта ТОРВИЛЬ. Панели меток и инвентаря, кнопки ключевых слов и "
           u"шаблоны, редакторы ссылок и локаций, анализ квеста, запуск и компиляция - все "
           u"под рукой. Свободная программа: GNU GPL 3.0 или новее."_s;
}

QString authorAddress()
{
    return u"tarvel@example.org"_s;
}

QString authorLine()
{
    return u"Автор: "_s + authorAddress();
}

QString webPageLine()
{
    return u"страничка Tarvel"_s;
}

QString webPageLink()
{
    // Written to cover the word "Tarvel" of the line letter for letter.
    return u"Tarvel.example.org"_s;
}

QString rightsNotice()
{
    return u"© Tarvel, лицензия GNU GPL 3.0+, проект "_s + ProjectName;
}

QString rightsNoticeBlanked()
{
    return QString(rightsNotice()).replace(ProjectName, QString(ProjectName.size(), u' '));
}

QString questSiteLink()
{
    return u"quests.example.org"_s;
}

QUrl webPageUrl()
{
    return QUrl(u"https://tarvel.example.org"_s);
}

QUrl questSiteUrl()
{
    return QUrl(u"https://quests.example.org"_s);
}

QUrl mailUrl()
{
    QUrl url(u"mailto:"_s + authorAddress());
    QUrlQuery query;
    query.addQueryItem(u"subject"_s, u"Tarvel"_s);
    query.addQueryItem(u"body"_s, u"Привет!"_s);
    url.setQuery(query);
    return url;
}

QString hiddenModeTitle()
{
    const QString gap(32, u' ');
    return u"О Г О !"_s + gap + u"-=Вход в чит-режим=-"_s + gap + u"О Г О !"_s;
}

QString hiddenModeMessage(int runCounter)
{
    return u"Вы это сделали!!! Теперь три ссылки пылают голубым огнем, а это значит ты вошел в "
           u"секретный режим и теперь перед тобой открыты все секреты Tarvel! Правда... пока их "
           u"маловато... даже совсем нет.. но.. это же бета-версия, вы же это понимаете, не так "
           u"ли? ж) Ну ладно, скажу кое-что, чего вы может и не знаете: эту программу вы "
           u"запускаете в "_s
           + QString::number(runCounter)
           + u" раз.\r\nИ еще кое-что: в этой версии работают следующие чит-коды \"гриб\", "
             u"\"дождь\"(теперь еще + две скрытых команды в меню), \"вилка\", \"фух\"(выход). Вот "
             u"и думайте, теперь, где их напечатать, раз такие вы умные.. ж) "_s;
}

} // namespace AboutTexts
