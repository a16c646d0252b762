// The walk format read and written back, what a recording writes for a click,
// how a walk names an inventory action and a button,
// saved games in and out of JSON, and the state panel's model kept in step with
// a game without being rebuilt.
#include "PrintQString.h"
#include "player/GameStateModel.h"
#include "player/SavedGame.h"
#include "player/UrqEngine.h"
#include "player/Walkthrough.h"
#include "playtest/WalkReplay.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

TEST(Walkthrough, ReadsEveryFormAndWritesItBack)
{
    const QString text = QStringLiteral("\xFEFF# начало\r\n"
                                        "  seed -5  \r\n"
                                        "mode ripurq\n"
                                        "encoding utf8\n"
                                        "\n"
                                        "choose   Открыть дверь  \n"
                                        "choose #2\n"
                                        "choose L10\n"
                                        "choose #x\n"
                                        "choose L\n"
                                        "use Ключ: Открыть\n"
                                        "input\n"
                                        "input Вася Пупкин\n"
                                        "key 27\n"
                                        "expect text Дверь открыта\n"
                                        "expect no-text Ошибка\n"
                                        "expect loc room5\n"
                                        "expect end\n"
                                        "expect gold>=10 and inv_Ключ\n"
                                        "expect endgame=1\n");
    Walkthrough::Error error;
    const std::optional<Walkthrough> walk = Walkthrough::parse(text, &error);
    ASSERT_TRUE(walk) << error.line << ": " << error.message.toStdString();
    EXPECT_EQ(walk->seed, -5);
    EXPECT_EQ(walk->mode->name(), QStringLiteral("ripurq"));
    EXPECT_EQ(walk->encoding, TextEncoding(TextEncoding::Utf8));
    using K = WalkStep::Kind;
    const QList<std::tuple<K, QString, int, int>> expected{
        {K::Choose, QStringLiteral("Открыть дверь"), 0, 6},
        {K::ChooseButton, QString(), 2, 7},
        {K::ChooseLink, QString(), 10, 8},
        {K::Choose, QStringLiteral("#x"), 0, 9},
        {K::Choose, QStringLiteral("L"), 0, 10},
        {K::Use, QStringLiteral("Ключ: Открыть"), 0, 11},
        {K::Input, QString(), 0, 12},
        {K::Input, QStringLiteral("Вася Пупкин"), 0, 13},
        {K::Key, QString(), 27, 14},
        {K::ExpectText, QStringLiteral("Дверь открыта"), 0, 15},
        {K::ExpectNoText, QStringLiteral("Ошибка"), 0, 16},
        {K::ExpectLoc, QStringLiteral("room5"), 0, 17},
        {K::ExpectEnd, QString(), 0, 18},
        {K::ExpectCondition, QStringLiteral("gold>=10 and inv_Ключ"), 0, 19},
        {K::ExpectCondition, QStringLiteral("endgame=1"), 0, 20},
    };
    ASSERT_EQ(walk->steps.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const auto &[kind, argument, number, line] = expected[i];
        SCOPED_TRACE(walk->steps[i].text().toStdString());
        EXPECT_EQ(walk->steps[i].kind, kind);
        EXPECT_EQ(walk->steps[i].argument, argument);
        EXPECT_EQ(walk->steps[i].number, number);
        EXPECT_EQ(walk->steps[i].line, line);
    }
    EXPECT_EQ(walk->actionCount(), 9);

    // Written and read again, the same walk.
    const std::optional<Walkthrough> again = Walkthrough::parse(walk->toText());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->seed, walk->seed);
    EXPECT_EQ(again->mode->name(), walk->mode->name());
    EXPECT_EQ(again->encoding, walk->encoding);
    ASSERT_EQ(again->steps.size(), walk->steps.size());
    for (qsizetype i = 0; i < walk->steps.size(); ++i)
        EXPECT_EQ(again->steps[i].text(), walk->steps[i].text());
}

