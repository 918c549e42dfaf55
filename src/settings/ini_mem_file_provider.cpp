/*
 * Keeps the settings file in memory as a TIniDocument for the length of a batch. The outermost
 * BeginUpdate reads the whole file, nested calls only count, and the matching EndUpdate encodes
 * the document as UTF-8 and replaces the file, then drops the document. The bytes as read are kept
 * so that a write producing the same bytes is skipped. A read failure switches the provider to
 * memory-only mode. A write failure keeps the document, which the next HandleLoad reuses. The path
 * setters are refused while a batch is open and discard any kept document.
 */
#include "settings/ini_mem_file_provider.h"

#include "base/errors.h"
#include "engine/text_codec.h"
#include "platform/file_reader.h"
#include "platform/safe_file_writer.h"

#include <QDir>
#include <QFileInfo>

namespace Ostwerk {

namespace {

const QString ReadFailureText =
    QStringLiteral("Die Einstellungen können nicht gelesen werden.\r\n\r\n%1\r\n\r\n"
                   "Bis zum Programmende gelten die Standardwerte; die Datei wird nicht überschrieben.");
const QString WriteFailureText =
    QStringLiteral("Die Einstellungen können nicht gespeichert werden.\r\n\r\n%1\r\n\r\n"
                   "Die Änderungen bleiben nur bis zum Programmende erhalten.");

QString CannotRead(const QString& fileName, const QString& reason) {
    return ReadFailureText.arg(
        QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(fileName, reason));
}

QString SystemReason(int errorCode) {
    return QStringLiteral("%1 (%2)").arg(SystemErrorMessage(errorCode), QString::number(errorCode));
}

// False with the reason when the file exists but cannot be read; an absent file gives no bytes.
bool ReadWholeFile(const QString& fileName, QByteArray& bytes, QString& error) {
    bytes.clear();
    TFileReader reader(fileName);
    // Also a file below something that is no folder does not exist; writing it will tell why.
    if (reader.ErrorCode() == PathNotFoundErrorCode() ||
        (reader.ErrorCode() != 0 && !QFileInfo::exists(fileName)))
        return true;
    // Any other open error on a file that exists fails the read, and the caller then works in
    // memory only.
    if (reader.ErrorCode() != 0) {
        error = CannotRead(fileName, SystemReason(reader.ErrorCode()));
        return false;
    }
    if (!reader.IsRegular()) {
        error = CannotRead(fileName, QStringLiteral("Sie ist keine gewöhnliche Datei"));
        return false;
    }
    // Reads in pieces of 64 KiB until Read returns 0 at end of file. A negative count fails with
    // the reader's error, and the caller clears the partial bytes.
    char buffer[65536];
    for (;;) {
        const qint64 n = reader.Read(buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            error = CannotRead(fileName, SystemReason(reader.ErrorCode()));
            return false;
        }
        bytes.append(buffer, qsizetype(n));
    }
}

// The folder of a file that is not there yet; false when it is missing and cannot be made.
bool EnsureFolderOf(const QString& fileName) {
    const QFileInfo file(fileName);
    // An existing path counts as success without any check of its folder; mkpath creates every
    // missing parent folder.
    if (file.exists()) return true;
    const QString folder = file.absolutePath();
    return QDir(folder).exists() || QDir().mkpath(folder);
}

} // namespace

TIniMemFileProvider::TIniMemFileProvider(TPathOpt aIniPath, const QString& aSubPath)
    : FPathOpt(aIniPath), FSubPath(aSubPath) {}

// Unwinding the open batches gives one save from the last EndUpdate. The extra HandleSave retries
// a document kept after a failed write, and returns at once when none is kept.
TIniMemFileProvider::~TIniMemFileProvider() {
    while (FinCache > 0)
        EndUpdate();
    HandleSave();
}

void TIniMemFileProvider::BeginUpdate() {
    // Only the outermost BeginUpdate loads; FinCache holds the nesting depth.
    if (FinCache == 0) HandleLoad();
    ++FinCache;
}

void TIniMemFileProvider::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the depth never goes below zero.
    if (FinCache == 0) return;
    if (--FinCache == 0) HandleSave();
}

QString TIniMemFileProvider::ConnectionString() {
    // Resolved once and cached. The header's default argument passes the program's command line,
    // so an "ini" value there overrides either path option.
    if (FFilename.isEmpty())
        FFilename = FPathOpt == TPathOpt::ipAppPath ? IniNameAppPath(QStringLiteral("ini"))
                                                    : IniNameProgramData(FSubPath, QStringLiteral("ini"));
    return FFilename;
}

