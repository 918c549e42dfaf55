/*
 * Reads the program's search history from its settings file without writing to it.
 * LoadHistoryCriteria replaces the base search options with those of one numbered entry, and
 * PrintHistoryList writes every used entry as a tab-separated record. Both open the settings
 * through OpenSettings before reading, and an entry counts as used when its timestamp is not 0.
 */
#include "cli/cli_history.h"

#include "cli/cli_output.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/search_history.h"

#include <QDir>
#include <QFileInfo>

namespace Ostwerk {

namespace {

// With a non-empty ini the name from IniNameProgramData is used as is; otherwise only its folder
// is kept, with fyndra.ini as the file name.
QString CliIniFileName(const TCmdLineList& args) {
    const QString fileName = IniNameProgramData(QStringLiteral("Fyndra V.3"), QStringLiteral("ini"), args);
    QString given;
    if (args.TryGetValue(QStringLiteral("ini"), given) && !given.isEmpty()) return fileName;
    // Without "ini" the history is the program's, not a file of its own named after fyndra-cli.
    return QFileInfo(fileName).dir().filePath(QStringLiteral("fyndra.ini"));
}

// A settings file that cannot be read is reported, and reading goes on over the defaults. The
// defaults the store adds stay in memory: whoever runs this must not change a file that may
// belong to someone else.
void OpenSettings(const TCmdLineList& args, std::FILE* err) {
    // The provider is made read-only before it gets its file name, and RegisterSettings then reads
    // through it.
    const auto provider = std::dynamic_pointer_cast<TIniMemFileProvider>(Ini().Provider(0));
    provider->SetReadOnly(true);
    provider->SetFilename(CliIniFileName(args));
    RegisterSettings();
    if (!provider->LastError().isEmpty()) WriteErrorLine(err, provider->LastError());
}

bool IsHistoryEntryUsed(quint8 index) {
    return Ini().GetAsDateTime(HistorySectionName(index) + QStringLiteral(".Timestamp")) != 0;
}

// Each invalid stored value is reported as a warning naming the value used instead, and reading
// continues.
void ReadEntry(quint8 index, RGrepOptions& entry, std::FILE* err) {
    ReadHistoryEntry(index, entry, [err](const QString& name, const QString& text, const QString& fallback) {
        WriteErrorLine(err, QStringLiteral("Warnung: Der Wert \"%1\" von %2 ist ungültig; es gilt \"%3\"")
                                .arg(text, name, fallback));
    });
}

} // namespace

bool LoadHistoryCriteria(const TCmdLineList& args, std::FILE* err, RSearchOptions& base, QString& error) {
    QString text;
    // Without history the base options stay as they are.
    if (!args.TryGetValue(QStringLiteral("history"), text)) return true;
    quint64 number = 0;
    // A value that is no decimal number reads as 0 and fails the range check, so history=abc and a
    // bare history both get the range message with the text as given.
    args.TryGetValue(QStringLiteral("history"), number);
    if (number < 1 || number > HistoryCount) {
        error = QStringLiteral("Der Verlaufseintrag muss eine Zahl von 1 bis %1 sein (history=%2)")
                    .arg(HistoryCount)
                    .arg(text);
        return false;
    }
    OpenSettings(args, err);
    const quint8 index = quint8(number);
    if (!IsHistoryEntryUsed(index)) {
        error = QStringLiteral("Der Verlaufseintrag %1 ist nicht belegt").arg(index);
        return false;
    }
    RGrepOptions entry;
    ReadEntry(index, entry, err);
    // Only the search options are taken over; the entry's timestamp is not.
    base = entry.SearchOptions;
    return true;
}

void PrintHistoryList(const TCmdLineList& args, std::FILE* out, std::FILE* err, char recordEnd) {
    OpenSettings(args, err);
    QByteArray bytes;
    InIniBatch([&] {
        for (quint8 n = 1; n <= HistoryCount; ++n) {
            if (!IsHistoryEntryUsed(n)) continue;
            RGrepOptions entry;
            ReadEntry(n, entry, err);
            const QDateTime stamp = QDateTimeFromDateTime(entry.Timestamp);
            const RSearchOptions& o = entry.SearchOptions;
            // Converting to a fixed offset puts the UTC offset into the ISO text.
            const QString record = QString::number(n) + QLatin1Char('\t') +
                                   stamp.toOffsetFromUtc(stamp.offsetFromUtc()).toString(Qt::ISODate) +
                                   QLatin1Char('\t') + o.Paths + QLatin1Char('\t') + o.FileIncludeMask +
                                   QLatin1Char('\t') + o.SearchInclude;
            bytes += record.toUtf8();
            bytes += recordEnd;
        }
    });
    // All records go out in one write after the batch, each ended by recordEnd.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

} // namespace Ostwerk
