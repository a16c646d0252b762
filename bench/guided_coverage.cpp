// Labels reached by uniform and by guided random games on every real quest and
// on generated large ones, several seeds each, as a table:
//   guided_coverage [--runs N] [--steps M] [--seeds 1,2,3] [--jobs J] [--only NAME,NAME]
//                   [--labels yes]
// The real quests are read from TARVEL_QUESTS_DIR; without them only the
// generated quests are measured.
#include "QuestGenerator.h"
#include "RealQuests.h"
#include "playtest/RandomTest.h"
#include "urq/QuestScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

struct Quest
{
    QString name;
    QuestScript script;
};

std::vector<Quest> quests(const QString &only)
{
    std::vector<Quest> out;
    if (realQuestsMissing().isEmpty()) {
        for (const QString &file : realQuestFiles())
            out.push_back({file, QuestScript::load(realQuestText(file, QuestLineEnds::AsInFile))});
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(realQuestsMissing()));
    }
    for (int kb : {200, 1024}) {
        QuestGenerator generator(7);
        out.push_back({QStringLiteral("generated-%1K").arg(kb),
                       QuestScript::load(generator.generate(qsizetype(kb) * 1024))});
    }
    if (!only.isEmpty())
        std::erase_if(out, [&](const Quest &q) {
            const QStringList names = only.split(u',');
            return std::none_of(names.begin(), names.end(), [&](const QString &name) {
                return q.name.contains(name);
            });
        });
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RandomTest::Options options;
    // Game i plays with the seed + i: seeds far apart share no games.
    QList<qint64> seeds{1, 1000001, 2000001};
    QString only;
    bool perLabel = false;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &key = args[i];
        const QString &value = args[i + 1];
        if (key == QLatin1String("--runs"))
            options.runs = value.toInt();
        else if (key == QLatin1String("--steps"))
            options.steps = value.toInt();
        else if (key == QLatin1String("--jobs"))
            options.jobs = value.toInt();
        else if (key == QLatin1String("--only"))
            only = value;
        else if (key == QLatin1String("--labels"))
            perLabel = value == QLatin1String("yes");
        else if (key == QLatin1String("--seeds")) {
            seeds.clear();
            for (const QString &seed : value.split(u','))
                seeds.append(seed.toLongLong());
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(key));
            return 2;
        }
    }
    std::printf("%d games of %d choices a seed\n\n", options.runs, options.steps);
    std::printf("| quest | labels | seed | uniform | guided | guided − uniform | uniform ms | "
                "guided ms |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Quest &quest : quests(only)) {
        qint64 sumUniform = 0;
        qint64 sumGuided = 0;
        int labels = 0;
        for (qint64 seed : seeds) {
            options.seed = seed;
            QElapsedTimer timer;
            timer.start();
            options.guided = false;
            const RandomTest::Report uniform = RandomTest::run(quest.script, options);
            const qint64 uniformMs = timer.restart();
            options.guided = true;
            const RandomTest::Report guided = RandomTest::run(quest.script, options);
            const qint64 guidedMs = timer.elapsed();
            labels = int(uniform.labels.size());
            sumUniform += uniform.enteredLabels();
            sumGuided += guided.enteredLabels();
            std::printf("| %s | %d | %lld | %d | %d | %+d | %lld | %lld |\n",
                        qPrintable(quest.name),
                        labels,
                        seed,
                        uniform.enteredLabels(),
                        guided.enteredLabels(),
                        guided.enteredLabels() - uniform.enteredLabels(),
                        uniformMs,
                        guidedMs);
            if (perLabel) {
                for (qsizetype i = 0; i < uniform.labels.size(); ++i)
                    std::printf("    %-24s line %5d: %10llu %10llu\n",
                                qPrintable(uniform.labels[i].name),
                                uniform.labels[i].line,
                                uniform.labels[i].entered,
                                guided.labels[i].entered);
            }
            std::fflush(stdout);
        }
        std::printf("| %s | %d | mean | %.1f | %.1f | %+.1f | | |\n",
                    qPrintable(quest.name),
                    labels,
                    double(sumUniform) / seeds.size(),
                    double(sumGuided) / seeds.size(),
                    double(sumGuided - sumUniform) / seeds.size());
    }
    return 0;
}
