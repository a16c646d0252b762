/*
 * Turns a help topic into the fixed texts of its message box and supplies the idle status text,
 * keeping no state between calls.
 */
#include "HelpMessages.h"

using namespace Qt::StringLiterals;

HelpMessage helpMessage(HelpTopic topic)
{
    using Icon = HelpMessage::Icon;
    // There is no default label, so a compiler that warns about unhandled enumerators can report a
    // topic added without a box here.
    switch (topic) {
    case HelpTopic::Help:
        // The braces fill HelpMessage in its declaration order: caption, title, icon, text.
        // Caption and title are both strings, so swapping them would still compile.
        return {u"Помощь"_s, u"П О М О Щ Ь"_s, Icon::None, u"Да поможет вам бог!"_s};
    case HelpTopic::Tips:
        return {u"Советы"_s,
                u"Чего бы посоветовать?"_s,
                Icon::None,
                u"Э... Летайте самолетами аэрофлота!"_s};
    case HelpTopic::Support:
        return {u"Поддержка"_s, u"П О Д Д Е Р Ж К А"_s, Icon::None, u"Я вас поддерживаю!"_s};
    case HelpTopic::Author:
        // Adjacent literals join into one string before the _s suffix applies, so the last piece
        // alone carries it. Spaces between words must stand inside the pieces.
        return {u"Дак... автор кто?"_s,
                u"А... автор кто?"_s,
                Icon::Information,
                u"Кто-кто... Мы! Разработчики Tarvel, скромные труженики клавиатуры и "
                u"участники проекта сообщества ТОРВИЛЬ.\n\n"
                u"Похвалы, жалобы, найденные ошибки и гениальные идеи шлите на "
                u"tarvel@example.org - прочитаем все, честное слово.\n\n"
                u"См. также \"О программе\""_s};
    case HelpTopic::NewVersion:
        return {u"И где взять новую версию?"_s,
                u"Где взять новую версию проги?"_s,
                Icon::Information,
                u"Новая версия, как и положено, лежит на сайте программы:\n"
                u"https://tarvel.example.org\n\n"
                u"Заглядывайте почаще - вдруг там уже появилось что-нибудь еще новее!\n\n"
                u"См. также \"О программе\""_s};
    case HelpTopic::Project:
        return {u"А чего за \"проект\" такой?"_s,
                u"А чего за \"проект\" такой?"_s,
                Icon::Information,
                u"О! ТОРВИЛЬ - это великий и могучий проект сообщества любителей текстовых "
                u"квестов. Он живет уже больше года, делает кучу полезных вещей и все это время "
                u"мужественно ищет себе название (ТОРВИЛЬ - пока только рабочее).\n\n"
                u"Все подробности - на сайте основателя проекта:\n"
                u"https://torvil.example.org\n\n"
                u"А еще загляните в \"О программе\""_s};
    }
    // Reached only with a value outside the enumerators; the box then has empty strings and
    // Icon::None.
    return {};
}

QString idleStatusText()
{
    return u"- tarvel.example.org -"_s;
}
