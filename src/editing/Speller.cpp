#include "editing/Speller.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <hunspell.hxx>

namespace {

bool isCyrillic(QChar c)
{
    return c.script() == QChar::Script_Cyrillic;
}

} // namespace

QStringList Speller::defaultFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts")};
}

QString Speller::dictionaryName(const QString &language)
{
    const QString code = language.trimmed().left(2).toLower();
    return code == u"en" ? QStringLiteral("en_US") : QStringLiteral("ru_RU");
}

Speller::Speller(const QString &language, const QStringList &folders)
    : m_name(dictionaryName(language))
    , m_cyrillic(m_name.startsWith(u"ru"))
{
    for (const QString &folder : folders) {
        const QString aff = QDir(folder).filePath(m_name + QStringLiteral(".aff"));
        const QString dic = QDir(folder).filePath(m_name + QStringLiteral(".dic"));
        if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic))
            continue;
        m_dictionary = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                  QFile::encodeName(dic).constData());
        const std::string encoding = m_dictionary->get_dict_encoding();
        m_utf8 = encoding == "UTF-8" || encoding == "utf-8";
        break;
    }
}

Speller::~Speller() = default;

bool Speller::isOwnScript(QStringView word) const
{
    // A word with a Cyrillic letter is Russian, whatever else it holds: a Latin
    // "c" typed in a Russian word is a misspelling.
    bool cyrillic = false;
    for (QChar c : word) {
        if (isCyrillic(c)) {
            cyrillic = true;
            break;
        }
    }
    return cyrillic == m_cyrillic;
}

bool Speller::isCorrect(QStringView word) const
{
    if (!m_dictionary || word.isEmpty() || !isOwnScript(word))
        return true;
    QString text = word.toString();
    // A stress mark over a vowel is no part of the spelling.
    text.removeIf([](QChar c) { return c.isMark(); });
    QMutexLocker lock(&m_lock);
    if (isAccepted(text.toLower()))
        return true;
    const auto known = m_verdicts.constFind(text);
    if (known != m_verdicts.constEnd())
        return *known;
    bool correct = lookUp(text);
    if (!correct && text.contains(u'ё')) {
        // Most texts write "е" for "ё", and so does the dictionary.
        QString plain = text;
        plain.replace(u'ё', u'е');
        correct = lookUp(plain);
    }
    m_verdicts.insert(text, correct);
    return correct;
}

bool Speller::lookUp(const QString &word) const
{
    const QByteArray bytes = m_utf8 ? word.toUtf8() : word.toLatin1();
    return m_dictionary->spell(std::string(bytes.constData(), size_t(bytes.size())));
}

bool Speller::isAccepted(const QString &lowered) const
{
    if (m_skipped.contains(lowered))
        return true;
    for (const QSet<QString> &words : m_accepted) {
        if (words.contains(lowered))
            return true;
    }
    return false;
}

QStringList Speller::suggestions(const QString &word) const
{
    if (!m_dictionary)
        return {};
    const QByteArray bytes = m_utf8 ? word.toUtf8() : word.toLatin1();
    QMutexLocker lock(&m_lock);
    QStringList found;
    for (const std::string &s :
         m_dictionary->suggest(std::string(bytes.constData(), size_t(bytes.size())))) {
        const QByteArray raw(s.data(), qsizetype(s.size()));
        found.append(m_utf8 ? QString::fromUtf8(raw) : QString::fromLatin1(raw));
    }
    return found;
}

void Speller::accept(const QString &word)
{
    QMutexLocker lock(&m_lock);
    m_skipped.insert(word.toLower());
}

void Speller::setAccepted(const QString &source, const QStringList &words)
{
    QSet<QString> lowered;
    for (const QString &w : words)
        lowered.insert(w.toLower());
    QMutexLocker lock(&m_lock);
    m_accepted.insert(source, lowered);
}