TEST(WalkReplay, ARecordingNamesAClickByCaptionOnlyWhenTheCaptionIsUnique)
{
    UrqReport report;
    report.buttons = {QStringLiteral(" <b>Идти</b> "),
                      QStringLiteral("Ждать"),
                      QStringLiteral("Ждать"),
                      QStringLiteral("#3"),
                      QStringLiteral("L1"),
                      QStringLiteral("")};
    report.links = {QStringLiteral("Идти дальше"), QStringLiteral("Ждать")};
    struct Case
    {
        bool link;
        int index;
        QString step;
    };
    const QList<Case> cases{
        {false, 0, QStringLiteral("choose Идти")},
        {false, 1, QStringLiteral("choose #2")}, // on two buttons and a link
        {false, 2, QStringLiteral("choose #3")},
        {false, 3, QStringLiteral("choose #4")}, // would read as a number
        {false, 4, QStringLiteral("choose #5")},
        {false, 5, QStringLiteral("choose #6")}, // no caption
        {true, 0, QStringLiteral("choose Идти дальше")},
        {true, 1, QStringLiteral("choose L2")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WalkReplay::choiceStep(report, c.link, c.index).text(), c.step) << c.index;
}

// A walk names an inventory action by its item and its label, which URQ
// compares ignoring case, Latin and Cyrillic (Ё too) alike; a button is named
// by its caption, which is text and matches exactly.
TEST(WalkReplay, AnActionMatchesIgnoringCaseAndACaptionExactly)
{
    const QuestScript script = QuestScript::load(QStringLiteral(":start\r\n"
                                                                "inv+ Ключ\r\n"
                                                                "inv+ Lamp\r\n"
                                                                "inv+ Ёж\r\n"
                                                                "btn room,Осмотреться\r\n"
                                                                "end\r\n"
                                                                ":use_Ключ_Открыть\r\n"
                                                                "pln Открыто\r\n"
                                                                "end\r\n"
                                                                ":Use_Lamp_Light\r\n"
                                                                "pln Светло\r\n"
                                                                "end\r\n"
                                                                ":USE_ЁЖ_Погладить\r\n"
                                                                "pln Колется\r\n"
                                                                "end\r\n"
                                                                ":room\r\n"
                                                                "pln Комната\r\n"
                                                                "end\r\n"));
    struct Case
    {
        QString walk;
        QString failure; // "" when the walk passes
    };
    const QList<Case> cases{
        {QStringLiteral("use Ключ: открыть\nexpect text Открыто"), QString()},
        {QStringLiteral("use Ключ: Открыть\nexpect text Открыто"), QString()},
        {QStringLiteral("use КЛЮЧ: ОТКРЫТЬ\nexpect text Открыто"), QString()},
        {QStringLiteral("use ключ: оТкрыТь\nexpect text Открыто"), QString()},
        {QStringLiteral("use LAMP: Light\nexpect text Светло"), QString()},
        {QStringLiteral("use lamp: LIGHT\nexpect text Светло"), QString()},
        {QStringLiteral("use ёж: погладить\nexpect text Колется"), QString()},
        {QStringLiteral("use ЁЖ: ПОГЛАДИТЬ\nexpect text Колется"), QString()},
        {QStringLiteral("use Еж: погладить"), QStringLiteral("нет действия \"Еж: погладить\"")},
        {QStringLiteral("use Ключ: Закрыть"), QStringLiteral("нет действия \"Ключ: Закрыть\"")},
        {QStringLiteral("use Ключ открыть"), QStringLiteral("нет действия \"Ключ открыть\"")},
        {QStringLiteral("choose Осмотреться\nexpect text Комната"), QString()},
        {QStringLiteral("choose осмотреться"),
         QStringLiteral("нет кнопки или ссылки \"осмотреться\"")},
        {QStringLiteral("choose ОСМОТРЕТЬСЯ"),
         QStringLiteral("нет кнопки или ссылки \"ОСМОТРЕТЬСЯ\"")},
    };
    for (const Case &c : cases) {
        const std::optional<Walkthrough> walk = Walkthrough::parse(c.walk);
        ASSERT_TRUE(walk) << c.walk.toStdString();
        const WalkResult result = WalkRunner::run(script, *walk);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(result.status, WalkResult::Status::Pass)
                << c.walk.toStdString() << ": " << result.message.toStdString();
        } else {
            EXPECT_EQ(result.status, WalkResult::Status::Fail) << c.walk.toStdString();
            EXPECT_TRUE(result.message.startsWith(c.failure))
                << c.walk.toStdString() << ": " << result.message.toStdString();
        }
    }
}

