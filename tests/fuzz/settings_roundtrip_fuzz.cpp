// Bytes as a settings file: read through the INI provider and the settings store, every value
// rewritten (rotated to another key, some quoted), saved, read again.
//
// What reading normalises: blanks around names and values, line ends (CR, LF, CRLF become LF),
// blanks inside section headers, repeated sections (joined) and repeated keys (the first counts),
// and the encoding (every file is saved as UTF-8 with byte order mark). So the properties are:
// - the document text is a fixed point after one parse: parsing it again gives it back;
// - the store reads every listed key as its listed value;
// - after the save the same sections hold the same keys, in the same order, with the new values.
// A UTF-16 file may hold lone surrogates that UTF-8 cannot keep; for those only the absence of
// crashes is checked after the save.
#include "base/errors.h"
#include "engine/text_codec.h"
#include "fuzz/fuzz_check.h"
#include "platform/lossless_utf8.h"
#include "settings/ini.h"
#include "settings/ini_document.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/ini_values.h"

#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <vector>

using namespace Ostwerk;

namespace {

struct RSection {
    QString Name;
    QStringList Keys;
    bool operator==(const RSection&) const = default;
};

struct REntry {
    RIniDef Def;
    QString Value;
};

RIniDef Definition(const QString& section, const QString& key) {
    RIniDef def;
    def.Section = section;
    def.Key = key;
    return def;
}

// Sections and keys as the provider lists them, and every key with the value the store reads.
// The store names its entries in the locale's upper case, the file compares keys by Qt's case
// folding; keys that only the store takes for one (letters beside undecodable bytes) share one
// entry, so their values are not compared.
bool StoreMergesKeys = false;

std::vector<RSection> Read(TIni& ini, IIniProvider& provider, std::vector<REntry>& entries) {
    std::vector<RSection> sections;
    entries.clear();
    QSet<QString> entryNames;
    QStringList names;
    provider.ReadSections(names);
    for (const QString& name : names) {
        RSection section{name, {}};
        QStringList lines;
        provider.ReadSectionValues(name, lines);
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            Require(eq > 0);
            const QString key = line.left(eq);
            section.Keys << key;
            REntry entry{Definition(name, key), ini.GetString(Definition(name, key))};
            const QString entryName = QLocale().toUpper(name + QLatin1Char('.') + key);
            if (entryNames.contains(entryName)) StoreMergesKeys = true;
            entryNames.insert(entryName);
            if (!StoreMergesKeys) Require(entry.Value == DequotedStr(line.mid(eq + 1)));
            entries.push_back(entry);
        }
        sections.push_back(section);
    }
    return sections;
}

// The typed readers accept any stored text.
void ReadTyped(const QString& text) {
    try {
        IniTextToBoolean(text);
    } catch (const EConvertError&) {
    }
    const qint64 number = IniTextToInt64(text, text);
    Require(IniTextToInt64(QString::number(number), {}) == number);
    const quint64 unsignedNumber = IniTextToUInt64(text, {});
    Require(IniTextToUInt64(QString::number(unsignedNumber), {}) == unsignedNumber);
    Require(IniTextToUIntMax(text, text, 255) <= 255);
    IniTextToInt32(text, {});
    IniTextToUInt32(text, {});
    Require(std::isfinite(IniTextToDate(text)) && std::isfinite(IniTextToTime(text)) &&
            std::isfinite(IniTextToDateTime(text)));
    DateToIniText(IniTextToDate(text));
    TimeToIniText(IniTextToTime(text));
    DateTimeToIniText(IniTextToDateTime(text));
    Require(DecodeIniValue(EncodeIniValue(text)) == text);
}

bool WriteFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QTemporaryDir* Folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Folder = new QTemporaryDir; // removed with the run's temporary folder
    return Folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StoreMergesKeys = false;
    const QString text = DecodeFile(bytes);
    const QString normal = TIniDocument(text).Text();
    Require(TIniDocument(normal).Text() == normal);
    const auto stable = [](const QString& t) { return DecodeUtf8Lossless(EncodeUtf8Lossless(t)) == t; };
    bool keepable = stable(text);

    const QString fileName = Folder->filePath(QStringLiteral("fuzz.ini"));
    Require(WriteFile(fileName, bytes));

    static TIni ini; // one store: it reads the account names once
    if (ini.ProviderCount() == 0) ini.AddProvider(nullptr);
    std::vector<REntry> entries;
    std::vector<RSection> sections;
    bool written = false;
    {
        auto provider = std::make_shared<TIniMemFileProvider>();
        provider->SetFilename(fileName);
        ini.SetProvider(0, provider);
        ini.BeginUpdate();
        sections = Read(ini, *provider, entries);
        for (const REntry& entry : entries)
            ReadTyped(entry.Value);

        // Every key takes the value of the next one; odd ones quoted.
        std::vector<QString> values;
        for (size_t i = 0; i < entries.size(); ++i)
            values.push_back(entries[(i + 1) % entries.size()].Value);
        for (size_t i = 0; i < entries.size(); ++i) {
            try {
                ini.SetString(entries[i].Def, values[i], i % 2 == 1);
                entries[i].Value = values[i];
                // Undecodable bytes that a new value puts side by side may form a valid character
                // in the file: such a value cannot read back as it was.
                keepable = keepable && stable(values[i]);
            } catch (const EArgumentError&) {
                // A section name that a header can hold but the writer refuses: the key keeps its value.
            }
        }
        ini.EndUpdate();
        Require(provider->LastError().isEmpty());
        written = provider->WriteCount() > 0;
        ini.SetProvider(0, nullptr);
    }

    auto provider = std::make_shared<TIniMemFileProvider>();
    provider->SetFilename(fileName);
    ini.SetProvider(0, provider);
    ini.BeginUpdate();
    std::vector<REntry> reread;
    const std::vector<RSection> sectionsAfter = Read(ini, *provider, reread);
    ini.EndUpdate();
    ini.SetProvider(0, nullptr);
    if (!keepable || StoreMergesKeys) return 0;

    Require(sectionsAfter == sections && reread.size() == entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        Require(reread[i].Value == entries[i].Value);
    if (!written) return 0;
    QFile saved(fileName);
    Require(saved.open(QIODevice::ReadOnly));
    const QString savedText = DecodeFile(saved.readAll());
    Require(TIniDocument(savedText).Text() == savedText);
    return 0;
}