void TIniMemFileProvider::HandleLoad() {
    // A document kept after a failure holds changes the file lacks: it stays the truth.
    if (Fini) return;
    const QString fileName = ConnectionString();
    // Created early so that the first write finds it; a failure shows when writing.
    if (!FReadOnly) EnsureFolderOf(fileName);
    QString error;
    // Counts every attempt, including failed reads.
    ++FLoadCount;
    // On failure the document starts empty and FMemoryOnly blocks every later save. Because
    // HandleSave then never resets Fini, this document and what is written to it last until a path
    // setter calls ForgetFile.
    if (!ReadWholeFile(fileName, FLoadedBytes, error)) {
        FLastError = error;
        FMemoryOnly = true;
        FLoadedBytes.clear();
        Fini = std::make_unique<TIniDocument>();
        return;
    }
    // An absent file leaves FLoadedBytes empty, so the document starts empty.
    Fini = std::make_unique<TIniDocument>(DecodeFile(FLoadedBytes));
}

void TIniMemFileProvider::HandleSave() {
    // In memory-only or read-only mode the document is kept rather than reset, so what was written
    // carries over to the next batch.
    if (!Fini || FMemoryOnly || FReadOnly) return;
    if (Fini->Modified()) {
        const QByteArray bytes = EncodeFile(Fini->Text(), TTextEncoding::Utf8());
        // When the encoded text equals the bytes as read, the file is left alone and WriteCount
        // does not rise; the document is still dropped below.
        if (bytes != FLoadedBytes) {
            const QString fileName = ConnectionString();
            try {
                if (!EnsureFolderOf(fileName))
                    throw EInOutError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden")
                                          .arg(QFileInfo(fileName).absolutePath()));
                // Someone else's link could make this user overwrite any file he may write.
                TSafeFileWriter writer(fileName, nullptr, TForeignLinks::Refuse);
                writer.Write(bytes);
                writer.Commit();
                ++FWriteCount;
            } catch (const EFyndraError& e) {
                FLastError = WriteFailureText.arg(e.Message());
                return;
            }
        }
    }
    // Reached after a successful write or when nothing needed writing; the next batch then reads
    // the file anew.
    Fini.reset();
    FLoadedBytes.clear();
}

void TIniMemFileProvider::CheckClosed() const {
    if (FinCache > 0)
        throw EAssertionFailed(QStringLiteral(
            "Pfad-Optionen können nur gesetzt werden, wenn die INI-Datei nicht geöffnet ist!"));
}

void TIniMemFileProvider::ForgetFile() {
    Fini.reset();
    FLoadedBytes.clear();
    // Clearing FMemoryOnly gives the new location a fresh read; FLastError is kept.
    FMemoryOnly = false;
}

void TIniMemFileProvider::SetPathOpt(TPathOpt aValue) {
    CheckClosed();
    FPathOpt = aValue;
    // An empty FFilename makes ConnectionString resolve the name again, whereas SetFilename keeps
    // the name it was given.
    FFilename.clear();
    ForgetFile();
}

void TIniMemFileProvider::SetSubPath(const QString& aValue) {
    CheckClosed();
    FSubPath = aValue;
    FFilename.clear();
    ForgetFile();
}

void TIniMemFileProvider::SetFilename(const QString& aValue) {
    CheckClosed();
    FFilename = aValue;
    ForgetFile();
}

TIniDocument& TIniMemFileProvider::Document() {
    // Every forwarder below goes through here, so each of them throws outside a batch.
    if (FinCache == 0 || !Fini) throw EAssertionFailed(QStringLiteral("Die INI-Datei ist nicht geöffnet!"));
    return *Fini;
}

bool TIniMemFileProvider::SectionExists(const QString& aSection) {
    return Document().SectionExists(aSection);
}

bool TIniMemFileProvider::ValueExists(const QString& aSection, const QString& aKey) {
    return Document().ValueExists(aSection, aKey);
}

QString TIniMemFileProvider::ReadString(const QString& aSection, const QString& aKey,
                                        const QString& aDefault) {
    return Document().ReadString(aSection, aKey, aDefault);
}

void TIniMemFileProvider::ReadSectionValues(const QString& aSection, QStringList& aResult) {
    Document().ReadSectionValues(aSection, aResult);
}

void TIniMemFileProvider::EraseSection(const QString& aSection) {
    Document().EraseSection(aSection);
}

void TIniMemFileProvider::ReadSections(QStringList& aResult) {
    Document().ReadSections(aResult);
}

void TIniMemFileProvider::DeleteKey(const QString& aSection, const QString& aKey) {
    Document().DeleteKey(aSection, aKey);
}

void TIniMemFileProvider::WriteString(const QString& aSection, const QString& aKey, const QString& aValue) {
    Document().WriteString(aSection, aKey, aValue);
}

} // namespace Ostwerk
