#include "engine/content_search.h"

#include "engine/content_replacement.h"
#include "engine/legacy_code_page.h"
#include "engine/text_codec.h"
#include "engine/utf8_check.h"
#include "platform/ansi_codec.h"
#include "platform/file_reader.h"
#include "platform/lossless_utf8.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

namespace Ostwerk {

namespace {

// Files are read in blocks of this size; a line longer than a block makes the buffer grow.
constexpr qsizetype BlockSize = 4 << 20;
// A longer line is no text (a disk image, /proc/self/pagemap): memory stays bounded.
constexpr qsizetype MaxLineBytes = qsizetype(64) << 20;
// A buffer grown by a long line is given back when the file is done.
constexpr size_t KeptBufferSize = 2 * size_t(BlockSize);

const QString OpenErrorKind = QStringLiteral("EFOpenError");
const QString ReadErrorKind = QStringLiteral("EReadError");

template <typename Char> bool IsBreak(Char c) {
    return c == Char('\n') || c == Char('\r');
}

// Line breaks in d[0, n): every LF, every CR that is not followed by LF. Branch-free, so the
// compiler can run it on whole vectors.
template <typename Char> qsizetype CountBreaks(const Char* d, qsizetype n) {
    if (n <= 0) return 0;
    qsizetype count = 0;
    // Narrow counters in chunks let the vectors hold more lanes.
    constexpr qsizetype Chunk = 16384;
    for (qsizetype base = 0; base < n - 1; base += Chunk) {
        const qsizetype stop = std::min(n - 1, base + Chunk);
        quint16 chunkCount = 0;
        for (qsizetype i = base; i < stop; ++i)
            chunkCount += (d[i] == Char('\n')) | ((d[i] == Char('\r')) & (d[i + 1] != Char('\n')));
        count += chunkCount;
    }
    return count + IsBreak(d[n - 1]);
}

// Appends the line in double quotes, inner double quotes doubled.
void AppendQuoted(QString& out, QStringView line) {
    out.reserve(out.size() + line.size() + 2);
    out += QLatin1Char('"');
    for (qsizetype start = 0;;) {
        const qsizetype quote = line.indexOf(QLatin1Char('"'), start);
        if (quote < 0) {
            out += line.mid(start);
            break;
        }
        out += line.mid(start, quote + 1 - start);
        out += QLatin1Char('"');
        start = quote + 1;
    }
    out += QLatin1Char('"');
}

thread_local std::vector<char> ReadBuffer;
thread_local std::vector<char16_t> SwapBuffer;

// A line as the scan met it: decoded text, or the raw bytes of an 8-bit file, decoded on demand.
struct TLineView {
    const char* Bytes = nullptr;
    qsizetype ByteCount = 0;
    QStringView Text;
};

// One examination of one file.
class TFileScan {
public:
    // legacy: the file proved no UTF-8 in an earlier examination and is read in the legacy code
    // page from the start; the earlier one claimed it already.
    TFileScan(const TContentSearch& search, RFile& file, const std::atomic<bool>& terminated,
              std::atomic<qint64>& founds, bool legacy)
        : S(search), O(search.Options()), F(file), Terminated(terminated), Founds(founds),
          Reader(file.PathFileName()), Buffer(ReadBuffer), Replacement(search, Reader, file.PathFileName()),
          ForcedLegacy(legacy), N(&search.Needles(false)) {}
    ~TFileScan() {
        if (Buffer.size() > KeptBufferSize) std::vector<char>().swap(Buffer);
    }

    RContentOutcome Run(TExaminedFiles* examined);
    // The file turned out no UTF-8 after lines were examined as UTF-8: examine it again.
    bool NeedsLegacyScan() const { return NotUtf8; }

private:
    RContentOutcome Scan(TExaminedFiles* examined);
    enum class TLineResult { NoMatch, Found, Excluded };

