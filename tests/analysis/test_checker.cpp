// The quest checker: a small quest for each kind of finding, with the near
// misses that must stay silent beside it, and the seven real quests with the
// findings kept after reading each of them by hand.
#include "RealQuests.h"
#include "analysis/QuestChecker.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A finding as "line:column kind «selected text»", so that a table reads like
// what the author sees.
QString describe(const QString &quest, const CheckFinding &finding)
{
    return u"%1:%2 %3 «%4»"_s.arg(finding.line)
        .arg(finding.column)
        .arg(finding.kind, quest.mid(finding.span.start, finding.span.length));
}

QStringList found(const QString &quest)
{
    QStringList described;
    for (const CheckFinding &finding : QuestChecker::check(quest))
        described.append(describe(quest, finding));
    return described;
}

struct Case
{
    const char *name;
    QString quest; // "\n" line ends, checked with CR LF
    QStringList expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class CheckerCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(CheckerCases, FindWhatTheTableSays)
{
    const QString quest = normalizeLineEnds(GetParam().quest);
    EXPECT_EQ(found(quest).join(u'\n').toStdString(),
              GetParam().expected.join(u'\n').toStdString());
}

// A quest that jumps by a variable named like a location.
const QString kVisitedHall
    = u":s\nhall = 1\nbtn hall, Зал\nend\n:hall\ngoto step#hall$\n:step1\nend\n:step2\nend\n"_s;

const Case kCases[] = {
    // ------------------------------------------------ jumps to missing labels
    {"MissingTargetsOfEveryKind",
     u":s\n"
     u"pln a & btn hall, В зал\n"
     u"if x then proc sub else goto room & end\n"
     u"pln [[Вниз|cellar]] или [[attic]]\n"
     u"btn pln ok & goto yard, Во двор\n"
     u"end\n"_s,
     {u"2:13 missing-label «hall»"_s,
      u"3:16 missing-label «sub»"_s,
      u"3:30 missing-label «room»"_s,
      u"4:12 missing-label «cellar»"_s,
      u"4:27 missing-label «attic»"_s,
      u"5:19 missing-label «yard»"_s}},
    {"TargetsThatAreFineOrCannotBeKnown",
     // Letter case and blanks around a name, a computed target, code in a
     // button, a button that does nothing on purpose, commands inside comments
     // and text, a word "goto" in the middle of a printed line.
     u":Start\n"
     u"goto   HALL  \n"
     u":hall\n"
     u"if n then goto room#n$ & proc #where$\n"
     u"btn #t$, Куда-то\n"
     u"btn pln ok & inv+ Ключ, Взять\n"
     u"btn , Закрыто (мало сил)\n"
     u"pln Можно goto nowhere написать в тексте ; goto nowhere\n"
     u"/* btn nowhere, Старое */\n"
     u"if Ключ then btn Start, Назад else btn  Hall , Снова\n"
     u"end\n"
     u":room1\n"
     u"end\n"_s,
     {}},
    {"ColonInATarget",
     u":s\nbtn :room, Войти\nend\n:room\nend\n"_s,
     // The location itself is then reached by nothing.
     {u"2:5 missing-label «:room»"_s, u"4:1 unreachable-location «:room»"_s}},
    // ------------------------------------------------ duplicate labels
    {"TheSameNameTwice",
     u":Start\nbtn start, Снова\nend\n:start\nend\n"_s,
     {u"4:1 duplicate-label «:start»"_s}},
    // ------------------------------------------------ locations nothing leads to
    {"ALocationNothingLeadsTo",
     u":s\nbtn a, A\nend\n:a\nend\n:b\nend\n"_s,
     {u"6:1 unreachable-location «:b»"_s}},
    {"LocationsEnteredInOtherWays",
     // Item actions and the common locations are the interpreter's; a label
     // right under another one, or under a location without end, is entered
     // from above; computed jumps and drop-down links reach what they fit.
     u":s\n"
     u"goto room#n$\n"
     u":use_lamp\n"
     u"end\n"
     u":common\n"
     u"end\n"
     u":common_2\n"
     u"end\n"
     u":alias\n"
     u":next\n"
     u"inv+ Lamp\n"
     u"end\n"
     u":room1\n"
     u"pln [[Взять|take_|лампу, ключ]]\n"
     u"end\n"
     u":take_ключ\n"
     u"pln and on\n"
     u":after\n"
     u"end\n"_s,
     {u"9:1 unreachable-location «:alias»"_s}},
    // ------------------------------------------------ reachability from the start
    {"AnIslandOfTwo",
     // Two locations that lead only to each other: one finding for both.
     u":s\nend\n:a\nbtn b, B\nend\n:b\ngoto a\n"_s,
     {u"3:1 unreachable-location «:a»"_s}},
    {"AGroupBehindAnUnreachableLocation",
     // Reached only from a location nothing leads to, over a button, a link,
     // a proc and running on: the whole group once, at its first location.
     u":s\n"
     u"btn r, R\n"
     u"end\n"
     u":r\n"
     u"goto s\n"
     u":lost\n"
     u"btn x, X\n"
     u"pln [[Y|y]]\n"
     u"end\n"
     u":x\n"
     u"proc z & goto r\n"
     u":y\n"
     u"pln runs on\n"
     u":after_y\n"
     u"end\n"
     u":z\n"
     u"end\n"_s,
     {u"6:1 unreachable-location «:lost»"_s}},
    {"TwoSeparateGroupsAndASingleLocation",
     u":s\nend\n:a\ngoto b\n:b\nend\n:c\nend\n:d\ngoto d\n"_s,
     {u"3:1 unreachable-location «:a»"_s,
      u"7:1 unreachable-location «:c»"_s,
      u"9:1 unreachable-location «:d»"_s}},
    {"ReachedFromTheStartInEveryWay",
     // Commands before the first label run first; the interpreter's own
     // locations reach what they jump to; a computed target reaches every
     // location it may name; running on from a reached location reaches the
     // next.
     u"pln Начало\n"
     u"btn first, Дальше\n"
     u"end\n"
     u":first\n"
     u"inv+ Ключ\n"
     u"goto room#n$\n"
     u":room1\n"
     u"pln a\n"
     u":room1_next\n"
     u"end\n"
     u":use_ключ\n"
     u"goto secret\n"
     u":secret\n"
     u"end\n"
     u":common\n"
     u"proc hidden\n"
     u"end\n"
     u":hidden\n"
     u"end\n"_s,
     {}},
    {"TheFirstLocationWhenTheStartJumpsPastIt",
     // The first line is where the game starts, not the first label.
     u"goto main\n:intro\nend\n:main\nend\n"_s,
     {u"2:1 unreachable-location «:intro»"_s}},
    // ------------------------------------------------ label lines
    {"LabelLinesSeenDifferently",
     u":s\n"
     u"btn hidden, 1 & btn x, 2 & btn room, 3 & btn hall, 4\n"
     u"end\n"
     u"\t:hidden\n"
     u"end\n"
     u"/* old */ :x\n"
     u"end\n"
     u"  :room  \n"
     u"end\n"
     u":hall ; большой зал\n"
     u"end\n"_s,
     // Trailing blanks are trimmed by players: only a hint.
     {u"4:1 label-not-listed «\t:hidden»"_s,
      u"6:1 label-not-listed «/* old */ :x»"_s,
      u"10:7 label-comment «; большой зал»"_s,
      u"8:8 label-trailing-blanks «  »"_s}},
    // ------------------------------------------------ items
    {"ItemsTakenOrUsedButNeverGiven",
     u":s\n"
     u"inv- Ключ\n"
     u"invkill Меч\n"
     u"inv+ 2, Лампа\n"
     u"inv- 3, Лампа\n"
     u"end\n"
     u":use_Карта_прочесть\n"
     u"end\n"_s,
     {u"2:6 item-never-given «Ключ»"_s,
      u"3:9 item-never-given «Меч»"_s,
      u"7:1 item-never-given «:use_Карта_прочесть»"_s}},
    {"AnItemGivenAndOnlyShown",
     u":s\ninv+ Камень\ninv+ Камень\nend\n"_s,
     {u"2:6 item-only-shown «Камень»"_s}},
    {"ItemsThatAreUsed",
     // Tested in a condition (also as "2 gold" and inv_), shown in the text,
     // taken, or having an action; a computed item may be any of them.
     u":s\n"
     u"inv+ Key & inv+ 3, Gold\n"
     u"inv+ Big_Rock\n"
     u"inv_Sword = 1\n"
     u"inv+ Лук\n"
     u"inv+ Монета\n"
     u"if key and 2 gold then pln ok\n"
     u"pln У вас #inv_лук$ луков\n"
     u"inv- sword\n"
     u"inv- #что$\n"
     u"inv+ #приз$\n"
     u"inv- Приз\n"
     u"end\n"
     u":use_big_rock_throw\n"
     u"end\n"_s,
     {}},
    // ------------------------------------------------ running on
    {"ALocationWithChoicesRunsOn",
     u":s\n"
     u"pln Куда?\n"
     u"btn a, Налево\n"
     u":a\n"
     u"pln Вы слева.\n"
     u"end\n"_s,
     {u"3:1 falls-through «btn a, Налево»"_s}},
    {"RunningOnThatIsMeant",
     // Text shared with the next location, set-up locations, lines after an
     // end that never run, an if that leaves either way.
     u":s\n"
     u"pln Вы входите...\n"
     u"anykey & cls\n"
     u":a\n"
     u"x = 1\n"
     u":b\n"
     u"btn a, Снова\n"
     u"end\n"
     u"-------- комната c --------\n"
     u":c\n"
     u"btn b, B\n"
     u"if x then goto a else end\n"
     u":d\n"
     u"btn c, C\n"
     u"goto a & pln never\n"
     u"end\n"_s,
     // Only d leads to c, and nothing to d: one group.
     {u"10:1 unreachable-location «:c»"_s}},
    {"TheLastLocationRunsPastTheEnd",
     u":s\nbtn t, Дальше\nend\n:t\npln Конец?\n"_s,
     {u"5:1 runs-past-end «pln Конец?»"_s}},
    // ------------------------------------------------ dialects
    {"AQuestForUrqwKeepsItsSemicolons",
     // From the line after the switch, a `;` is text: the target takes it in.
     u":s\n"
     u"goto t ; comment, cut here\n"
     u":t\n"
     u"urq_mode = \"urqw\"\n"
     u"goto s ; no comment\n"_s,
     {u"5:6 missing-label «s ; no comment»"_s, u"4:1 dialect-switch «urq_mode = \"urqw\"»"_s}},
    {"AQuestForRipurqCountsVisitsInLabelNames",
     // `if ключ=1` tests the visits of :ключ there, not the item; the same
     // test in the default dialect uses the item.
     u"urq_mode = 'ripurq'\n"
     u":s\n"
     u"inv+ Ключ\n"
     u"if ключ=1 then btn ключ, Снова\n"
     u"end\n"
     u":ключ\n"
     u"urq_mode = \"dosurq\"\n"
     u"inv+ Лампа\n"
     u"if лампа=1 then btn лампа, Снова\n"
     u"end\n"
     u":лампа\n"
     u"btn s, Назад\n"
     u"end\n"_s,
     {u"1:1 dialect-switch «urq_mode = 'ripurq'»"_s, u"3:6 item-only-shown «Ключ»"_s}},
    // ------------------------------------------------ computed targets
    {"AComputedTargetWithOneValue",
     // The name stored before the jump: the other room stays unreachable.
     u":s\nwhere = \"Room1\"\ngoto #%where$\n:room1\nend\n:room2\nend\n"_s,
     {u"6:1 unreachable-location «:room2»"_s}},
    {"AComputedTargetWithTwoValues",
     // instr, a copy of another variable, a button and a link reading it;
     // before it is set the variable reads 0.
     u":s\n"
     u"instr where=room1\n"
     u"other = \"room2\"\n"
     u"if x then where = other\n"
     u"btn #where$, Дальше & pln [[Туда|n#n$]]\n"
     u"n = 1\n"
     u"end\n"
     u":room1\nend\n:room2\nend\n:room3\nend\n:n0\nend\n:n1\nend\n:n2\nend\n"_s,
     {u"12:1 unreachable-location «:room3»"_s, u"18:1 unreachable-location «:n2»"_s}},
    {"AComputedTargetWithUnknownValues",
     // Asked for, counted up, read from a substitution, never set, random:
     // every label the fixed parts allow, and only those.
     u":s\n"
     u"input x\n"
     u"proc area#x$\n"
     u"k = k + 1 & proc k#k$\n"
     u"instr m=#x$ & proc m#m$\n"
     u"proc u#never_set$\n"
     u"proc r#rnd2$\n"
     u"end\n"
     u":area1\nend\n:area_b\nend\n:k5\nend\n:m3\nend\n:u7\nend\n"
     u":r1\nend\n:r2\nend\n:r3\nend\n:other\nend\n"_s,
     {u"23:1 unreachable-location «:r3»"_s, u"25:1 unreachable-location «:other»"_s}},
    {"AJumpBackToWhereTheGameCameFromReachesNothingNew",
     u":s\nbtn a, A\nend\n:a\ngoto #%previous_loc$\n:lost\nend\n"_s,
     {u"6:1 unreachable-location «:lost»"_s}},
    {"StoredNamesOfMissingLabels",
     // Reported where the name is stored (only a warning: the name stored
     // under the `if` may replace it); a name that exists, a cleared one
     // (0 or ""), one asked for, a target built of two parts and code kept
     // for a button stay silent.
     u":s\n"
     u"instr exit_trigger=выход_кабинет\n"
     u"if a then instr exit_trigger=выход_зал\n"
     u"proc #%exit_trigger$\n"
     u"place = \"\" & place = 0 & place = \"зал\"\n"
     u"if place <> 0 then goto выход_#place$\n"
     u"input answer\n"
     u"proc ответ_#answer$\n"
     u"x = \"a\" & y = \"b\"\n"
     u"proc #x$#y$\n"
     u"act = \"inv+ Меч\" & btn #act$, Взять\n"
     u"end\n"
     u":выход_зал\nend\n:ab\nend\n:ответ_да\nend\n"_s,
     {u"2:20 possibly-missing-label «выход_кабинет»"_s}},
    {"AComputedTargetNoLabelFits",
     u":s\ninput x\nbtn room#x$, Комната\ngoto area#x$\nend\n:room1\nend\n"_s,
     {u"4:6 missing-label «area#x$»"_s}},
    // ------------------------------------------------ items as players read them
    {"QuotedItemsAreTheItems",
     u":s\n"
     u"inv+ \"Ключ\"\n"
     u"inv+ 2, \"Лампа\"\n"
     u"if \"Ключ\" then pln Есть ключ\n"
     u"inv- Лампа\n"
     u"inv- \"Меч\"\n"
     u"end\n"_s,
     {u"6:7 item-never-given «Меч»"_s}},
    {"AUseLocationReachedByAJumpIsALocation",
     u":s\nbtn use_лодка, Сесть в лодку\nend\n:use_лодка\nend\n:use_весло\nend\n"_s,
     {u"6:1 item-never-given «:use_весло»"_s}},
    {"ABareInvkillUsesNoItem",
     // It clears the inventory: the items are still only shown.
     u":s\ninv+ Камень\ninv+ Перо\nbtn s, Сначала & invkill\nend\n"_s,
     {u"2:6 item-only-shown «Камень»"_s, u"3:6 item-only-shown «Перо»"_s}},
    {"AnItemSpelledTwoWays",
     // Given as one name, taken and acted on as another: a warning at each,
     // naming the other spelling.
     u":s\n"
     u"inv+ Клочёк_бумаги\n"
     u"inv+ Амулет\n"
     u"end\n"
     u":use_Клочок_бумаги_прочесть\n"
     u"inv- Клочок_бумаги\n"
     u"end\n"_s,
     {u"2:6 item-never-used «Клочёк_бумаги»"_s,
      u"5:1 item-never-given «:use_Клочок_бумаги_прочесть»"_s,
      u"6:6 item-never-given «Клочок_бумаги»"_s,
      u"3:6 item-only-shown «Амулет»"_s}},
    // ------------------------------------------------ lines run as nothing
    {"ALineThatLostItsKeyword",
     u":s\n"
     u"if rosa=1 then подковугному, Дать гному росинку\n"
     u"Вы стоите у холма. & btn s, Ждать\n"
     u"end\n"
     u":подковугному\n"
     u"end\n"_s,
     {u"2:16 unknown-command «подковугному, Дать гному росинку»"_s,
      u"3:1 unknown-command «Вы стоите у холма.»"_s,
      u"5:1 unreachable-location «:подковугному»"_s}},
    {"LinesThatAreMeantToDoNothingOrDoSomething",
     // Comments, rules, a line built at run time, assignments (also to odd
     // names and `p=5`), continued text, upper-case IF, notes after an end
     // or in a location nothing leads to (reported as such), `then` text.
     u":s\n"
     u"; комментарий\n"
     u"// старый код\n"
     u"-----------------\n"
     u"=== 1 ===\n"
     u"#op$ текст\n"
     u"a-b = 1 & p=5 & Моя переменная = 2\n"
     u"pln Длинный\n"
     u"_ текст\n"
     u"IF x = 0 then pln да\n"
     u"end\n"
     u"Заметки автора\n"
     u":lost\n"
     u"Текст без pln\n"
     u"end\n"_s,
     {u"13:1 unreachable-location «:lost»"_s}},
    {"NotesWrittenIntoALocationMakeOneFinding",
     u":s\npln Привет\nсистема достижений\n\t-первое\n\t*второе\nend\n"_s,
     {u"3:1 unknown-command «система достижений»"_s}},
    // ------------------------------------------------ running on
    {"RunningOnIntoALoopOrIntoNothingShown",
     // A set-up location falling into its own loop; a location falling into
     // one that only computes.
     u":s\n"
     u"hp = 10\n"
     u"btn flee, Бежать\n"
     u":fight\n"
     u"pln Удар!\n"
     u"btn fight, Бить\n"
     u"end\n"
     u":flee\n"
     u"btn s, Назад\n"
     u":calc\n"
     u"x = x + 1\n"
     u"end\n"_s,
     {}},
    // ------------------------------------------------ dialects
    {"ARipurqVisitCounterIsNoStoredName",
     // `hall` counts the visits of :hall there: any number, not only the 1
     // stored in it.
     u"urq_mode = \"ripurq\"\n"_s + kVisitedHall,
     {u"1:1 dialect-switch «urq_mode = \"ripurq\"»"_s}},
    {"TheSameStoredNameInTheDefaultDialect",
     kVisitedHall,
     {u"9:1 unreachable-location «:step2»"_s}},
    // ------------------------------------------------ values along the flow
    {"ANumberWrittenIntoATargetIsThatNumber",
     u":s\nbtn room#2$, Дальше\nend\n:room1\nend\n:room2\nend\n"_s,
     {u"4:1 unreachable-location «:room1»"_s}},
    {"TheLastValueStoredAboveAJumpIsTheOneItTakes",
     // n = 1 is replaced before the button: room1 is no target, and no
     // finding says it is missing.
     u":s\nn=1\nn=2\nbtn room#n$, Дальше\nend\n:room2\nend\n"_s,
     {}},
    {"TheConditionAroundAJumpRulesValuesOut",
     // 1 to 8 never pass n > 9: that button leads nowhere the quest knows;
     // n < 3 keeps 1 and 2, and the else part the rest.
     u":s\n"
     u"n=rnd8\n"
     u"if n > 9 then btn room#n$, Комната\n"
     u"if n < 3 then btn hall#n$, Зал else btn yard#n$, Двор\n"
     u"end\n"
     u":room1\nend\n:hall1\nend\n:hall2\nend\n:hall3\nend\n"
     u":yard3\nend\n:yard4\nend\n:yard5\nend\n:yard6\nend\n:yard7\nend\n:yard8\nend\n"_s,
     {u"6:1 unreachable-location «:room1»"_s, u"12:1 unreachable-location «:hall3»"_s}},
    {"AValueThatMayBeStoredIsAWarning",
     // Set under an `if` on the way (or anywhere else): the jump may take it.
     u":s\nif a then n=1\nif b then n=5\nbtn t, Т\ngoto r#n$\n:r1\nend\n"
     u":t\nw = \"far\"\nbtn t, Снова\nend\n:u\nproc w_#w$\nbtn t, Т\nend\n"_s,
     {u"3:13 possibly-missing-label «5»"_s,
      u"9:5 possibly-missing-label «\"far\"»"_s,
      u"12:1 unreachable-location «:u»"_s}},
    {"ARandomIndexReachesEveryValue",
     // The player draws 3 sooner or later and stops at the missing label.
     u":s\n"
     u"n=rnd3\n"
     u"btn s2, Дальше\n"
     u"goto loc#n$\n"
     u":s2\n"
     u"goto cell#rnd2$\n"
     u":loc1\nend\n:loc2\nend\n:cell1\nend\n:cell2\nend\n:cell3\nend\n"_s,
     {u"4:6 missing-label «loc#n$»"_s, u"15:1 unreachable-location «:cell3»"_s}},
    {"TwoSubstitutionsNestedInOneTarget",
     // `#%obj#i$$` reads obj1: the player goes to act_key_door, not to the
     // other way round.
     u":s\n"
     u"instr obj1=key\n"
     u"instr obj2=door\n"
     u"i=1 & j=2\n"
     u"proc act_#%obj#i$$_#%obj#j$$\n"
     u"end\n"
     u":act_key_door\nend\n:act_door_key\nend\n"_s,
     {u"9:1 unreachable-location «:act_door_key»"_s}},
    {"AUseLabelReachedByAComputedJump",
     // It counts as a jump, as a literal one does; one no jump names is
     // still an item's action.
     u":s\ninstr j=1\nbtn use_menu#j$, Меню\nend\n:use_menu1\nend\n:use_весло\nend\n"_s,
     {u"7:1 item-never-given «:use_весло»"_s}},
    {"ACommandStoredInAVariableAndRunAsALine",
     u":s\ninstr back=goto done\n#%back$\nend\n:done\nend\n:other\nend\n"_s,
     {u"7:1 unreachable-location «:other»"_s}},
    {"ASystemLookingNameNarrowsLikeAnyOther",
     // `location` is an ordinary variable in dosurq: an island is still found.
     u":s\nlocation = \"hall\"\ngoto #location$\n:hall\nend\n:island\nend\n"_s,
     {u"6:1 unreachable-location «:island»"_s}},
    {"ASystemLookingNameInAkurqIsWhereTheGameIs",
     // akurq sets `location` on entering: a jump by it reaches nothing new.
     u"urq_mode = \"akurq\"\n:s\nbtn hall, Зал\nend\n:hall\ngoto #location$\n:island\nend\n"_s,
     {u"7:1 unreachable-location «:island»"_s, u"1:1 dialect-switch «urq_mode = \"akurq\"»"_s}},
    // ------------------------------------------------ lines that never run
    {"ButtonsAfterAGotoThatLeaves",
     // A goto under `if` may not leave; a label starts a new path.
     u":s\n"
     u"btn a, A\n"
     u"goto b\n"
     u"btn c, C\n"
     u"if x then goto a\n"
     u"pln [[Д|d]] & btn d, D\n"
     u"end\n"
     u":a\nend\n"
     u":b\n"
     u"if y then goto a\n"
     u"btn a, Снова\n"
     u"end\n"
     u":c\nend\n:d\nend\n"_s,
     {u"4:5 button-never-shown «c»"_s,
      u"6:19 button-never-shown «d»"_s,
      u"14:1 unreachable-location «:c»"_s,
      u"16:1 unreachable-location «:d»"_s}},
    // ------------------------------------------------ items in conditions
    {"AnItemNameWithAnOperatorInACondition",
     u":s\n"
     u"inv+ M-16\n"
     u"inv+ Нож\n"
     u"if M-16 then pln да\n"
     u"if inv_M-16 > 0 or M-160 then pln нет\n"
     u"if Нож then pln нож\n"
     u"end\n"_s,
     {u"4:4 item-read-as-expression «M-16»"_s, u"5:8 item-read-as-expression «M-16»"_s}},
};

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Rules, CheckerCases, ::testing::ValuesIn(kCases), caseName);

