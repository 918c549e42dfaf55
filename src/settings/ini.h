#pragma once
// The typed front of all persistent settings: every setting is declared once (RIniDef) and then
// read and written by its entry name "Section.Key" (letter case ignored) as text, Boolean, number,
// date or whole section. The values live in the providers; each call brackets itself with a batch
// of its provider, so many calls in a row belong inside BeginUpdate/EndUpdate.
//
// Errors: an entry name without definition throws EArgumentError "INI-Eintrag nicht
// eingerichtet!"; a definition naming no provider throws EListError; GetAsBoolean of a text that
// is no Boolean throws EConvertError. Storage failures are the provider's (see LastError there).
#include "base/date_time.h"
#include "settings/form_geometry.h"
#include "settings/ini_provider.h"
#include "settings/ini_types.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

namespace Ostwerk {

class TIni {
public:
    // GetSections with this id or more lists the sections of every provider.
    static constexpr quint8 AllProviders = 128;

    TIni() = default;
    explicit TIni(IIniProviderPtr aProvider);
    TIni(const TIni&) = delete;
    TIni& operator=(const TIni&) = delete;

    int AddProvider(IIniProviderPtr aProvider);
    // The former index, -1 when it was not in the list.
    int DeleteProvider(const IIniProviderPtr& aProvider);
    // Null when the id is not below the provider count.
    IIniProviderPtr Provider(int aProviderId) const;
    // Replaces the slot only when the id is in range.
    void SetProvider(int aProviderId, IIniProviderPtr aProvider);
    int ProviderCount() const { return int(FProvider.size()); }

    // Section + "." + Key in upper case: the dictionary key of a definition.
    static QString EntryName(const QString& aSection, const QString& aKey);
    static QString EntryName(const RIniDef& aEntry) { return EntryName(aEntry.Section, aEntry.Key); }
    // The companion entry that holds the recently-used list of a setting.
    static QString EntryNameAsMRU(const QString& aEntryName) { return aEntryName + QStringLiteral("MRU"); }

    // Registers the definition unless its entry name is taken; with WriteAny, writes the default
    // when the key is missing.
    void AddEntry(const RIniDef& aEntry);
    bool isEntry(const QString& aEntryName) const;
    bool isEntry(const QString& aSection, const QString& aKey) const;
    RIniDef GetAsEntry(const QString& aEntryName) const;

    // The stored section: Section, after "<user>/" with idUser, after "<domain>/" with idMachine.
    QString SectionName(const RIniDef& aEntry) const;
    // The stored text de-quoted (and unscrambled); with idGeneral falls back to the bare section
    // while the prefixed one lacks the key.
    QString GetString(const RIniDef& aEntry);
    // Writes only a changed value, or an equal one whose key is missing when WriteAny is set.
    void SetString(const RIniDef& aEntry, const QString& aValue, bool aQuoted);
    // Every line name=value; an empty result with a Key gives the single line Key=Default.
    QStringList GetSection(const RIniDef& aEntry);
    // Replaces the whole stored section by the lines; a line without "=" is a name with an empty
    // value, an empty line is skipped.
    void SetSection(const RIniDef& aEntry, const QStringList& aValue, bool aQuoted);
    QStringList GetSections(quint8 aProviderId);
    bool isKey(const RIniDef& aEntry);
    bool isSection(const RIniDef& aEntry);
    void DeleteSection(const RIniDef& aEntry);
    void DeleteKey(const RIniDef& aEntry);

    // Open and close a batch on every provider, in list order.
    void BeginUpdate();
    void EndUpdate();

    QString GetAsString(const QString& aEntryName);
    bool GetAsBoolean(const QString& aEntryName);
    quint8 GetAsByte(const QString& aEntryName);
    quint16 GetAsWord(const QString& aEntryName);
    qint32 GetAsInteger(const QString& aEntryName);
    quint32 GetAsUInt(const QString& aEntryName);
    qint64 GetAsInt64(const QString& aEntryName);
    quint64 GetAsUInt64(const QString& aEntryName);
    TDateTime GetAsDate(const QString& aEntryName);
    TDateTime GetAsTime(const QString& aEntryName);
    TDateTime GetAsDateTime(const QString& aEntryName);
    QStringList GetAsSection(const QString& aEntryName);

    void SetAsString(const QString& aEntryName, const QString& aValue);
    void SetAsBoolean(const QString& aEntryName, bool aValue);
    void SetAsByte(const QString& aEntryName, quint8 aValue);
    void SetAsWord(const QString& aEntryName, quint16 aValue);
    void SetAsInteger(const QString& aEntryName, qint32 aValue);
    void SetAsUInt(const QString& aEntryName, quint32 aValue);
    void SetAsInt64(const QString& aEntryName, qint64 aValue);
    void SetAsUInt64(const QString& aEntryName, quint64 aValue);
    void SetAsDate(const QString& aEntryName, TDateTime aValue);
    void SetAsTime(const QString& aEntryName, TDateTime aValue);
    void SetAsDateTime(const QString& aEntryName, TDateTime aValue);
    void SetAsSection(const QString& aEntryName, const QStringList& aValue);

    // Restores a window's stored geometry into aForm, kept inside aScreens.WorkArea; false when
    // nothing usable was stored. Geometry found under the older section and class-name key moves
    // to the current one at the next save.
    bool LoadFormSizeFromIni(RFormGeometry& aForm, const RScreenAreas& aScreens, quint8 aProviderId);
    // Stores the geometry per user under "Forms <desktop width>x<desktop height>"; without
    // position the left and top are stored as "-". aForm.State is the state to keep: the window
    // layer passes the normal bounds, and minimized for a main window hidden in the task bar.
    void SaveFormSizeToIni(const RFormGeometry& aForm, bool withPosition, const QRect& aDesktop,
                           quint8 aProviderId);

private:
    IIniProvider& ProviderOf(const RIniDef& aEntry) const;
    // Runs action inside a batch of the provider; the batch is closed also when it throws.
    static void InBatch(IIniProvider& provider, const std::function<void()>& action);

    std::vector<IIniProviderPtr> FProvider;
    QHash<QString, RIniDef> FIniDefs;
    // The account names, read once: a process keeps its user and domain.
    mutable bool FNamesRead = false;
    mutable QString FUserName;
    mutable QString FDomainName;
};

} // namespace Ostwerk