    bool Fill();
    qsizetype CompleteEnd() const;
    bool ByteFilterUsable(const RNeedle& needle, qsizetype begin, qsizetype end) const;
    bool ScanBytes(qsizetype end);
    bool ScanUnits(qsizetype end);
    template <typename Char, typename TFind, typename TLine, typename TBufferPos>
    bool ScanCandidates(const Char* d, qsizetype n, TFind find, TLine lineText, TBufferPos bufferPos);
    bool HandleLine(TLineView line, qsizetype lineOffset, qsizetype lineEndOffset);
    TLineResult ExamineLine(TLineView& line, QString& changed);
    QStringView Text(TLineView& line) const;
    int CountInBytes(const RNeedle& needle, const TLineView& line, bool firstOnly) const;
    RContentOutcome Failure(const QString& message, const QString& kind);
    void UseLegacy();
    bool CheckUtf8Block();
    bool RestIsUtf8(bool& readFailed);

    const TContentSearch& S;
    const RSearchOptions& O;
    RFile& F;
    const std::atomic<bool>& Terminated;
    std::atomic<qint64>& Founds;
    TFileReader Reader;
    std::vector<char>& Buffer;

    TTextEncodingKind Kind = TTextEncodingKind::SystemAnsi;
    qint64 BufferOffset = 0; // file offset of Buffer[0]
    qsizetype Pos = 0;       // first byte not examined yet
    qsizetype Filled = 0;    // bytes in Buffer
    qint64 FileRead = 0;     // bytes read from the file so far
    bool Eof = false;

    int LineNumber = 0;
    int RowsTexts = 0;
    bool Excluded = false;

    TExaminedFiles* Examined = nullptr;
    TReplacementWriter Replacement;
    RContentOutcome Outcome;