TEST(QuestChecker, FindingsComeMostSeriousFirstThenInTextOrder)
{
    const QString quest = u":s\ninv- Нож\nbtn b, B\n:b\npln Б\ngoto nowhere\ngoto missing\n"_s;
    const QList<CheckFinding> findings = QuestChecker::check(quest);
    QStringList order;
    for (const CheckFinding &f : findings)
        order.append(
            u"%1 %2:%3"_s.arg(QuestChecker::severityText(f.severity)).arg(f.line).arg(f.column));
    EXPECT_EQ(order,
              (QStringList{
                  u"ошибка 6:6"_s, u"ошибка 7:6"_s, u"предупреждение 2:6"_s, u"подсказка 3:1"_s}));
    EXPECT_EQ(findings[0].message, u"goto ведёт на метку «nowhere», а такой метки нет"_s);
    EXPECT_EQ(QuestChecker::severityId(findings[2].severity), u"warning"_s);
    EXPECT_EQ(QuestChecker::severityId(findings[3].severity), u"hint"_s);
}

TEST(QuestChecker, AStoredNameNamesTheJumpItIsFor)
{
    const QString quest = u":s\ninstr exit=выход\nproc #%exit$\nend\n"_s;
    const QList<CheckFinding> findings = QuestChecker::check(quest);
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].message,
              u"это имя метки для перехода proc «#%exit$» в строке 3, а метки «выход» нет"_s);
}

