#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

// One language's spelling dictionary (Hunspell, with Debian's .aff and .dic
// files) and the words the author has let stand: the user's word list, the
// quest's and the words skipped in this session. Words of the other script
// (Latin words in a Russian quest, Cyrillic ones in an English quest) are left
// alone: they are names, markup or another language. Verdicts are kept, so a
// word is looked up once. Safe to use from several threads.
class Speller
{
public:
    // Where Debian puts the dictionaries.
    static QStringList defaultFolders();
    // "ru" for a language that names no dictionary of its own: the quests'
    // language unless the manifest says otherwise.
    static QString dictionaryName(const QString &language);

    // The dictionary of `language` ("ru", "en", "ru-RU", "en_US", "" for
    // Russian) from the first of `folders` that holds it.
    explicit Speller(const QString &language, const QStringList &folders = defaultFolders());
    ~Speller();
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    // False when no dictionary was found: every word then passes.
    bool isValid() const { return m_dictionary != nullptr; }
    // "ru_RU" or "en_US".
    QString name() const { return m_name; }

    // True when the word is spelt right, is of the other script, or was let stand.
    bool isCorrect(QStringView word) const;
    // The dictionary's suggestions for a word, best first.
    QStringList suggestions(const QString &word) const;
    // Lets a word stand from now on, in any case of its letters.
    void accept(const QString &word);
    // Lets the words of a list stand, replacing those of the list given before
    // under the same `source` ("user", "quest").
    void setAccepted(const QString &source, const QStringList &words);

private:
    bool isOwnScript(QStringView word) const;
    bool lookUp(const QString &word) const;        // with m_lock held
    bool isAccepted(const QString &lowered) const; // with m_lock held

    QString m_name;
    bool m_cyrillic = true; // the dictionary's script
    std::unique_ptr<Hunspell> m_dictionary;
    bool m_utf8 = true; // the dictionary's encoding; else ISO 8859-1
    mutable QMutex m_lock;
    mutable QHash<QString, bool> m_verdicts;
    QHash<QString, QSet<QString>> m_accepted; // lower-cased, by source
    QSet<QString> m_skipped;                  // lower-cased
};
