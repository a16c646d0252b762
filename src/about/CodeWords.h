#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The code words typed in the about window's hidden mode and what they do.
namespace CodeWords {

enum class Effect {
    ShowHiddenMenus, // "гриб"
    ShowDebugButton, // "вилка"
    ShowTypedKeys,   // "дождь"
    Close,           // "фух"
};

// The same keys typed while the US English layout is active: each Russian letter
// becomes what its key types there ("ж" is ";").
QString latinLayout(QStringView word);

// The effect of every code word that occurs anywhere in `typed`, ignoring case,
// in Russian or with the Latin layout, in the order of the words above.
QList<Effect> found(QStringView typed);

} // namespace CodeWords