TEST(QuestChecker, AnItemSpelledTwoWaysNamesTheOtherSpelling)
{
    const QString quest = u":s\ninv+ Клочёк_бумаги\nend\n:use_Клочок_бумаги_прочесть\n"
                          u"inv- Клочок_бумаги\nend\n"_s;
    QStringList messages;
    for (const CheckFinding &f : QuestChecker::check(quest))
        messages.append(f.message);
    EXPECT_EQ(messages,
              (QStringList{u"предмет «Клочёк_бумаги» дают, но нигде не используют (используют "
                           u"«Клочок_бумаги» - опечатка?)"_s,
                           u"локация «use_Клочок_бумаги_прочесть» - действие предмета, но ни одна "
                           u"команда inv+ не даёт предмет с таким именем (дают «Клочёк_бумаги» - "
                           u"опечатка?)"_s,
                           u"предмет «Клочок_бумаги» забирают, но ни одна команда inv+ его не "
                           u"даёт (дают «Клочёк_бумаги» - опечатка?)"_s}));
}

TEST(QuestChecker, TheDialectAGameStartsInIsAnOption)
{
    // Published for ripurq: `if ключ=1` tests the visits of :ключ, not the item.
    const QString quest = u":s\ninv+ Ключ\nif ключ=1 then btn ключ, Снова\nend\n:ключ\nend\n"_s;
    EXPECT_TRUE(QuestChecker::check(quest).isEmpty());
    const QList<CheckFinding> findings
        = QuestChecker::check(quest, CheckOptions{UrqDialect(UrqDialect::Kind::RipUrq)});
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(describe(quest, findings[0]), u"2:6 item-only-shown «Ключ»"_s);
    // A location's name holds its visits there, whatever the quest stores in it.
    EXPECT_TRUE(
        QuestChecker::check(kVisitedHall, CheckOptions{UrqDialect(UrqDialect::Kind::RipUrq)})
            .isEmpty());
}

