#pragma once

#include "core/Dialogs.h"

#include <QList>
#include <QStringList>

#include <variant>

// Answers the program's boxes and dialogs from a script, in order, and records
// what was asked. A box nobody scripted is answered with a cancel and noted in
// `unexpected`, so a test sees it instead of hanging on a modal window.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Input, Open, Save, Font, Choice };

    struct Asked
    {
        Kind kind = Kind::Message;
        QString text; // message or prompt
        QString title;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        FileRequest request;
        QString defaultAnswer;
        Answer defaultButton = Answer::Yes; // of a message box
        QStringList choices;                // the captions of a choice's buttons
        Font font;                          // the preset of a font dialog
        QWidget *over = nullptr;            // the window it stood over; nullptr: the main one
    };

    void answerMessage(Answer answer) { m_script.append(Step{Kind::Message, answer}); }
    void answerInput(std::optional<QString> text) { m_script.append(Step{Kind::Input, text}); }
    void answerOpen(std::optional<QString> path) { m_script.append(Step{Kind::Open, path}); }
    void answerSave(std::optional<QString> path) { m_script.append(Step{Kind::Save, path}); }
    void answerFont(std::optional<Font> font) { m_script.append(Step{Kind::Font, font}); }
    // Presses the button of that caption in the next choice box.
    void answerChoice(const QString &caption)
    {
        m_script.append(Step{Kind::Choice, std::optional<QString>(caption)});
    }

    // Answers scripted but never asked for.
    int pending() const { return int(m_script.size()); }

    QList<Asked> asked;
    QStringList unexpected;

    Answer message(const QString &text,
                   Buttons buttons,
                   Icon icon,
                   const QString &title,
                   Answer defaultButton) override
    {
        Asked question;
        question.kind = Kind::Message;
        question.text = text;
        question.title = title;
        question.buttons = buttons;
        question.icon = icon;
        question.defaultButton = defaultButton;
        record(question);
        if (auto answer = next<Answer>(Kind::Message))
            return *answer;
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    std::optional<QString>
    input(const QString &prompt, const QString &title, const QString &defaultAnswer) override
    {
        Asked question;
        question.kind = Kind::Input;
        question.text = prompt;
        question.title = title;
        question.defaultAnswer = defaultAnswer;
        record(question);
        return next<std::optional<QString>>(Kind::Input).value_or(std::nullopt);
    }
    std::optional<QString> openFile(const FileRequest &request) override
    {
        Asked question;
        question.kind = Kind::Open;
        question.title = request.title;
        question.request = request;
        record(question);
        return next<std::optional<QString>>(Kind::Open).value_or(std::nullopt);
    }
    std::optional<QString> saveFile(const FileRequest &request) override
    {
        Asked question;
        question.kind = Kind::Save;
        question.title = request.title;
        question.request = request;
        record(question);
        return next<std::optional<QString>>(Kind::Save).value_or(std::nullopt);
    }
    std::optional<Font> chooseFont(const Font &preset) override
    {
        Asked question;
        question.kind = Kind::Font;
        question.text = preset.family;
        question.font = preset;
        record(question);
        return next<std::optional<Font>>(Kind::Font).value_or(std::nullopt);
    }

    int choose(const QString &text,
               const QStringList &buttons,
               Icon icon,
               const QString &title) override
    {
        Asked question;
        question.kind = Kind::Choice;
        question.text = text;
        question.title = title;
        question.icon = icon;
        question.choices = buttons;
        record(question);
        const std::optional<QString> caption
            = next<std::optional<QString>>(Kind::Choice).value_or(std::nullopt);
        return caption ? int(buttons.indexOf(*caption)) : -1;
    }

private:
    void record(Asked question)
    {
        question.over = over();
        asked.append(question);
    }

    struct Step
    {
        Kind kind;
        std::variant<Answer, std::optional<QString>, std::optional<Font>> value;
    };

    template<typename T>
    std::optional<T> next(Kind kind)
    {
        if (m_script.isEmpty() || m_script.constFirst().kind != kind) {
            unexpected.append(QStringLiteral("unscripted %1: %2")
                                  .arg(int(kind))
                                  .arg(asked.constLast().text + asked.constLast().title));
            return std::nullopt;
        }
        const Step step = m_script.takeFirst();
        return std::get<T>(step.value);
    }

    QList<Step> m_script;
};
