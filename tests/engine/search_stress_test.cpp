// Many tiny replacing searches at once, sharing a pool of one worker, of two and of many: every
// search must end, and end with the files a plain reading of the fixture expects.
#include "engine/search_thread.h"
#include "support/temp_tree.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace Ostwerk;
using namespace Ostwerk::Test;

namespace {

const QString Include = QStringLiteral("Straße");
const QString Exclude = QStringLiteral("N²r");

struct RStressCase {
    std::unique_ptr<TTempTree> Tree;
    qint64 Expected = 0;             // files holding the include text and not the exclude text
    TSearchThread* Search = nullptr; // until it ended
    bool Ended = false;
    bool Hung = false;
    bool Ready = false;
    qint64 Accepted = -1;
    QString FatalError;
};

// A few folders with a few short files built from pieces that do and do not match.
RStressCase MakeCase(std::mt19937& random) {
    static const QStringList pieces{Include,
                                    Exclude,
                                    QStringLiteral("strasse"),
                                    QStringLiteral("STRASSE"),
                                    QStringLiteral("Stra"),
                                    QStringLiteral("ße"),
                                    QStringLiteral("x y"),
                                    QStringLiteral("\n")};
    RStressCase c;
    c.Tree = std::make_unique<TTempTree>();
    const int files = std::uniform_int_distribution(0, 8)(random);
    for (int f = 0; f < files; ++f) {
        QString text;
        const int count = std::uniform_int_distribution(0, 6)(random);
        for (int p = 0; p < count; ++p)
            text += pieces[std::uniform_int_distribution(0, int(pieces.size()) - 1)(random)];
        if (text.contains(Include) && !text.contains(Exclude)) ++c.Expected;
        const QString folder = QStringLiteral("d%1/").arg(std::uniform_int_distribution(0, 3)(random));
        // The byte order mark makes the encoding certain whatever the pieces are.
        c.Tree->AddFile(folder + QStringLiteral("f%1.txt").arg(f), "\xEF\xBB\xBF" + text.toUtf8());
    }
    c.Tree->AddDir(QStringLiteral("empty"));
    return c;
}

void RunAtOnce(std::vector<RStressCase>& cases, QThreadPool& pool) {
    RSearchOptions o;
    o.SearchInclude = Include;
    o.CaseSensitiveInclude = true;
    o.SearchExclude = Exclude;
    o.CaseSensitiveExclude = true;
    o.WithReplace = true;
    o.Replace = QStringLiteral("\u0301Q");
    size_t ended = 0;
    QEventLoop loop;
    for (RStressCase& c : cases) {
        o.Paths = c.Tree->Root();
        const auto terminate = [&](TSearchThread* search) {
            c.Ended = true;
            c.Search = nullptr;
            c.Ready = search->isReady();
            c.Accepted = search->CountFilesContentAllowed();
            c.FatalError = search->FatalError();
            if (++ended == cases.size()) loop.quit();
        };
        // A fast signal rate lets the signal task cross the workers as often as it can.
        c.Search = new TSearchThread(
            o, [](TSearchThread*, RResults&, bool&) {}, nullptr, terminate, 10, &pool);
    }
    // Only a guard: the loop ends as soon as the last search has ended.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(60000);
    if (ended < cases.size()) loop.exec();
    if (ended == cases.size()) return;
    // A hung search is reported by the caller; cancelling it lets the test end.
    for (RStressCase& c : cases)
        if (c.Search) {
            c.Search->Cancel();
            c.Hung = true;
        }
    guard.start(60000);
    loop.exec();
}

TEST(SearchStress, ManyTinyReplacingSearchesAtOnceAllEndWithTheExpectedFiles) {
    std::mt19937 random(20261213);
    for (const int workers : {1, 2, 8}) {
        QThreadPool pool;
        pool.setMaxThreadCount(workers);
        for (int wave = 0; wave < 2; ++wave) {
            std::vector<RStressCase> cases;
            for (int i = 0; i < 40; ++i)
                cases.push_back(MakeCase(random));
            RunAtOnce(cases, pool);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (size_t i = 0; i < cases.size(); ++i) {
                const RStressCase& c = cases[i];
                ASSERT_FALSE(c.Hung) << "workers " << workers << ", wave " << wave << ", search " << i
                                     << " hangs";
                EXPECT_TRUE(c.Ready) << c.FatalError.toStdString();
                EXPECT_EQ(c.Accepted, c.Expected)
                    << "workers " << workers << ", wave " << wave << ", search " << i;
            }
        }
    }
}

} // namespace