TEST(QuestChecker, PositionsCountTheTextAsTheEditorHoldsIt)
{
    // Lines end in CR LF (two characters each); a block comment over two lines
    // and a continued line still point at the place the target is written.
    const QString quest = u":s\r\n/* a\r\nb */ goto  nowhere\r\npln x\r\n_ & goto gone\r\nend"_s;
    const QList<CheckFinding> findings = QuestChecker::check(quest);
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(describe(quest, findings[0]), u"3:12 missing-label «nowhere»"_s);
    EXPECT_EQ(findings[0].span.start, quest.indexOf(u"nowhere"_s));
    EXPECT_EQ(describe(quest, findings[1]), u"5:10 missing-label «gone»"_s);
}

TEST(QuestChecker, MessagesPointAtTheLikelySlip)
{
    const QString quest = u":s\ngoto room\n//x=1 & goto yard\nbtn :s, Снова\nend\nroom\n"_s;
    QStringList messages;
    for (const CheckFinding &f : QuestChecker::check(quest))
        messages.append(f.message);
    EXPECT_EQ(
        messages,
        (QStringList{u"goto ведёт на метку «room», а такой метки нет (в строке 6 это имя написано "
                     u"без двоеточия)"_s,
                     u"goto ведёт на метку «yard», а такой метки нет; строка начинается с //, но "
                     u"это не комментарий: интерпретатор её выполняет (комментарий начинают с ;)"_s,
                     u"кнопка ведёт на «:s»: двоеточие пишут только в строке метки, в переходе оно "
                     u"лишнее"_s,
                     u"кнопка «Снова» никогда не появится: goto в строке 2 уже увёл игру из "
                     u"локации"_s}));
}