    const bool ForcedLegacy;
    const TContentSearch::RNeedles* N;
    bool Undetermined = false; // read as UTF-8 while the bytes are not all checked
    qint64 CheckedTo = 0;      // file offset up to which the bytes are valid UTF-8
    bool NotUtf8 = false;
};

void TFileScan::UseLegacy() {
    F.Encoding = S.Options().Detection.LegacyCodePage;
    Kind = F.Encoding->Kind;
    N = &S.Needles(true);
    Undetermined = false;
}

// Checks the bytes read since the last check; false when they are no UTF-8.
bool TFileScan::CheckUtf8Block() {
    const qsizetype from = qsizetype(CheckedTo - BufferOffset);
    const RUtf8Check check = CheckUtf8(Buffer.data() + from, Filled - from);
    if (check.Invalid || (Eof && check.Valid < Filled - from)) return false;
    CheckedTo += check.Valid;
    if (Eof) Undetermined = false;
    return true;
}

// After an exclusion met while undetermined: reads on only to learn whether the file is UTF-8.
bool TFileScan::RestIsUtf8(bool& readFailed) {
    Pos = qsizetype(CheckedTo - BufferOffset); // nothing before it is needed any more
    while (Undetermined) {
        if (!CheckUtf8Block()) return false;
        if (!Undetermined) break;
        Pos = qsizetype(CheckedTo - BufferOffset);
        if (!Fill()) {
            readFailed = true;
            return true;
        }
    }
    return true;
}

bool TFileScan::Fill() {
    if (Pos > 0) {
        // Keep only what is not examined yet; the writer has emitted everything before Pos.
        std::memmove(Buffer.data(), Buffer.data() + Pos, size_t(Filled - Pos));
        BufferOffset += Pos;
        Filled -= Pos;
        Pos = 0;
    }
    // Room for one more block; a line longer than that makes the buffer grow.
    if (Buffer.size() < size_t(Filled) + size_t(BlockSize)) Buffer.resize(size_t(Filled) + size_t(BlockSize));
    const qsizetype room = qsizetype(Buffer.size()) - Filled;
    const qint64 n = Reader.Read(Buffer.data() + Filled, room);
    if (n < 0) return false;
    if (n == 0) Eof = true;
    Filled += qsizetype(n);
    FileRead += n;
    // The size known at opening ends the file without one more read, except for files that
    // report no size (such as those of /proc).
    if (Reader.Stamp().Size > 0 && FileRead >= Reader.Stamp().Size) Eof = true;
    return true;
}

// End of the complete lines in the buffer: a CR at the very end might still get its LF.
qsizetype TFileScan::CompleteEnd() const {
    if (Eof) return Filled;
    const char* d = Buffer.data();
    if (Kind == TTextEncodingKind::Utf16LE || Kind == TTextEncodingKind::Utf16BE) {
        const qsizetype units = (Filled - Pos) / 2;
        const bool le = Kind == TTextEncodingKind::Utf16LE;
        for (qsizetype u = units; u > 0; --u) {
            const qsizetype at = Pos + (u - 1) * 2;
            const char16_t c = le ? char16_t(uchar(d[at]) | uchar(d[at + 1]) << 8)
                                  : char16_t(uchar(d[at]) << 8 | uchar(d[at + 1]));
            if (c == u'\n' || (c == u'\r' && u < units)) return Pos + u * 2;
        }
        return Pos;
    }
    for (qsizetype i = Filled; i > Pos; --i) {
        const char c = d[i - 1];
        if (c == '\n' || (c == '\r' && i < Filled)) return i;
    }
    return Pos;
}

bool TFileScan::ByteFilterUsable(const RNeedle& needle, qsizetype begin, qsizetype end) const {
    if (!needle.Active()) return true;
    if (needle.Filter == TByteFilter::None) return false;
    if (needle.Filter == TByteFilter::AsciiFold && needle.MayFoldFromNonAscii) {
        // Dotless i and long s are the only non-ASCII letters whose upper case is ASCII.
        const std::string_view bytes(Buffer.data() + begin, size_t(end - begin));
        if (bytes.find("\xC4\xB1") != bytes.npos || bytes.find("\xC5\xBF") != bytes.npos) return false;
    }
    return true;
}

// Looks for the places where the include or exclude text may start; only their lines are
// decoded and examined, and line breaks are counted only up to them.
template <typename Char, typename TFind, typename TLine, typename TBufferPos>
bool TFileScan::ScanCandidates(const Char* d, qsizetype n, TFind find, TLine lineText, TBufferPos bufferPos) {
    const auto& inc = N->Include;
    const auto& exc = N->Exclude;
    qsizetype pos = 0;
    qsizetype nextInc = find(inc, 0);
    qsizetype nextExc = find(exc, 0);
    for (;;) {
        if (Terminated) return false;
        const qsizetype candidate = std::min(nextInc, nextExc);
        if (candidate >= n) break;
        qsizetype lineStart = candidate;
        while (lineStart > pos && !IsBreak(d[lineStart - 1]))
            --lineStart;
        qsizetype lineEnd = candidate;
        while (lineEnd < n && !IsBreak(d[lineEnd]))
            ++lineEnd;
        LineNumber += int(CountBreaks(d + pos, lineStart - pos)) + 1;
        // bufferPos must be asked in ascending order, so not among the arguments of one call.
        const qsizetype lineOffset = bufferPos(lineStart);
        const qsizetype lineEndOffset = bufferPos(lineEnd);
        if (!HandleLine(lineText(lineStart, lineEnd), lineOffset, lineEndOffset)) return false;
        pos = lineEnd + (lineEnd < n ? 1 : 0);
        if (pos < n && d[pos - 1] == Char('\r') && d[pos] == Char('\n')) ++pos;
        if (nextInc < pos) nextInc = find(inc, pos);
        if (nextExc < pos) nextExc = find(exc, pos);
    }
    if (!Eof) LineNumber += int(CountBreaks(d + pos, n - pos)); // later blocks go on counting
    return true;
}

bool TFileScan::ScanBytes(qsizetype end) {
    const qsizetype start = Pos;
    const char* d = Buffer.data() + start;
    const qsizetype n = end - start;
    RByteCursor includeCursor, excludeCursor;
    const auto find = [&](const RNeedle& needle, qsizetype from) -> qsizetype {
        if (!needle.Active() || needle.Filter == TByteFilter::Never || from >= n) return n;
        RByteCursor* cursor = &needle == &N->Include ? &includeCursor : &excludeCursor;
        const char* hit = FindNeedleBytes(needle, d + from, n - from, cursor);
        return hit ? qsizetype(hit - d) : n;
    };
    const auto line = [&](qsizetype from, qsizetype to) { return TLineView{d + from, to - from, {}}; };
    const auto bufferPos = [start](qsizetype i) { return start + i; };
    const bool goOn = ScanCandidates(d, n, find, line, bufferPos);
    Pos = end;
    return goOn;
}

// Searches in units: UTF-16 files, and texts whose upper case the raw bytes cannot show.
bool TFileScan::ScanUnits(qsizetype end) {
    const bool utf16 = Kind == TTextEncodingKind::Utf16LE || Kind == TTextEncodingKind::Utf16BE;
    const qsizetype start = Pos;
    // An odd byte left at the end of a UTF-16 file is no unit and no text.
    const qsizetype usable = utf16 ? (end - start) / 2 * 2 : end - start;
    QString decoded;
    const char16_t* units = nullptr;
    qsizetype n = usable / 2;
    if (Kind == TTextEncodingKind::Utf16LE && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        units = reinterpret_cast<const char16_t*>(Buffer.data() + start); // as it is in the file
    } else if (utf16) {
        if (SwapBuffer.size() < size_t(n)) SwapBuffer.resize(size_t(n));
        // Qt's array conversions run on whole vectors.
        if (Kind == TTextEncodingKind::Utf16LE)
            qFromLittleEndian<quint16>(Buffer.data() + start, n, SwapBuffer.data());
        else
            qFromBigEndian<quint16>(Buffer.data() + start, n, SwapBuffer.data());
        units = SwapBuffer.data();
    } else {
        decoded = DecodeBytes(Buffer.data() + start, usable, Kind);
        units = reinterpret_cast<const char16_t*>(decoded.utf16());
        n = decoded.size();
    }
    const QStringView text(units, n);
    QString folded; // only for texts without a character that two units give
    RUnitCursor includeCursor, excludeCursor;
    const auto find = [&](const RNeedle& needle, qsizetype from) -> qsizetype {
        if (!needle.Active() || needle.Filter == TByteFilter::Never || from >= n) return n;
        RUnitCursor* cursor = &needle == &N->Include ? &includeCursor : &excludeCursor;
        const qsizetype hit = FindNeedleUnits(needle, text, from, folded, cursor);
        return hit < 0 ? n : hit;
    };
    const auto line = [&](qsizetype from, qsizetype to) {
        return TLineView{nullptr, 0, text.mid(from, to - from)};
    };
    // Byte positions of unit positions; asked in ascending order, so counted on from the last answer.
    qsizetype lastUnit = 0, lastByte = start;
    const auto bufferPos = [&](qsizetype unit) {
        if (utf16) return start + unit * 2;
        lastByte += EncodedLength(text.mid(lastUnit, unit - lastUnit), Kind);
        lastUnit = unit;
        return lastByte;
    };
    const bool goOn = ScanCandidates(units, n, find, line, bufferPos);
    Pos = end;
    return goOn;
}

// Examines one line; lineOffset and lineEndOffset are buffer positions of the line's bytes.
QStringView TFileScan::Text(TLineView& line) const {
    if (line.Bytes) {
        thread_local QString decoded; // one buffer for all candidate lines of this worker
        if (IsLegacyKind(Kind))
            DecodeLegacyInto(decoded, line.Bytes, line.ByteCount, Kind);
        else
            DecodeUtf8LosslessInto(decoded, line.Bytes, line.ByteCount);
        line.Text = decoded;
        line.Bytes = nullptr;
    }
    return line.Text;
}

// Occurrences of a text in the raw bytes of a line; the same as in its decoded text when the
// byte filter is exact for it (no whole word, no letter the bytes cannot show).
int TFileScan::CountInBytes(const RNeedle& needle, const TLineView& line, bool firstOnly) const {
    if (needle.Filter == TByteFilter::Never) return 0;
    int count = 0;
    for (qsizetype from = 0; !Terminated;) {
        const char* hit = FindNeedleBytes(needle, line.Bytes + from, line.ByteCount - from);
        if (!hit) break;
        ++count;
        if (firstOnly) break;
        from = (hit - line.Bytes) + needle.Bytes.size();
    }
    return count;
}

bool TFileScan::HandleLine(TLineView line, qsizetype lineOffset, qsizetype lineEndOffset) {
    if (Terminated) return false;
    QString changed;
    switch (ExamineLine(line, changed)) {
    case TLineResult::Excluded:
        Excluded = true;
        return false;
    case TLineResult::NoMatch:
        return true;
    case TLineResult::Found:
        break;
    }
    if (!O.WithReplace) return true;
    Replacement.Begin(BufferOffset + lineOffset);
    Replacement.CopyUpTo(Buffer.data(), BufferOffset, BufferOffset + lineOffset);
    Replacement.Replace(changed, Kind, BufferOffset + lineEndOffset);
    return true;
}

TFileScan::TLineResult TFileScan::ExamineLine(TLineView& line, QString& changed) {
    const auto& exc = N->Exclude;
    const auto& inc = N->Include;
    const bool inBytes = line.Bytes && N->CountsInBytes;
    if (exc.Active() && (inBytes ? CountInBytes(exc, line, true) > 0 : exc.Finder.Find(Text(line), 0) >= 0))
        return TLineResult::Excluded;
    if (!inc.Active()) return TLineResult::NoMatch;
    int count = 0;
    if (inBytes) {
        count = CountInBytes(inc, line, false);
    } else if (O.WithReplace) {
        count = inc.Finder.ReplaceAll(Text(line), O.Replace, changed, Terminated);
    } else {
        const QStringView text = Text(line);
        const qsizetype length = inc.Finder.Text().size();
        for (qsizetype p = 0; !Terminated && (p = inc.Finder.Find(text, p)) >= 0; p += length)
            ++count;
    }
    if (count == 0) return TLineResult::NoMatch;
    F.Found += count;
    Founds += count;
    if (!F.FoundRows.isEmpty()) F.FoundRows += QLatin1Char(',');
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, LineNumber);
    F.FoundRows += QLatin1StringView(digits, written.ptr - digits);
    if (RowsTexts < MaxFoundRowsTexts) {
        if (RowsTexts > 0) F.FoundRowsTexts += QLatin1Char(',');
        AppendQuoted(F.FoundRowsTexts, Text(line));
        ++RowsTexts;
    }
    return TLineResult::Found;
}

RContentOutcome TFileScan::Failure(const QString& message, const QString& kind) {
    Outcome.Result = TContentResult::Failed;
    Outcome.ErrorMessage = message;
    Outcome.ErrorKind = kind;
    return Outcome;
}

RContentOutcome TFileScan::Scan(TExaminedFiles* examined) {
    if (Reader.ErrorCode() != 0)
        return Failure(QStringLiteral("Die Datei kann nicht geöffnet werden: ") +
                           SystemErrorMessage(Reader.ErrorCode()),
                       OpenErrorKind);
    if (!Reader.IsRegular()) return Failure(QStringLiteral("Keine reguläre Datei"), OpenErrorKind);
    if (F.Attr == 0) {
        // Listed by name only: the open file gives its data.
        RDirEntry entry;
        entry.Name = F.Filename;
        if (Reader.Describe(entry)) {
            F.Size = entry.Size;
            F.Attr = entry.Attr;
            F.CreateTime = entry.CreateTime;
            F.WriteTime = entry.WriteTime;
            F.AccessTime = entry.AccessTime;
        }
    }
    Examined = examined;
    if (examined && !ForcedLegacy && !examined->Claim(Reader.Identity())) {
        Outcome.Result = TContentResult::AlreadyExamined;
        return Outcome;
    }

    Filled = 0;
    if (!Fill())
        return Failure(QStringLiteral("Lesefehler: ") + SystemErrorMessage(Reader.ErrorCode()),
                       ReadErrorKind);
    while (!Eof && Filled < 3) {
        if (!Fill())
            return Failure(QStringLiteral("Lesefehler: ") + SystemErrorMessage(Reader.ErrorCode()),
                           ReadErrorKind);
    }
    const TTextEncoding& encoding = DetectEncoding(Buffer.data(), Filled);
    Kind = encoding.Kind;
    F.Encoding = &encoding;
    Pos = encoding.Preamble.size();
    if (Kind == TTextEncodingKind::SystemAnsi && O.Detection.DetectUTF8) {
        // Read as UTF-8 until a byte says otherwise; the check runs on each block before its scan.
        if (ForcedLegacy) {
            UseLegacy();
        } else {
            F.Encoding = &TTextEncoding::Utf8NoBom();
            Kind = TTextEncodingKind::Utf8;
            Undetermined = true;
        }
    }

    // Bytes are searched in eight-bit encodings; an ANSI code page other than UTF-8 is searched in
    // decoded text.
    const bool eightBit = Kind != TTextEncodingKind::Utf16LE && Kind != TTextEncodingKind::Utf16BE &&
                          (Kind != TTextEncodingKind::SystemAnsi || AnsiIsUtf8());
    for (;;) {
        if (Terminated) break;
        if (Undetermined && !CheckUtf8Block()) {
            // Nothing examined yet: the rest of the file is simply read in the legacy code page.
            if (BufferOffset + Pos > 0) {
                NotUtf8 = true;
                return Outcome;
            }
            UseLegacy();
        }
        const qsizetype end = CompleteEnd();
        if (end == Pos && !Eof && Filled - Pos >= MaxLineBytes)
            return Failure(QStringLiteral("Eine Zeile ist länger als %1 MiB; die Datei wird nicht durchsucht")
                               .arg(MaxLineBytes >> 20),
                           ReadErrorKind);
        if (end > Pos || (Eof && end == Pos)) {
            const bool bytes =
                eightBit && ByteFilterUsable(N->Include, Pos, end) && ByteFilterUsable(N->Exclude, Pos, end);
            const bool goOn = bytes ? ScanBytes(end) : ScanUnits(end);
            if (!goOn) break;
            Replacement.CopyUpTo(Buffer.data(), BufferOffset, BufferOffset + Pos);
        }
        if (Eof) break;
        if (!Fill())
            return Failure(QStringLiteral("Lesefehler: ") + SystemErrorMessage(Reader.ErrorCode()),
                           ReadErrorKind);
    }

    if (Excluded) {
        bool readFailed = false;
        if (Undetermined && !Terminated && !RestIsUtf8(readFailed)) {
            NotUtf8 = true;
            return Outcome;
        }
        if (readFailed)
            return Failure(QStringLiteral("Lesefehler: ") + SystemErrorMessage(Reader.ErrorCode()),
                           ReadErrorKind);
        Outcome.Result = TContentResult::ContainsExclude;
        return Outcome;
    }
    if (Terminated) {
        Outcome.Result = TContentResult::Canceled;
        return Outcome;
    }
    const bool accepted = !N->Include.Active() || F.Found >= 1;
    if (!accepted) {
        Outcome.Result = TContentResult::MissingInclude;
        return Outcome;
    }
    Outcome.Result = TContentResult::Accepted;
    Replacement.CopyUpTo(Buffer.data(), BufferOffset, BufferOffset + Filled);
    Replacement.Commit(Examined);
    return Outcome;
}

// A failed rewrite leaves the file examined: its outcome stands, with the write error beside it
// unless reading failed as well.
RContentOutcome TFileScan::Run(TExaminedFiles* examined) {
    RContentOutcome outcome = Scan(examined);
    if (Replacement.Failed()) {
        outcome.WriteFailed = true;
        if (outcome.Result != TContentResult::Failed) {
            outcome.ErrorMessage = Replacement.ErrorMessage();
            outcome.ErrorKind = Replacement.ErrorKind();
        }
    }
    return outcome;
}

} // namespace

