// Fuzz target: any bytes as a quest file, loaded and played through a short
// seeded walk (buttons, links and item actions), with small limits so that one
// run stays quick. Whatever the input, the player must neither crash nor hang.
#include "core/Cp1251.h"
#include "player/HeadlessPlayer.h"
#include "player/UrqEngine.h"
#include "urq/QuestScript.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QuestScript script = QuestScript::load(Cp1251::decode(bytes));

    HeadlessPlayer::Options options;
    options.walk = 8;
    options.engine.seed = size > 0 ? data[0] : 1;
    options.listUses = true;
    options.engine.maxLinesPerStep = 3000;
    options.engine.maxWorkPerStep = 4 << 20;
    options.engine.maxVariables = 20000;
    options.engine.maxItems = 1000;
    options.engine.maxString = 1 << 16;
    options.engine.maxScreen = 1 << 18;
    options.maxWaits = 200;
    options.inputs = {QStringLiteral("#%x$"), QStringLiteral("[[a|b]]")};
    qsizetype lines = 0;
    HeadlessPlayer::play(script, options, [&lines](const QString &) { ++lines; });

    // The window's way in: start at a location, then click links by number.
    UrqEngine engine(script, options.engine);
    const int label = script.labelLineAtSource(script.sourceLine(script.lineCount() - 1));
    if (label >= 0)
        engine.startAt(label);
    for (int round = 0; round < 4; ++round) {
        while (!engine.advance(500)) {
        }
        if (engine.isOver())
            break;
        engine.screenHtml();
        engine.answerInput(QStringLiteral("1"));
        engine.answerKey(13);
        engine.finishPause();
        if (!engine.isRunning() && !engine.clickLinkNumber(round))
            engine.clickButton(0);
    }
    return 0;
}
