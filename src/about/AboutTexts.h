#pragma once

#include <QString>
#include <QUrl>

// The texts and addresses of the about window.
namespace AboutTexts {

// "Версия 0.8.4": the program's version as three plain numbers.
QString versionCaption();
QString productName();

QString credits();        // the list of members that scrolls
QString creditsHeading(); // above the credits
QString description();    // what the program is for

QString authorLine();    // ends in the author's mail address
QString authorAddress(); // that address, the link shown over it
QString webPageLine();   // "страничка Tarvel"
QString webPageLink();   // the site's address, shown over the word "Tarvel"
QString rightsNotice();  // names the project
// The notice with the project's name blanked out, for the link that reads in the gap.
QString rightsNoticeBlanked();
QString questSiteLink(); // the text-quest site, shown in that gap

QUrl webPageUrl();
QUrl questSiteUrl();
// A new mail to the author, with a subject and a greeting.
QUrl mailUrl();

// The box that greets the hidden mode, with the run counter in its text.
QString hiddenModeTitle();
QString hiddenModeMessage(int runCounter);

} // namespace AboutTexts
