#pragma once
// The storage behind the settings store: one provider holds the sections and keys of one place.
#include <QString>
#include <QStringList>
#include <memory>

namespace Ostwerk {

class IIniProvider {
public:
    virtual ~IIniProvider() = default;

    // Batches nest; the outermost EndUpdate commits.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // The storage location, e.g. the file name.
    virtual QString ConnectionString() = 0;

    virtual bool SectionExists(const QString& aSection) = 0;
    virtual bool ValueExists(const QString& aSection, const QString& aKey) = 0;
    // The stored text, or aDefault when the key is absent.
    virtual QString ReadString(const QString& aSection, const QString& aKey, const QString& aDefault) = 0;
    // Appends every key of the section as name=value.
    virtual void ReadSectionValues(const QString& aSection, QStringList& aResult) = 0;
    virtual void EraseSection(const QString& aSection) = 0;
    // Appends every section name.
    virtual void ReadSections(QStringList& aResult) = 0;
    virtual void DeleteKey(const QString& aSection, const QString& aKey) = 0;
    virtual void WriteString(const QString& aSection, const QString& aKey, const QString& aValue) = 0;

    // A German text describing the storage failure that made the provider fall back to values in
    // memory; empty when there was none. Providers that cannot fail keep the default.
    virtual QString LastError() const { return {}; }

protected:
    IIniProvider() = default;
    IIniProvider(const IIniProvider&) = default;
    IIniProvider& operator=(const IIniProvider&) = default;
};

// Providers are shared: the store and whoever created one may both hold it.
using IIniProviderPtr = std::shared_ptr<IIniProvider>;

} // namespace Ostwerk
