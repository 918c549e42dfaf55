// fyndra-ui-bench: times a result window offscreen with generated results (no disk walk) and
// prints one "Name=Milliseconds" line per step and the peak memory.
#include "app/app_locale.h"
#include "engine/file_type_cache.h"
#include "settings/settings_defs.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/result/result_export.h"
#include "ui/result/result_form.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace Ostwerk;

namespace {

struct RBenchOptions {
    int Files = 200000;
    int FilesPerFolder = 10;
    int Batch = 2000;
};

RBenchOptions ReadOptions(const QStringList& args) {
    RBenchOptions o;
    for (const QString& a : args) {
        const QString value = a.section('=', 1);
        if (a.startsWith("files="))
            o.Files = value.toInt();
        else if (a.startsWith("batch="))
            o.Batch = std::max(1, value.toInt());
        else if (a.startsWith("perfolder="))
            o.FilesPerFolder = std::max(1, value.toInt());
    }
    return o;
}

// Folders nested four levels deep under /bench, a handful of extensions with their real types.
// Records are made batch by batch, as a search delivers them: the bench holds no list of its own
// that would hide what the window keeps.
class TFileMaker {
public:
    explicit TFileMaker(const RBenchOptions& o) : FOptions(o) {}

    void Restart() {
        FRandom.seed(20261212);
        FNext = 0;
    }
    bool AtEnd() const { return FNext >= FOptions.Files; }
    void NextBatch(std::vector<RFile>& files) {
        static const QStringList extensions{"txt", "cpp",  "h",    "log", "pdf",
                                            "png", "html", "json", "xml", ""};
        files.clear();
        const int last = std::min(FOptions.Files, FNext + FOptions.Batch);
        for (; FNext < last; ++FNext) {
            const int folder = FNext / FOptions.FilesPerFolder;
            RFile f;
            f.Path = QStringLiteral("/bench/a%1/b%2/c%3/d%4")
                         .arg(folder % 7)
                         .arg(folder % 53)
                         .arg(folder % 401)
                         .arg(folder);
            f.Extension = extensions[int(FRandom.bounded(extensions.size()))];
            f.Filename = QStringLiteral("Datei %1").arg(FRandom.bounded(1000000)) +
                         (f.Extension.isEmpty() ? QString() : QLatin1Char('.') + f.Extension);
            f.AlternateName = f.Filename.toUpper();
            f.Size = qint64(FRandom.bounded(4 * 1024 * 1024));
            f.Attr = FRandom.bounded(8) == 0 ? 0x21 : 0x20;
            f.WriteTime = 45000 + FRandom.bounded(1.0) * 1000;
            f.CreateTime = f.WriteTime - 10;
            f.AccessTime = f.WriteTime + 1;
            RFileInfo info;
            if (GetFileTypeInfo(f.Extension, info)) {
                f.ImageIndex = info.ImageIndex;
                f.TypeName = info.TypeName;
            }
            files.push_back(std::move(f));
        }
    }

private:
    const RBenchOptions& FOptions;
    QRandomGenerator FRandom;
    int FNext = 0;
};

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Resident memory now, to see what a step adds beyond what the window holds.
double CurrentMemoryMiB() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * 4096.0 / (1024.0 * 1024.0) : 0;
}

template <typename F> qint64 Time(F&& step) {
    QElapsedTimer clock;
    clock.start();
    step();
    return clock.elapsed();
}

