#include "urq/UrqReference.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = UrqReferenceEntry::Kind;
using D = UrqDialect::Kind;

QList<UrqReferenceEntry> buildTable()
{
    return {
        {u"p"_s,
         Kind::Operator,
         u"p текст"_s,
         u"вывод текста без перевода строки"_s,
         u"p Вы видите #n$ монет"_s,
         {}},
        {u"print"_s,
         Kind::Operator,
         u"print текст"_s,
         u"то же, что p: текст без перевода строки"_s,
         u"print Здравствуйте, "_s,
         {}},
        {u"pln"_s,
         Kind::Operator,
         u"pln текст"_s,
         u"вывод текста и перевод строки; пустой pln - пустая строка"_s,
         u"pln Вы в тёмной комнате."_s,
         {}},
        {u"println"_s,
         Kind::Operator,
         u"println текст"_s,
         u"то же, что pln"_s,
         u"println Конец главы"_s,
         {}},
        {u"btn"_s,
         Kind::Operator,
         u"btn метка, надпись"_s,
         u"кнопка: переход на метку"_s,
         u"btn кухня, Пойти на кухню"_s,
         {}},
        {u"goto"_s,
         Kind::Operator,
         u"goto метка"_s,
         u"переход на метку"_s,
         u"goto начало"_s,
         {{D::RipUrq, u"goto меняет current_loc и previous_loc, как нажатие кнопки"_s},
          {D::UrqW, u"goto меняет current_loc и previous_loc, как нажатие кнопки"_s}}},
        {u"proc"_s,
         Kind::Operator,
         u"proc метка"_s,
         u"вызов метки как подпрограммы: её end возвращает назад"_s,
         u"proc описание"_s,
         {}},
        {u"end"_s,
         Kind::Operator,
         u"end"_s,
         u"конец локации: игрок выбирает кнопку; внутри proc - возврат"_s,
         u"end"_s,
         {}},
        {u"if"_s,
         Kind::Operator,
         u"if условие then команды else команды"_s,
         u"условие: then и else пишутся строчными, с пробелами по краям"_s,
         u"if деньги > 10 then pln Хватает else pln Мало"_s,
         {}},
        {u"then"_s,
         Kind::ExpressionWord,
         u"if условие then команды"_s,
         u"что делать, когда условие верно"_s,
         u"if ключ then goto дверь"_s,
         {}},
        {u"else"_s,
         Kind::ExpressionWord,
         u"if условие then команды else команды"_s,
         u"что делать, когда условие неверно; относится к ближайшему if"_s,
         u"if ключ then pln Открыто else pln Заперто"_s,
         {}},
        {u"cls"_s, Kind::Operator, u"cls"_s, u"очистить текст, кнопки и ссылки"_s, u"cls"_s, {}},
        {u"clst"_s,
         Kind::Operator,
         u"clst"_s,
         u"очистить текст и ссылки, кнопки остаются"_s,
         u"clst"_s,
         {}},
        {u"clsb"_s, Kind::Operator, u"clsb"_s, u"убрать кнопки, текст остаётся"_s, u"clsb"_s, {}},
        {u"clsl"_s,
         Kind::Operator,
         u"clsl"_s,
         u"отключить ссылки [[...]]: они становятся простым текстом"_s,
         u"clsl"_s,
         {}},
        {u"inv+"_s,
         Kind::Operator,
         u"inv+ [число,] предмет"_s,
         u"добавить предмет в инвентарь"_s,
         u"inv+ 3, Яблоко"_s,
         {}},
        {u"inv-"_s,
         Kind::Operator,
         u"inv- [число,] предмет"_s,
         u"убрать предмет из инвентаря"_s,
         u"inv- Яблоко"_s,
         {}},
        {u"invkill"_s,
         Kind::Operator,
         u"invkill [предмет]"_s,
         u"убрать предмет совсем; без имени - весь инвентарь"_s,
         u"invkill Фонарь"_s,
         {}},
        {u"perkill"_s,
         Kind::Operator,
         u"perkill"_s,
         u"удалить все переменные (предметы остаются)"_s,
         u"perkill"_s,
         {}},
        {u"varkill"_s, Kind::Operator, u"varkill"_s, u"то же, что perkill"_s, u"varkill"_s, {}},
        {u"input"_s,
         Kind::Operator,
         u"input переменная"_s,
         u"спросить у игрока строку и записать её в переменную (как текст)"_s,
         u"input имя"_s,
         {}},
        {u"anykey"_s,
         Kind::Operator,
         u"anykey [переменная]"_s,
         u"ждать нажатия клавиши; в переменную - её код"_s,
         u"anykey клавиша"_s,
         {}},
        {u"pause"_s, Kind::Operator, u"pause миллисекунды"_s, u"пауза"_s, u"pause 1000"_s, {}},
        {u"music"_s,
         Kind::Operator,
         u"music [файл]"_s,
         u"сыграть музыку один раз; без файла - остановить"_s,
         u"music theme.mid"_s,
         {}},
        {u"play"_s, Kind::Operator, u"play файл"_s, u"сыграть звук"_s, u"play door.wav"_s, {}},
        {u"image"_s,
         Kind::Operator,
         u"image файл[|подпись]"_s,
         u"показать картинку в тексте"_s,
         u"image pics/room.jpg|Комната"_s,
         {}},
        {u"save"_s, Kind::Operator, u"save"_s, u"быстрое сохранение игры"_s, u"save"_s, {}},
        {u"quit"_s, Kind::Operator, u"quit"_s, u"конец игры"_s, u"quit"_s, {}},
        {u"instr"_s,
         Kind::Operator,
         u"instr переменная=текст"_s,
         u"записать текст в переменную как есть (без вычисления)"_s,
         u"instr имя=Странник"_s,
         {}},
        {u"tokens"_s,
         Kind::Operator,
         u"tokens выражение"_s,
         u"разбить строку: tokens_num частей в token1, token2, ..."_s,
         u"tokens \"меч, щит\""_s,
         {}},
        {u"forget_procs"_s,
         Kind::Operator,
         u"forget_procs"_s,
         u"забыть все точки возврата из proc"_s,
         u"forget_procs"_s,
         {}},
        {u"and"_s,
         Kind::ExpressionWord,
         u"а and б"_s,
         u"логическое И (также &&)"_s,
         u"if ключ and фонарь then goto подвал"_s,
         {}},
        {u"or"_s,
         Kind::ExpressionWord,
         u"а or б"_s,
         u"логическое ИЛИ (также ||)"_s,
         u"if нож or меч then pln Есть оружие"_s,
         {}},
        {u"not"_s,
         Kind::ExpressionWord,
         u"not а"_s,
         u"логическое НЕ"_s,
         u"if not ключ then pln Заперто"_s,
         {}},
        {u"count_"_s,
         Kind::SystemVariable,
         u"count_метка"_s,
         u"сколько раз входили на метку (goto, proc, кнопка, ссылка)"_s,
         u"if count_пещера > 1 then pln Вы здесь уже были"_s,
         {{D::RipUrq, u"считает переменная с именем метки, count_метка не меняется"_s}}},
        {u"current_loc"_s,
         Kind::SystemVariable,
         u"current_loc"_s,
         u"метка, куда привело последнее нажатие кнопки или ссылки"_s,
         u"pln Вы в #current_loc$"_s,
         {{D::RipUrq, u"её меняет и goto"_s}, {D::UrqW, u"её меняет и goto"_s}}},
        {u"previous_loc"_s,
         Kind::SystemVariable,
         u"previous_loc"_s,
         u"current_loc до последнего нажатия"_s,
         u"btn #previous_loc$, Назад"_s,
         {{D::RipUrq, u"её меняет и goto"_s}, {D::UrqW, u"её меняет и goto"_s}}},
        {u"rnd"_s,
         Kind::SystemVariable,
         u"rnd, rndN"_s,
         u"случайное число от 0 до 1; rndN - целое от 1 до N, заново при каждом чтении"_s,
         u"if rnd6 = 6 then pln Шестёрка!"_s,
         {}},
        {u"time"_s,
         Kind::SystemVariable,
         u"time"_s,
         u"секунды с полуночи"_s,
         u"if time > 43200 then pln Уже день"_s,
         {}},
        {u"date"_s,
         Kind::SystemVariable,
         u"date"_s,
         u"обычная переменная (0, пока не присвоена)"_s,
         u"pln #date$"_s,
         {{D::UrqW, u"дни с 1 января 1970 по часам плеера; присваивание не меняет"_s}}},
        {u"inv_"_s,
         Kind::SystemVariable,
         u"inv_предмет"_s,
         u"сколько предметов у игрока; присваивание задаёт число"_s,
         u"if inv_ключ > 0 then goto дверь"_s,
         {}},
        {u"urq_mode"_s,
         Kind::SystemVariable,
         u"urq_mode = \"dosurq|ripurq|urqw|akurq\""_s,
         u"правила какого плеера действуют со следующей строки"_s,
         u"urq_mode = \"ripurq\""_s,
         {}},
        {u"last_btn_caption"_s,
         Kind::SystemVariable,
         u"last_btn_caption"_s,
         u"надпись последней нажатой кнопки или ссылки"_s,
         u"pln Вы выбрали: #last_btn_caption$"_s,
         {}},
        {u"common"_s,
         Kind::SystemVariable,
         u"common = n"_s,
         u"перед каждым нажатием выполняется метка common (common_n, когда n не 0)"_s,
         u"common = 2"_s,
         {{D::RipUrq, u"всегда выполняется :common"_s}}},
        {u"tokens_num"_s,
         Kind::SystemVariable,
         u"tokens_num"_s,
         u"сколько частей дал tokens (сами части в token1, token2, ...)"_s,
         u"pln Слов: #tokens_num$"_s,
         {}},
        {u"tokens_delim"_s,
         Kind::SystemVariable,
         u"tokens_delim"_s,
         u"символы, по которым режет tokens; \"char\" - по одному символу"_s,
         u"tokens_delim = \";\""_s,
         {}},
        {u"instr_leave_spc"_s,
         Kind::SystemVariable,
         u"instr_leave_spc"_s,
         u"не 0 - instr оставляет пробелы по краям текста"_s,
         u"instr_leave_spc = 1"_s,
         {}},
        {u"image_caption"_s,
         Kind::SystemVariable,
         u"image_caption"_s,
         u"подпись под картинками image"_s,
         u"image_caption = \"Карта\""_s,
         {}},
        {u"location"_s,
         Kind::SystemVariable,
         u"location"_s,
         u"обычная переменная"_s,
         u"pln #location$"_s,
         {{D::AkUrq, u"имя метки, на которую вошли последней"_s}}},
        {u"urq_type"_s,
         Kind::SystemVariable,
         u"urq_type"_s,
         u"обычная переменная"_s,
         u"if urq_type = 1 then pln AkURQ"_s,
         {{D::AkUrq, u"всегда 1"_s}}},
        {u"quest_path"_s,
         Kind::SystemVariable,
         u"quest_path"_s,
         u"обычная переменная"_s,
         u"pln #quest_path$"_s,
         {{D::AkUrq, u"пустая строка"_s}}},
    };
}

} // namespace