TEST(SavedGame, GoesThroughJsonAndRefusesWhatIsNotOne)
{
    SavedGame game;
    game.quest = QStringLiteral("дверь.qst");
    game.md5 = SavedGame::md5Of(QStringLiteral(":start\r\nend\r\n"));
    game.mode = *UrqDialect::fromName(QStringLiteral("urqw"));
    game.encoding = QStringLiteral("UTF-8");
    game.seed = 4294967301LL;
    game.start = QStringLiteral("зал");
    game.steps = {*Walkthrough::parseStep(QStringLiteral("choose Открыть")),
                  *Walkthrough::parseStep(QStringLiteral("input Вася")),
                  *Walkthrough::parseStep(QStringLiteral("key 13")),
                  *Walkthrough::parseStep(QStringLiteral("use Ключ: Открыть"))};
    QString error;
    const std::optional<SavedGame> back = SavedGame::fromJson(game.toJson(), &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->quest, game.quest);
    EXPECT_EQ(back->md5, game.md5);
    EXPECT_EQ(back->md5.size(), 32);
    EXPECT_EQ(back->mode.name(), QStringLiteral("urqw"));
    EXPECT_EQ(back->encoding, game.encoding);
    EXPECT_EQ(back->seed, game.seed);
    EXPECT_EQ(back->start, game.start);
    ASSERT_EQ(back->steps.size(), game.steps.size());
    for (qsizetype i = 0; i < game.steps.size(); ++i)
        EXPECT_EQ(back->steps[i].text(), game.steps[i].text());

    const QByteArray json = game.toJson();
    const QList<std::pair<QByteArray, QString>> bad{
        {"", QStringLiteral("это не сохранённая игра Tarvel")},
        {"[1, 2]", QStringLiteral("это не сохранённая игра Tarvel")},
        {"{\"format\": \"other\"}", QStringLiteral("это не сохранённая игра Tarvel")},
        {json.left(json.size() - 3), QStringLiteral("файл сохранения оборван или испорчен")},
        {QByteArray(json).replace("\"version\": 1", "\"version\": 9"),
         QStringLiteral("сохранение сделано другой версией Tarvel (формат 9)")},
        {QByteArray(json).replace("\"urqw\"", "\"urq9\""),
         QStringLiteral("в файле сохранения нет нужных полей (quest, mode, seed, steps)")},
        {QByteArray(json).replace("\"seed\"", "\"sid\""),
         QStringLiteral("в файле сохранения нет нужных полей (quest, mode, seed, steps)")},
        {QByteArray(json).replace("\"key 13\"", "\"expect end\""),
         QStringLiteral("шаг 3 сохранения не читается")},
        {QByteArray(json).replace("\"key 13\"", "13"),
         QStringLiteral("шаг 3 сохранения не читается")},
    };
    for (const auto &[bytes, why] : bad) {
        error.clear();
        EXPECT_FALSE(SavedGame::fromJson(bytes, &error)) << bytes.constData();
        EXPECT_EQ(error, why) << bytes.constData();
    }
}