// Each step with the process's peak memory so far, to see which step sets it.
void Print(const char* name, double value) {
    std::printf("%s=%.0f %sPeakMiB=%.0f\n", name, value, name, PeakMemoryMiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window keeps its settings; the bench must not touch the user's.
    QTemporaryDir settingsDir;
    std::vector<char*> arguments(argv, argv + argc);
    QByteArray iniArgument = "ini=" + settingsDir.filePath("bench.ini").toLocal8Bit();
    arguments.push_back(iniArgument.data());
    int count = int(arguments.size());
    QApplication app(count, arguments.data());
    InitLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const RBenchOptions options = ReadOptions(QCoreApplication::arguments().mid(1));
    RegisterSettings();
    SetViewType(TViewType::vtList);

    TFileMaker maker(options);
    const double baseMiB = CurrentMemoryMiB();

    RGrepOptions criteria;
    criteria.SearchOptions.Paths = "/bench";
    criteria.SearchOptions.PathIncludeMask = "*";
    criteria.SearchOptions.FileIncludeMask = "*.*";
    RResults results;
    // Delivers the files as a search would, one batch per progress call; the longest call counts.
    auto deliver = [&](TfmResult* window) {
        qint64 longest = 0;
        qint64 delivered = 0;
        for (maker.Restart(); !maker.AtEnd();) {
            maker.NextBatch(results.ResultList);
            results.CountMilliseconds = quint32(delivered / 100);
            delivered += qint64(results.ResultList.size());
            results.CountFilesFound = delivered;
            bool cancel = false;
            longest = std::max(longest, Time([&] { window->RefreshProgress(nullptr, results, cancel); }));
            QCoreApplication::processEvents();
        }
        results.ResultList.clear();
        results.isReady = true;
        return longest;
    };

    auto* window = new TfmResult;
    window->Prepare(criteria);
    const qint64 longest = deliver(window);
    Print("LongestProgressCall", double(longest));
    Print("SortAndFit", double(Time([&] { window->FinishRun(results); })));

    auto switchTo = [&](const char* action) {
        auto* entry = window->findChild<QAction*>(QString::fromLatin1(action));
        if (!entry) {
            std::fprintf(stderr, "fyndra-ui-bench: menu entry %s not found\n", action);
            std::exit(2);
        }
        return double(Time([&] {
            entry->trigger();
            QCoreApplication::processEvents();
        }));
    };
    Print("SwitchToTree", switchTo("miViewTypeTree"));
    Print("SwitchToFlat", switchTo("miViewTypeFlat"));
    Print("SwitchToList", switchTo("miViewTypeList"));

    auto* tree = window->findChild<TqimVirtualStringTree*>(QStringLiteral("vt"));
    if (!tree) {
        std::fprintf(stderr, "fyndra-ui-bench: result tree not found\n");
        return 2;
    }
    // Every generated name holds "Datei": the filter keeps all rows.
    Print("FilterAll", double(Time([&] { tree->DoFilter(QStringLiteral("Datei")); })));
    if (tree->qimFilterCount() != quint32(options.Files))
        std::fprintf(stderr, "fyndra-ui-bench: filter kept %u of %d rows\n", tree->qimFilterCount(),
                     options.Files);

    // Every export kind with all columns; the save dialog answers with a file in a temporary folder.
    // The growth of the resident memory during the export is what it holds beyond the window.
    SetExportWithHeader(true);
    SetExportCheckColumns(false);
    QTemporaryDir exportDir;
    QString exportFile;
    ExportSaveDialog() = [&](RExportDialog& dialog, QWidget*) { dialog.Filename = exportFile; };
    const struct {
        const char* Name;
        const char* Entry;
    } exports[]{{"ExportTXT", "miExportTXT"},   {"ExportCSV", "miExportCSVsemicolon"},
                {"ExportXML", "miExportXML"},   {"ExportJSON", "miExportJSON"},
                {"ExportHTML", "miExportHTML"}, {"ExportRTF", "miExportRTF"}};
    for (const auto& e : exports) {
        exportFile = exportDir.filePath(QString::fromLatin1(e.Name));
        const double before = CurrentMemoryMiB();
        Print(e.Name, switchTo(e.Entry));
        std::printf("%sGrowthMiB=%.0f %sMiB=%.0f\n", e.Name, CurrentMemoryMiB() - before, e.Name,
                    double(QFileInfo(exportFile).size()) / (1024.0 * 1024.0));
    }
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Flat and tree view do more per delivered file: folders are looked up and created.
    const struct {
        TViewType ViewType;
        const char* Progress;
        const char* SortAndFit;
    } views[]{{TViewType::vtFlat, "LongestProgressCallFlat", "SortAndFitFlat"},
              {TViewType::vtTree, "LongestProgressCallTree", "SortAndFitTree"}};
    for (const auto& v : views) {
        SetViewType(v.ViewType);
        auto* viewWindow = new TfmResult;
        viewWindow->Prepare(criteria);
        Print(v.Progress, double(deliver(viewWindow)));
        Print(v.SortAndFit, double(Time([&] { viewWindow->FinishRun(results); })));
        viewWindow->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("PeakMemoryMiB=%.0f\n", PeakMemoryMiB());
    // The closed windows give their memory back on the next turn of the event loop.
    QCoreApplication::processEvents();
    std::printf("MemoryBeforeSearchMiB=%.0f\n", baseMiB);
    std::printf("MemoryAfterCloseMiB=%.0f\n", CurrentMemoryMiB());
    return 0;
}
