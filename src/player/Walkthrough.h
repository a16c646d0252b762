#pragma once

#include "core/TextEncoding.h"
#include "urq/UrqDialect.h"

#include <QList>
#include <QString>

#include <optional>

// A walkthrough: a game written down as plain lines an author can also write by
// hand (a `.walk` file, UTF-8), and checks of what the game shows on the way.
//
//   # comment
//   seed 3
//   mode dosurq
//   encoding cp1251
//   choose Открыть дверь      a button or link by its caption as shown
//   choose #2                 the second button
//   choose L1                 the first link
//   use Ключ: Открыть         an inventory action by its caption
//   input Вася                the answer to the next `input`
//   key 13                    the key for the next `anykey`
//   expect text Дверь         the text shown since the last choice holds this
//   expect no-text Ошибка     ... and does not hold this
//   expect loc room5          the current location
//   expect end                nothing more to choose
//   expect gold>=10           any other expectation: a URQ condition, true now
struct WalkStep
{
    enum class Kind : quint8 {
        Choose,          // argument: a caption
        ChooseButton,    // number: the button (from 1)
        ChooseLink,      // number: the link (from 1)
        Use,             // argument: the action's caption
        Input,           // argument: the answer
        Key,             // number: the key code
        Set,             // argument: "NAME = VALUE", the state the author set (see
                         // UrqEngine::setByAuthor)
        ExpectText,      // argument: the text
        ExpectNoText,    // argument: the text
        ExpectLoc,       // argument: the label
        ExpectEnd,       //
        ExpectCondition, // argument: the condition
    };

    Kind kind = Kind::Choose;
    QString argument;
    int number = 0;
    int line = 0; // the line of the walk it was read from (1-based), 0 when made

    // Moves the game on (a choice, an action, an answer, a key), as opposed to
    // checking it.
    bool isAction() const { return kind < Kind::ExpectText; }
    bool isChoice() const
    {
        return kind == Kind::Choose || kind == Kind::ChooseButton || kind == Kind::ChooseLink
               || kind == Kind::Use;
    }
    // The line as a walk file holds it.
    QString text() const;

    friend bool operator==(const WalkStep &, const WalkStep &) = default;
};

class Walkthrough
{
public:
    qint64 seed = 1;
    std::optional<UrqDialect> mode;
    std::optional<TextEncoding> encoding;
    QList<WalkStep> steps;

    // A line that cannot be read: where and why.
    struct Error
    {
        int line = 0;
        QString message;
    };

    // Reads a walk's text; nullopt with `error` filled when a line is not one of
    // the forms above.
    static std::optional<Walkthrough> parse(const QString &text, Error *error = nullptr);
    // Reads one line that is a step (an action or an expectation); nullopt for
    // anything else.
    static std::optional<WalkStep> parseStep(const QString &line, QString *error = nullptr);
    // The walk as a file holds it: seed, mode and encoding when set, then the
    // steps, every line ending in "\n".
    QString toText() const;

    // How many steps move the game on.
    int actionCount() const;

    // The name a walk file gives `encoding`: "cp1251", "utf8"; and back.
    static QString encodingName(TextEncoding encoding);
    static std::optional<TextEncoding> encodingFromName(const QString &name);
};