TEST(QuestChecker, AnUnreachableGroupNamesHowManyLocationsItHolds)
{
    auto messageFor = [](const QString &quest) {
        const QList<CheckFinding> findings = QuestChecker::check(quest);
        return findings.size() == 1 ? findings[0].message : QString();
    };
    EXPECT_EQ(messageFor(u":s\nend\n:a\nend\n"_s),
              u"в локацию «a» ничто не ведёт: ни goto, ни proc, ни кнопка, ни ссылка"_s);
    EXPECT_EQ(messageFor(u":s\nend\n:a\ngoto b\n:b\ngoto a\n"_s),
              u"локация «a» открывает группу из 2 локаций, куда от начала квеста не попасть: "
              u"в них ведут только переходы из самой группы"_s);
    QString chain = u":s\nend\n"_s;
    for (int i = 0; i < 21; ++i)
        chain += u":c%1\npln\n"_s.arg(i);
    chain += u"end\n"_s;
    EXPECT_TRUE(messageFor(chain).contains(u"группу из 21 локации,"_s))
        << messageFor(chain).toStdString();
}

TEST(QuestChecker, AComputedTargetSaysWhichValuesItTakesAndWhere)
{
    const QString quest = u":s\nif a then n=1\nif b then n=5\ngoto r#n$\n:r1\nend\n"_s;
    const QList<CheckFinding> findings = QuestChecker::check(quest);
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].severity, CheckFinding::Severity::Warning);
    EXPECT_EQ(findings[0].message,
              u"переход goto «r#n$» в строке 4 может вести на «r5» (это значение сохраняют "
              u"здесь), а метки «r5» нет"_s);
    EXPECT_EQ(findings[0].why,
              u"n в строке 4 может принять: 0 (пока не задано), «1» (строка 2), «5» (строка 3)"_s);

    const QString random = u":s\nn=rnd3\ngoto loc#n$\n:loc1\nend\n:loc2\nend\n"_s;
    const QList<CheckFinding> drawn = QuestChecker::check(random);
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn[0].severity, CheckFinding::Severity::Error);
    EXPECT_EQ(drawn[0].message,
              u"goto «loc#n$» при n = 3 ведёт на метку «loc3», а такой метки нет"_s);
    EXPECT_EQ(drawn[0].why, u"n в строке 3 принимает: от 1 до 3 (rnd3 в строке 2)"_s);
}

