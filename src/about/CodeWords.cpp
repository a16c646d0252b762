#include "about/CodeWords.h"

#include "core/Text.h"

#include <utility>

namespace {
// The Russian layout's letters, key by key, and what the same keys type on the
// US English layout.
const QString RussianKeys = QStringLiteral("йцукенгшщзхъфывапролджэячсмитьбюё");
const QString LatinKeys = QStringLiteral("qwertyuiop[]asdfghjkl;'zxcvbnm,.`");

const std::pair<const char16_t *, CodeWords::Effect> Words[] = {
    {u"гриб", CodeWords::Effect::ShowHiddenMenus},
    {u"вилка", CodeWords::Effect::ShowDebugButton},
    {u"дождь", CodeWords::Effect::ShowTypedKeys},
    {u"фух", CodeWords::Effect::Close},
};
} // namespace

namespace CodeWords {

QString latinLayout(QStringView word)
{
    QString keys;
    keys.reserve(word.size());
    for (const QChar c : word) {
        const qsizetype key = RussianKeys.indexOf(c.toLower());
        keys.append(key >= 0 ? LatinKeys.at(key) : c);
    }
    return keys;
}

QList<Effect> found(QStringView typed)
{
    QList<Effect> effects;
    for (const auto &[word, effect] : Words) {
        const QStringView russian(word);
        if (containsNoCase(typed, russian) || containsNoCase(typed, latinLayout(russian)))
            effects.append(effect);
    }
    return effects;
}

} // namespace CodeWords
