#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The rules of the URQ player a quest is written for. A game starts in `dosurq`
// (URQ 1.xx as the DOS player ran it); a quest written for another player
// switches by assigning `urq_mode`. Only a few rules differ: comment cutting,
// what `goto` does to `current_loc`, where visits are counted, `location`, the
// `common` location and a few system variables. Widget-free.
class UrqDialect
{
public:
    enum class Kind : quint8 { DosUrq, RipUrq, UrqW, AkUrq };

    constexpr UrqDialect() = default;
    constexpr explicit UrqDialect(Kind kind)
        : m_kind(kind)
    {}

    // The dialect of that name ("dosurq", "ripurq", "urqw", "akurq"), or nothing.
    static std::optional<UrqDialect> fromName(QStringView name);
    // What an assignment to `urq_mode` switches to: one of the four names as
    // written, anything else `urqw`.
    static UrqDialect assigned(QStringView value);
    // The four names, `dosurq` first.
    static QStringList names();

    Kind kind() const { return m_kind; }
    QString name() const;
    bool operator==(const UrqDialect &other) const = default;

    // A `;` cuts a comment from a line when it runs (else it is text).
    bool cutsComments() const { return m_kind != Kind::UrqW; }
    // `goto` moves `current_loc` and `previous_loc` as a click does.
    bool gotoMovesLocation() const { return m_kind == Kind::RipUrq || m_kind == Kind::UrqW; }
    // Visits of a label are counted in the variable named like the label
    // rather than in `count_<label>`.
    bool countsInLabelVariable() const { return m_kind == Kind::RipUrq; }
    // The variable that counts the visits of the label with that key.
    QString visitCounter(const QString &labelKey) const;
    // `location` names the label last entered.
    bool setsLocation() const { return m_kind == Kind::AkUrq; }
    // A click always runs `common`, whatever the variable `common` holds.
    bool alwaysPlainCommon() const { return m_kind == Kind::RipUrq; }
    // `date` reads the player's clock (days since 1970-01-01).
    bool dateFromClock() const { return m_kind == Kind::UrqW; }
    // `urq_type` reads 1 and `quest_path` an empty string.
    bool namesItsPlayer() const { return m_kind == Kind::AkUrq; }
    // A game that starts in these rules prints its `<html>` blocks (see
    // QuestScript::printHtmlBlocks()).
    bool printsHtmlBlocks() const { return m_kind == Kind::AkUrq; }

private:
    Kind m_kind = Kind::DosUrq;
};