bool TExaminedFiles::Claim(const RFileIdentity& identity) {
    std::lock_guard guard(FLock);
    return FIdentities.insert({identity.Device, identity.Inode}).second;
}

bool TContentSearch::IsInsideStartFolders(const QString& realPath) const {
    if (!FStartFolders) return true;
    if (realPath.isEmpty()) return false;
    for (const QString& folder : *FStartFolders) {
        if (folder.isEmpty()) continue;
        if (folder == QStringLiteral("/")) return true;
        if (realPath.size() > folder.size() && realPath.startsWith(folder) &&
            realPath[folder.size()] == QLatin1Char('/'))
            return true;
    }
    return false;
}

TContentSearch::TContentSearch(const RSearchOptions& options)
    : FOptions(options), FNeedles(MakeNeedles(TTextEncodingKind::Utf8)) {
    if (!FOptions.Detection.LegacyCodePage) FOptions.Detection.LegacyCodePage = &TTextEncoding::Windows1252();
    if (FOptions.Detection.DetectUTF8) FLegacyNeedles = MakeNeedles(FOptions.Detection.LegacyCodePage->Kind);
}

TContentSearch::RNeedles TContentSearch::MakeNeedles(TTextEncodingKind kind) const {
    const RSearchOptions& o = FOptions;
    RNeedles n;
    n.Include = MakeNeedle(o.SearchInclude, o.CaseSensitiveInclude, o.WholeWordInclude, kind);
    n.Exclude = MakeNeedle(o.SearchExclude, o.CaseSensitiveExclude, o.WholeWordExclude, kind);
    // Counting in the raw bytes equals counting in the decoded line when every text is found
    // exactly by its bytes; word boundaries and replacement need the decoded line.
    const auto exact = [](const RNeedle& needle) {
        return !needle.Active() || (!needle.WholeWord && needle.Filter != TByteFilter::None);
    };
    n.CountsInBytes = !o.WithReplace && exact(n.Include) && exact(n.Exclude);
    return n;
}

RContentOutcome TContentSearch::Search(RFile& file, const std::atomic<bool>& terminated,
                                       std::atomic<qint64>& founds, TExaminedFiles* examined) const {
    try {
        TExaminedFiles* claims = FOptions.WithReplace ? examined : nullptr;
        {
            TFileScan scan(*this, file, terminated, founds, false);
            RContentOutcome outcome = scan.Run(claims);
            if (!scan.NeedsLegacyScan()) return outcome;
        }
        // What the reading as UTF-8 counted is taken back; its unfinished copy is gone with it.
        founds -= file.Found;
        file.Found = 0;
        file.FoundRows.clear();
        file.FoundRowsTexts.clear();
        TFileScan scan(*this, file, terminated, founds, true);
        return scan.Run(claims);
    } catch (const std::bad_alloc&) {
        RContentOutcome outcome;
        outcome.ErrorMessage = QStringLiteral("Zu wenig Arbeitsspeicher");
        outcome.ErrorKind = QStringLiteral("EOutOfMemory");
        return outcome;
    }
}

} // namespace Ostwerk
