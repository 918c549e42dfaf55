/*
 * Keeps a dictionary of setting definitions keyed by upper-cased "Section.Key" and a list of
 * storage providers indexed by each definition's ProviderId. A typed call looks up the definition,
 * turns the value into text through the ini_values converters, and goes through GetString or
 * SetString. Those resolve the stored section name, with user or domain prefixes, and talk to the
 * provider inside InBatch. The user and domain names are fetched on the first SectionName call and
 * cached in mutable members. Provider slots may be null: the bulk methods skip them, while entry
 * access through ProviderOf throws.
 */
#include "settings/ini.h"

#include "base/errors.h"
#include "platform/file_utils.h"
#include "settings/ini_values.h"

#include <QLocale>

namespace Ostwerk {

namespace {

const QString Dot = QStringLiteral(".");
const QString Slash = QStringLiteral("/");

bool HasType(const RIniDef& aEntry, TSectionType type) {
    return aEntry.SectionTypes.Contains(type);
}

// The text of a default as AddEntry stores it.
QString StoredDefault(const RIniDef& aEntry) {
    if (aEntry.Default.isEmpty()) return {};
    // An empty default is stored as empty text without quotes; any other is quoted, and scrambled
    // first when the entry is Encrypted, matching GetString, which decodes only values that exist
    // in the provider.
    return QuotedStr(aEntry.Encrypted ? EncodeIniValue(aEntry.Default) : aEntry.Default);
}

} // namespace

TIni::TIni(IIniProviderPtr aProvider) {
    AddProvider(std::move(aProvider));
}

int TIni::AddProvider(IIniProviderPtr aProvider) {
    FProvider.push_back(std::move(aProvider));
    // The new provider's id is its index, the number definitions carry as ProviderId.
    return int(FProvider.size()) - 1;
}

int TIni::DeleteProvider(const IIniProviderPtr& aProvider) {
    for (size_t i = 0; i < FProvider.size(); ++i) {
        if (FProvider[i] != aProvider) continue;
        FProvider[i].reset();
        // Erasing moves every later provider down by one index, so a ProviderId above the removed
        // one then names the next provider in the list.
        FProvider.erase(FProvider.begin() + qsizetype(i));
        return int(i);
    }
    return -1;
}

IIniProviderPtr TIni::Provider(int aProviderId) const {
    // Negative ids and ids past the end both give null, which lets isKey test a definition before
    // ProviderOf would throw.
    if (aProviderId < 0 || aProviderId >= ProviderCount()) return nullptr;
    return FProvider[size_t(aProviderId)];
}

void TIni::SetProvider(int aProviderId, IIniProviderPtr aProvider) {
    if (aProviderId >= 0 && aProviderId < ProviderCount())
        FProvider[size_t(aProviderId)] = std::move(aProvider);
}

IIniProvider& TIni::ProviderOf(const RIniDef& aEntry) const {
    // An out-of-range id throws EListError and an empty slot throws EAssertionFailed, both before
    // any batch is opened.
    if (aEntry.ProviderId >= FProvider.size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(aEntry.ProviderId));
    if (!FProvider[aEntry.ProviderId])
        throw EAssertionFailed(QStringLiteral("Für den INI-Eintrag ist kein Provider gesetzt!"));
    return *FProvider[aEntry.ProviderId];
}

void TIni::InBatch(IIniProvider& provider, const std::function<void()>& action) {
    provider.BeginUpdate();
    try {
        action();
    } catch (...) {
        // The error that ended the action is the one to report.
        try {
            // EndUpdate still runs so the provider's batch is closed; an error it raises here is
            // swallowed so the bare rethrow passes on the action's exception.
            provider.EndUpdate();
        } catch (...) {
        }
        throw;
    }
    provider.EndUpdate();
}

QString TIni::EntryName(const QString& aSection, const QString& aKey) {
    // The upper-casing follows the current QLocale, and isEntry and GetAsEntry fold a given name
    // the same way, so "Edit.Font" and "EDIT.font" find the same definition.
    return QLocale().toUpper(aSection + Dot + aKey);
}

void TIni::AddEntry(const RIniDef& aEntry) {
    const QString name = EntryName(aEntry);
    // A second definition with a taken name is not stored, yet the WriteAny step below still runs
    // with this call's aEntry.
    if (!FIniDefs.contains(name)) FIniDefs.insert(name, aEntry);
    if (!aEntry.WriteAny) return;
    IIniProvider& provider = ProviderOf(aEntry);
    InBatch(provider, [&] {
        const QString section =
            HasType(aEntry, TSectionType::idGeneral) ? aEntry.Section : SectionName(aEntry);
        // An existing value is never overwritten, so registering the definition again keeps what
        // was saved.
        if (!provider.ValueExists(section, aEntry.Key))
            provider.WriteString(section, aEntry.Key, StoredDefault(aEntry));
    });
}

bool TIni::isEntry(const QString& aEntryName) const {
    return FIniDefs.contains(QLocale().toUpper(aEntryName));
}

bool TIni::isEntry(const QString& aSection, const QString& aKey) const {
    return FIniDefs.contains(EntryName(aSection, aKey));
}

RIniDef TIni::GetAsEntry(const QString& aEntryName) const {
    const auto it = FIniDefs.constFind(QLocale().toUpper(aEntryName));
    if (it == FIniDefs.constEnd()) throw EArgumentError(QStringLiteral("INI-Eintrag nicht eingerichtet!"));
    return *it;
}

QString TIni::SectionName(const RIniDef& aEntry) const {
    if (!FNamesRead) {
        FUserName = GetWindowsUserName();
        FDomainName = GetProcessAccountDomain();
        FNamesRead = true;
    }
    QString section = aEntry.Section;
    if (HasType(aEntry, TSectionType::idUser)) section = FUserName + Slash + section;
    // The domain prefix goes in front of the user one, so with both types Section "Edit", user U
    // and domain D give "D/U/Edit".
    if (HasType(aEntry, TSectionType::idMachine)) section = FDomainName + Slash + section;
    return section;
}

QString TIni::GetString(const RIniDef& aEntry) {
    IIniProvider& provider = ProviderOf(aEntry);
    QString result;
    InBatch(provider, [&] {
        QString section = SectionName(aEntry);
        // With idGeneral the prefixed section is read only while it holds the key; otherwise the
        // bare section is read, and when that lacks the key too ReadString returns the Default.
        if (HasType(aEntry, TSectionType::idGeneral) && section != aEntry.Section &&
            !provider.ValueExists(section, aEntry.Key))
            section = aEntry.Section;
        // DequotedStr removes the outer quotes that SetString or StoredDefault added.
        result = DequotedStr(provider.ReadString(section, aEntry.Key, aEntry.Default));
        // A default that was never stored was never scrambled either.
        if (aEntry.Encrypted && provider.ValueExists(section, aEntry.Key)) result = DecodeIniValue(result);
    });
    return result;
}

void TIni::SetString(const RIniDef& aEntry, const QString& aValue, bool aQuoted) {
    IIniProvider& provider = ProviderOf(aEntry);
    InBatch(provider, [&] {
        const QString section = SectionName(aEntry);
        // Compares with the de-quoted, decoded current value, so writing the text already stored
        // changes nothing; this GetString opens its own batch nested inside this one.
        const bool changed = GetString(aEntry) != aValue;
        // An unchanged value is written only when WriteAny is set and the key is missing from the
        // prefixed section, even if GetString found it in the bare idGeneral section.
        if (!changed && !(aEntry.WriteAny && !provider.ValueExists(section, aEntry.Key))) return;
        // Scrambling comes before quoting, the reverse of GetString, which de-quotes and then
        // decodes.
        QString text = aEntry.Encrypted ? EncodeIniValue(aValue) : aValue;
        // Reading removes outer single quotes: a plain text that has them is stored quoted, so it
        // reads back as written.
        if (aQuoted || DequotedStr(text) != text) text = QuotedStr(text);
        provider.WriteString(section, aEntry.Key, text);
    });
}

QStringList TIni::GetSection(const RIniDef& aEntry) {
    IIniProvider& provider = ProviderOf(aEntry);
    QStringList result;
    InBatch(provider, [&] {
        const QString section = SectionName(aEntry);
        // ReadSectionValues appends to result, so the bare section is tried only when the prefixed
        // read found no lines.
        provider.ReadSectionValues(section, result);
        if (result.isEmpty() && HasType(aEntry, TSectionType::idGeneral) && section != aEntry.Section)
            provider.ReadSectionValues(aEntry.Section, result);
    });
    // The added Key=Default line uses the raw Default, neither quoted nor scrambled.
    if (result.isEmpty() && !aEntry.Key.isEmpty())
        result.append(aEntry.Key + QLatin1Char('=') + aEntry.Default);
    return result;
}

void TIni::SetSection(const RIniDef& aEntry, const QStringList& aValue, bool aQuoted) {
    IIniProvider& provider = ProviderOf(aEntry);
    InBatch(provider, [&] {
        const QString section = SectionName(aEntry);
        // Erasing first means keys absent from aValue are gone afterwards, and an empty list only
        // erases.
        provider.EraseSection(section);
        for (const QString& line : aValue) {
            if (line.isEmpty()) continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Only the first "=" splits: "a=b=c" stores key "a" with value "b=c"; "x" stores key
            // "x" with an empty value.
            const QString value = eq < 0 ? QString() : line.mid(eq + 1);
            provider.WriteString(section, eq < 0 ? line : line.left(eq), aQuoted ? QuotedStr(value) : value);
        }
    });
}

QStringList TIni::GetSections(quint8 aProviderId) {
    QStringList result;
    const auto readFrom = [&result](IIniProvider& provider) {
        InBatch(provider, [&] { provider.ReadSections(result); });
    };
    // Ids of AllProviders (128) or more collect the names from every non-null provider into one
    // list, in provider order, duplicates included.
    if (aProviderId >= AllProviders) {
        for (const IIniProviderPtr& provider : FProvider)
            if (provider) readFrom(*provider);
        return result;
    }
    // A blank definition carrying only the id lets ProviderOf do the range and null checks for a
    // single provider.
    RIniDef entry;
    entry.ProviderId = aProviderId;
    readFrom(ProviderOf(entry));
    return result;
}

bool TIni::isKey(const RIniDef& aEntry) {
    // Unlike the other entry methods, a missing or empty provider slot gives false here instead of
    // an exception.
    if (!Provider(aEntry.ProviderId)) return false;
    IIniProvider& provider = ProviderOf(aEntry);
    bool result = false;
    InBatch(provider, [&] { result = provider.ValueExists(SectionName(aEntry), aEntry.Key); });
    return result;
}

bool TIni::isSection(const RIniDef& aEntry) {
    IIniProvider& provider = ProviderOf(aEntry);
    bool result = false;
    InBatch(provider, [&] { result = provider.SectionExists(SectionName(aEntry)); });
    return result;
}

void TIni::DeleteSection(const RIniDef& aEntry) {
    IIniProvider& provider = ProviderOf(aEntry);
    InBatch(provider, [&] {
        const QString section = SectionName(aEntry);
        // Existence is checked first, so an absent section or key never reaches the provider's
        // erase or delete call.
        if (provider.SectionExists(section)) provider.EraseSection(section);
    });
}

void TIni::DeleteKey(const RIniDef& aEntry) {
    IIniProvider& provider = ProviderOf(aEntry);
    InBatch(provider, [&] {
        const QString section = SectionName(aEntry);
        if (provider.ValueExists(section, aEntry.Key)) provider.DeleteKey(section, aEntry.Key);
    });
}

void TIni::BeginUpdate() {
    // Inside these batches each call's own InBatch bracket becomes a nested one.
    for (const IIniProviderPtr& provider : FProvider)
        if (provider) provider->BeginUpdate();
}

void TIni::EndUpdate() {
    for (const IIniProviderPtr& provider : FProvider)
        if (provider) provider->EndUpdate();
}

QString TIni::GetAsString(const QString& aEntryName) {
    return GetString(GetAsEntry(aEntryName));
}

bool TIni::GetAsBoolean(const QString& aEntryName) {
    return IniTextToBoolean(GetAsString(aEntryName));
}

quint8 TIni::GetAsByte(const QString& aEntryName) {
    const RIniDef entry = GetAsEntry(aEntryName);
    // 255 is passed as the largest allowed value, matching the quint8 cast, along with the
    // definition's Default text; GetAsWord passes 65535 for quint16.
    return quint8(IniTextToUIntMax(GetString(entry), entry.Default, 255));
}

quint16 TIni::GetAsWord(const QString& aEntryName) {
    const RIniDef entry = GetAsEntry(aEntryName);
    return quint16(IniTextToUIntMax(GetString(entry), entry.Default, 65535));
}

qint32 TIni::GetAsInteger(const QString& aEntryName) {
    const RIniDef entry = GetAsEntry(aEntryName);
    return IniTextToInt32(GetString(entry), entry.Default);
}

quint32 TIni::GetAsUInt(const QString& aEntryName) {
    const RIniDef entry = GetAsEntry(aEntryName);
    return IniTextToUInt32(GetString(entry), entry.Default);
}

qint64 TIni::GetAsInt64(const QString& aEntryName) {
    const RIniDef entry = GetAsEntry(aEntryName);
    return IniTextToInt64(GetString(entry), entry.Default);
}

quint64 TIni::GetAsUInt64(const QString& aEntryName) {
    const RIniDef entry = GetAsEntry(aEntryName);
    return IniTextToUInt64(GetString(entry), entry.Default);
}

TDateTime TIni::GetAsDate(const QString& aEntryName) {
    return IniTextToDate(GetAsString(aEntryName));
}
TDateTime TIni::GetAsTime(const QString& aEntryName) {
    return IniTextToTime(GetAsString(aEntryName));
}
TDateTime TIni::GetAsDateTime(const QString& aEntryName) {
    return IniTextToDateTime(GetAsString(aEntryName));
}
QStringList TIni::GetAsSection(const QString& aEntryName) {
    return GetSection(GetAsEntry(aEntryName));
}

void TIni::SetAsString(const QString& aEntryName, const QString& aValue) {
    // Non-empty text is always stored quoted, so the quotes DequotedStr strips on reading are the
    // added ones; empty text is stored bare.
    SetString(GetAsEntry(aEntryName), aValue, !aValue.isEmpty());
}

void TIni::SetAsBoolean(const QString& aEntryName, bool aValue) {
    // Booleans, numbers and dates pass false; SetString still quotes any text that would lose
    // outer quotes on reading.
    SetString(GetAsEntry(aEntryName), BooleanToIniText(aValue), false);
}

void TIni::SetAsByte(const QString& aEntryName, quint8 aValue) {
    SetString(GetAsEntry(aEntryName), QString::number(aValue), false);
}

void TIni::SetAsWord(const QString& aEntryName, quint16 aValue) {
    SetString(GetAsEntry(aEntryName), QString::number(aValue), false);
}

void TIni::SetAsInteger(const QString& aEntryName, qint32 aValue) {
    SetString(GetAsEntry(aEntryName), QString::number(aValue), false);
}

void TIni::SetAsUInt(const QString& aEntryName, quint32 aValue) {
    SetString(GetAsEntry(aEntryName), QString::number(aValue), false);
}

void TIni::SetAsInt64(const QString& aEntryName, qint64 aValue) {
    SetString(GetAsEntry(aEntryName), QString::number(aValue), false);
}

void TIni::SetAsUInt64(const QString& aEntryName, quint64 aValue) {
    SetString(GetAsEntry(aEntryName), QString::number(aValue), false);
}

void TIni::SetAsDate(const QString& aEntryName, TDateTime aValue) {
    SetString(GetAsEntry(aEntryName), DateToIniText(aValue), false);
}

void TIni::SetAsTime(const QString& aEntryName, TDateTime aValue) {
    SetString(GetAsEntry(aEntryName), TimeToIniText(aValue), false);
}

void TIni::SetAsDateTime(const QString& aEntryName, TDateTime aValue) {
    SetString(GetAsEntry(aEntryName), DateTimeToIniText(aValue), false);
}

void TIni::SetAsSection(const QString& aEntryName, const QStringList& aValue) {
    SetSection(GetAsEntry(aEntryName), aValue, false);
}

} // namespace Ostwerk