TEST(UrqEngineWatch, PeekLeavesTheGameAloneAndVariablesNameTheirLines)
{
    UrqEngine engine(QuestScript::load(QStringLiteral(
        ":start\r\nname=\"Вася\"\r\ngold=5\r\n\r\ngold=gold+1\r\nbtn start,Ещё\r\nend\r\n")));
    engine.advance();
    bool bad = true;
    EXPECT_TRUE(engine.peek(QStringLiteral("gold=6 and name=\"Вася\""), &bad).isTrue());
    EXPECT_FALSE(bad);
    engine.peek(QStringLiteral("(1"), &bad);
    EXPECT_FALSE(bad) << "an unclosed bracket reads as URQ reads it";
    engine.peek(QStringLiteral("1)"), &bad);
    EXPECT_TRUE(bad);
    // Peeking at `rnd` draws from a copy: the game's next number is the same.
    const double first = engine.peek(QStringLiteral("rnd")).toNumber();
    EXPECT_EQ(engine.peek(QStringLiteral("rnd")).toNumber(), first);
    EXPECT_EQ(engine.variable(QStringLiteral("rnd")).toNumber(), first);

    QStringList seen;
    for (const UrqEngine::VariableState &v : engine.variables())
        seen.append(QStringLiteral("%1=%2@%3").arg(v.name, v.value.displayText()).arg(v.line));
    EXPECT_EQ(seen.join(u' '),
              QStringLiteral("current_loc=start@0 previous_loc=start@0 urq_mode=dosurq@0 "
                             "tokens_delim= ,\"?!@0 name=Вася@2 gold=6@5"));
}

GameState stateWith(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    GameState state;
    for (const auto &[name, value] : variables)
        state.groups[GameState::Variables].append(
            GameState::Entry{QString::fromUtf8(name), QString::fromUtf8(value), 1});
    return state;
}

// The variables group as "name=value", "*" after the changed ones.
QStringList shown(const GameStateModel &model)
{
    const QModelIndex group = model.index(GameState::Variables, 0);
    QStringList rows;
    for (int row = 0; row < model.rowCount(group); ++row) {
        const QModelIndex name = model.index(row, 0, group);
        rows.append(
            name.data().toString() + u'=' + model.index(row, 1, group).data().toString()
            + (name.data(GameStateModel::ChangedRole).toBool() ? QStringLiteral("*") : QString()));
    }
    return rows;
}

TEST(GameStateModel, ChangesOnlyWhatChangedAndMarksIt)
{
    GameStateModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);

    model.update(stateWith({{"a", "1"}, {"b", "\"x\""}, {"c", "3"}}));
    EXPECT_EQ(shown(model).join(u' '), QStringLiteral("a=1* b=\"x\"* c=3*"));
    EXPECT_EQ(model.index(GameState::Variables, 0).data().toString(),
              QStringLiteral("Переменные (3)"));

    // A value changed and a name added in the middle: no rows removed.
    inserts.clear();
    model.update(stateWith({{"a", "1"}, {"n", "0"}, {"b", "\"y\""}, {"c", "3"}}));
    EXPECT_EQ(shown(model).join(u' '), QStringLiteral("a=1 n=0* b=\"y\"* c=3"));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(inserts.size(), 1);
    EXPECT_EQ(model.index(GameState::Variables, 0).data().toString(),
              QStringLiteral("Переменные (4)"));

    // Nothing changed: nothing marked.
    model.update(stateWith({{"a", "1"}, {"n", "0"}, {"b", "\"y\""}, {"c", "3"}}));
    EXPECT_EQ(shown(model).join(u' '), QStringLiteral("a=1 n=0 b=\"y\" c=3"));

    // A name gone (a new game): listed anew, the changes still marked.
    model.update(stateWith({{"c", "3"}, {"a", "2"}}));
    EXPECT_EQ(shown(model).join(u' '), QStringLiteral("c=3 a=2*"));
    EXPECT_EQ(resets.size(), 1);

    model.clear();
    EXPECT_TRUE(shown(model).isEmpty());
}

} // namespace