TEST(QuestChecker, AnUnreachableLocationSaysWhatWouldLeadThere)
{
    const QString quest = u":s\nn = 1\ngoto room#n$\n:room1\nend\n:room7\nend\n:far\nend\n"_s;
    const QList<CheckFinding> findings = QuestChecker::check(quest);
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings[0].why,
              u"ни один путь от начала квеста сюда не ведёт; сюда привёл бы переход goto "
              u"«room#n$» в строке 3, если бы n было «7», но таких значений квест не "
              u"сохраняет"_s);
    EXPECT_EQ(findings[1].why, u"ни один путь от начала квеста сюда не ведёт"_s);
}

TEST(QuestChecker, AdviceOnNotesFollowsTheDialectInForce)
{
    auto messageFor = [](const QString &quest) {
        for (const CheckFinding &f : QuestChecker::check(quest)) {
            if (f.kind == u"unknown-command"_s || f.kind == u"missing-label"_s)
                return f.message;
        }
        return QString();
    };
    const QString notes = u":s\npln Привет\nзаметки автора\nещё заметки\nend\n"_s;
    EXPECT_TRUE(messageFor(notes).endsWith(u"если это заметки, начните их с ;"_s));
    EXPECT_TRUE(messageFor(u"urq_mode = \"urqw\"\n"_s + notes)
                    .endsWith(u"если это заметки, заключите их в /* ... */"_s));
    const QString slashes = u":s\n//x=1 & goto yard\nend\n"_s;
    EXPECT_TRUE(messageFor(slashes).endsWith(u"(комментарий начинают с ;)"_s));
    EXPECT_TRUE(messageFor(u"urq_mode = \"urqw\"\n"_s + slashes)
                    .endsWith(u"(комментарий заключают в /* ... */)"_s));
}

