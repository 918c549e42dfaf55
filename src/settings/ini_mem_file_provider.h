#pragma once
// The settings file as a storage provider: the INI text is read into memory when a batch opens
// and written back as a whole, only when it changed, when the outermost batch closes.
//
// The file is UTF-8 with a byte order mark (see TIniDocument for its lines) and is always
// replaced through TSafeFileWriter, so a failed write leaves the previous file as it was.
//
// Failures of the file never throw and never stop the program:
// - A file that exists but cannot be read: the provider works on an empty document in memory,
//   so every setting reads its default, keeps what is written in memory for the rest of its life
//   and never writes over that file.
// - A file that cannot be written (or whose folder cannot be created): the changed document stays
//   in memory and the next batch works on it; every batch that ends tries the write again.
// In both cases LastError() holds a German message for the user. It keeps the latest failure until
// ClearLastError(); the program shows it after opening the settings.
#include "settings/ini_document.h"
#include "settings/ini_file_names.h"
#include "settings/ini_provider.h"

#include <QByteArray>
#include <memory>

namespace Ostwerk {

class IIniMemFileProvider : public IIniProvider {
public:
    virtual TPathOpt PathOpt() const = 0;
    virtual QString SubPath() const = 0;
    // The resolved file name once ConnectionString ran, or the one set; empty before.
    virtual QString Filename() const = 0;
    // Changing the place throws EAssertionFailed while a batch is open.
    virtual void SetPathOpt(TPathOpt aValue) = 0;
    virtual void SetSubPath(const QString& aValue) = 0;
    virtual void SetFilename(const QString& aValue) = 0;
};

class TIniMemFileProvider final : public IIniMemFileProvider {
public:
    TIniMemFileProvider() = default;
    TIniMemFileProvider(TPathOpt aIniPath, const QString& aSubPath);
    // Closes open batches; the last close writes pending changes.
    ~TIniMemFileProvider() override;
    TIniMemFileProvider(const TIniMemFileProvider&) = delete;
    TIniMemFileProvider& operator=(const TIniMemFileProvider&) = delete;

    void BeginUpdate() override;
    void EndUpdate() override;
    QString ConnectionString() override;

    // Valid only while a batch is open (EAssertionFailed otherwise).
    bool SectionExists(const QString& aSection) override;
    bool ValueExists(const QString& aSection, const QString& aKey) override;
    QString ReadString(const QString& aSection, const QString& aKey, const QString& aDefault) override;
    void ReadSectionValues(const QString& aSection, QStringList& aResult) override;
    void EraseSection(const QString& aSection) override;
    void ReadSections(QStringList& aResult) override;
    void DeleteKey(const QString& aSection, const QString& aKey) override;
    void WriteString(const QString& aSection, const QString& aKey, const QString& aValue) override;

    QString LastError() const override { return FLastError; }
    void ClearLastError() { FLastError.clear(); }

    TPathOpt PathOpt() const override { return FPathOpt; }
    QString SubPath() const override { return FSubPath; }
    QString Filename() const override { return FFilename; }
    void SetPathOpt(TPathOpt aValue) override;
    void SetSubPath(const QString& aValue) override;
    void SetFilename(const QString& aValue) override;

    // A reader's provider: the file is read once and never written, and no folder is created;
    // what is written stays in memory. Set it before the first batch.
    void SetReadOnly(bool aValue) { FReadOnly = aValue; }

    // Opens the file into memory (creating a missing folder), and commits and closes it.
    void HandleLoad();
    void HandleSave();

    // How often the file was read and written, to see what batches cost.
    int LoadCount() const { return FLoadCount; }
    int WriteCount() const { return FWriteCount; }

private:
    void CheckClosed() const;
    void ForgetFile();
    TIniDocument& Document();

    TPathOpt FPathOpt = TPathOpt::ipProgramData;
    QString FSubPath;
    QString FFilename;
    std::unique_ptr<TIniDocument> Fini; // kept between batches only after a failure
    QByteArray FLoadedBytes;            // the file as read, to skip writing the same bytes again
    qint16 FinCache = 0;
    bool FMemoryOnly = false; // the file could not be read: never write over it
    bool FReadOnly = false;
    QString FLastError;
    int FLoadCount = 0;
    int FWriteCount = 0;
};

} // namespace Ostwerk