const QList<UrqReferenceEntry> &urqReference()
{
    static const QList<UrqReferenceEntry> table = buildTable();
    return table;
}

const UrqReferenceEntry *urqReferenceFor(QStringView word)
{
    if (word.isEmpty())
        return nullptr;
    const QString key = word.toString().toLower();
    const UrqReferenceEntry *prefixed = nullptr;
    for (const UrqReferenceEntry &entry : urqReference()) {
        const bool prefix = entry.word.endsWith(u'_');
        if (!prefix && entry.word == key)
            return &entry;
        // A name made of a prefix and something after it.
        if (prefix && key.size() > entry.word.size() && key.startsWith(entry.word))
            prefixed = &entry;
    }
    if (prefixed)
        return prefixed;
    // rndN: "rnd" and digits.
    if (key.startsWith(u"rnd"_s) && key.size() > 3) {
        bool digits = true;
        for (QChar c : QStringView(key).sliced(3))
            digits = digits && c.isDigit();
        if (digits)
            return urqReferenceFor(u"rnd");
    }
    return nullptr;
}

QString urqReferenceText(const UrqReferenceEntry &entry, UrqDialect dialect)
{
    QString text = entry.form + u"\n"_s + entry.summary + u"\nПример: "_s + entry.example;
    for (const auto &[kind, note] : entry.dialects) {
        const UrqDialect other(kind);
        text += u"\n"_s + (other == dialect ? u"Сейчас действует "_s : u"В "_s) + other.name()
                + u": "_s + note;
    }
    return text;
}

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Where the word around `column` starts and ends; an empty span for none.
std::pair<int, int> wordSpanAt(QStringView line, int column)
{
    if (column < 0 || column > line.size())
        return {0, 0};
    int start = column;
    // The pointer on a "+" or "-" right behind a word, or just behind it, still
    // points at it.
    if ((start == line.size() || !isWordChar(line[start])) && start > 0
        && isWordChar(line[start - 1]))
        --start;
    if (start >= line.size() || !isWordChar(line[start]))
        return {0, 0};
    int end = start;
    while (start > 0 && isWordChar(line[start - 1]))
        --start;
    while (end < line.size() && isWordChar(line[end]))
        ++end;
    if (end < line.size() && (line[end] == u'+' || line[end] == u'-')
        && line.sliced(start, end - start).compare(u"inv", Qt::CaseInsensitive) == 0)
        ++end;
    return {start, end};
}

// Whether a command begins at `start`: nothing but spaces before it on the
// line, or "&", "then " or "else " right before it.
bool commandBeginsAt(QStringView line, int start)
{
    const QStringView before = line.first(start).trimmed();
    if (before.isEmpty() || before.endsWith(u'&'))
        return true;
    for (const QStringView word : {u" then", u" else"}) {
        if (before.endsWith(word) || before.compare(word.sliced(1)) == 0)
            return true;
    }
    return false;
}

} // namespace

const UrqReferenceEntry *urqReferenceAt(QStringView line, int column)
{
    const auto [start, end] = wordSpanAt(line, column);
    if (start == end)
        return nullptr;
    const UrqReferenceEntry *entry = urqReferenceFor(line.sliced(start, end - start));
    if (entry && entry->kind == UrqReferenceEntry::Kind::Operator && !commandBeginsAt(line, start))
        return nullptr;
    return entry;
}

QString urqWordAt(QStringView line, int column)
{
    const auto [start, end] = wordSpanAt(line, column);
    return line.sliced(start, end - start).toString();
}