TEST(QuestChecker, OddTextGivesNoCrash)
{
    for (const QString &quest :
         {QString(),
          u":"_s,
          u"\r\n\r\n"_s,
          u"if"_s,
          u"if x then"_s,
          u"btn ,"_s,
          u"[[|]] [["_s,
          u"pln [[a|b|]]"_s,
          u"goto #"_s,
          u"inv+ ,"_s,
          u"inv_ = "_s,
          u"#$#"_s,
          u"if a then if b then if c then btn x, y & goto"_s + QString(200, u'&')}) {
        const QList<CheckFinding> findings = QuestChecker::check(quest);
        for (const CheckFinding &f : findings) {
            EXPECT_GE(f.span.start, 0);
            EXPECT_LE(f.span.start + f.span.length, quest.size());
        }
    }
}

// ------------------------------------------------ the real quests

struct RealQuest
{
    const char *file;
    QStringList kept; // "line kind", read by hand
};

void PrintTo(const RealQuest &q, std::ostream *os)
{
    *os << q.file;
}

class RealQuests : public ::testing::TestWithParam<RealQuest>
{
};

TEST_P(RealQuests, GiveTheFindingsKeptAfterReadingThemByHand)
{
    TARVEL_GTEST_NEEDS_SHARED(realQuestsMissing());
    const QString quest = realQuestText(QLatin1String(GetParam().file));
    QStringList got;
    for (const CheckFinding &f : QuestChecker::check(quest))
        got.append(u"%1 %2"_s.arg(f.line).arg(f.kind));
    EXPECT_EQ(got.join(u'\n').toStdString(), GetParam().kept.join(u'\n').toStdString());
}

const RealQuest kRealQuests[] = {
    // A goto to "glava1_vorota3.31", a label written without its colon; a
    // location reached only by a button commented out; the mercenary's badge,
    // given and never used (the bare invkill that clears the inventory at
    // the end uses no item).
    {"alice_in_urqland.qst",
     {u"69 missing-label"_s, u"351 unreachable-location"_s, u"618 item-only-shown"_s}},
    // "ln" for "pln"; two buttons written without "btn", so their locations
    // are never reached.
    {"fairy_mound.qst",
     {u"77 unknown-command"_s,
      u"278 unknown-command"_s,
      u"279 unknown-command"_s,
      u"301 unreachable-location"_s,
      u"306 unreachable-location"_s}},
    // Two paragraphs of the story written without "pln".
    {"grunk_and_cheese.qst", {u"75 unknown-command"_s, u"119 unknown-command"_s}},
    // Its "goto #%previous_loc$" reaches nothing new, so locations are
    // checked: text after "&" or "then" without "pln" (seven times), two
    // buttons and a call in an "else" written without their keywords (two of
    // their locations are then never reached), a colour procedure and a
    // random number procedure never called; a letter found on the body,
    // only ever shown in the inventory (given back after the bare invkill of
    // the inventory's restore, never used).
    {"shadow_over_rivercross.qst",
     {u"2319 unknown-command"_s,
      u"3118 unknown-command"_s,
      u"3126 unknown-command"_s,
      u"3129 unreachable-location"_s,
      u"3578 unknown-command"_s,
      u"3774 unknown-command"_s,
      u"3864 unknown-command"_s,
      u"3864 unknown-command"_s,
      u"4487 unknown-command"_s,
      u"4517 unreachable-location"_s,
      u"5246 unknown-command"_s,
      u"5446 unreachable-location"_s,
      u"5718 unreachable-location"_s,
      u"2715 item-only-shown"_s}},
    // A "//" line that runs (and jumps to "minigame2, Читы"); a cut scene in
    // a cafe (two entrances and the fight they lead to, one group), more
    // locations that nothing leads to, and a pair before "vietnam".
    {"spoiler.qst",
     {u"131 missing-label"_s,
      u"621 unreachable-location"_s,
      u"635 unreachable-location"_s,
      u"649 unreachable-location"_s,
      u"841 unreachable-location"_s,
      u"942 unreachable-location"_s}},
    // Four locations written twice (the second copies can never be reached),
    // four test locations in one group (":test" is reached only from the
    // other three; the start's "//btn test, Test" is no button), left-over
    // locations, the old copy of a monster table; "html true" (no command of
    // this player) twice, notes written into two locations.
    {"support.qst", {u"962 duplicate-label"_s,       u"968 duplicate-label"_s,
                     u"974 duplicate-label"_s,       u"980 duplicate-label"_s,
                     u"24 unreachable-location"_s,   u"113 unreachable-location"_s,
                     u"239 unreachable-location"_s,  u"250 unreachable-location"_s,
                     u"305 unreachable-location"_s,  u"309 unreachable-location"_s,
                     u"348 unknown-command"_s,       u"401 unreachable-location"_s,
                     u"407 unreachable-location"_s,  u"901 unknown-command"_s,
                     u"1066 unknown-command"_s,      u"4474 unknown-command"_s,
                     u"4785 unreachable-location"_s, u"4896 unreachable-location"_s,
                     u"4928 unreachable-location"_s, u"5098 unreachable-location"_s}},
    {"zolushka.qst", {}},
};

std::string questName(const ::testing::TestParamInfo<RealQuest> &info)
{
    return QString::fromLatin1(info.param.file).chopped(4).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shared, RealQuests, ::testing::ValuesIn(kRealQuests), questName);

// The same findings with their whole messages, as `tarvel-cli check` gives
// them, kept in golden files after reading them against the quests.
TEST_P(RealQuests, GiveTheMessagesOfTheGoldenFiles)
{
    TARVEL_GTEST_NEEDS_SHARED(realQuestsMissing());
    const QString file = QLatin1String(GetParam().file);
    const QString quest = realQuestText(file);
    const auto golden = readWholeFile(QStringLiteral(TARVEL_GOLDEN_DIR "/") + file.chopped(4)
                                      + QStringLiteral(".check"));
    ASSERT_TRUE(golden);
    QString got;
    for (const CheckFinding &f : QuestChecker::check(quest))
        got += u"%1:%2: %3: %4: %5\n"_s.arg(f.line).arg(f.column).arg(
            QuestChecker::severityId(f.severity), f.kind, f.message);
    EXPECT_EQ(got.toStdString(), QString::fromUtf8(*golden).toStdString());
}

} // namespace
