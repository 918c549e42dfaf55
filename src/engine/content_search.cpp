#include "engine/content_search.h"

#include "base/errors.h"
#include "engine/text_codec.h"
#include "engine/upper_case.h"
#include "platform/file_reader.h"
#include "platform/lossless_utf8.h"
#include "platform/safe_file_writer.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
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

template <typename Char>
bool IsBreak(Char c) {
    return c == Char('\n') || c == Char('\r');
}

// Line breaks in d[0, n): every LF, every CR that is not followed by LF. Branch-free, so the
// compiler can run it on whole vectors.
template <typename Char>
qsizetype CountBreaks(const Char* d, qsizetype n) {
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

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// Finds the needle by its rarest byte, which memchr finds at memory speed, then compares the rest.
const char* FindBytes(const char* haystack, qsizetype n, const QByteArray& needle, qsizetype rareIndex) {
    const qsizetype length = needle.size();
    const char rare = needle[rareIndex];
    const char* end = haystack + n;
    for (const char* p = haystack + rareIndex; p < end;) {
        p = static_cast<const char*>(std::memchr(p, rare, size_t(end - p)));
        if (!p) return nullptr;
        const char* start = p - rareIndex;
        if (start + length <= end && std::memcmp(start, needle.constData(), size_t(length)) == 0) return start;
        ++p;
    }
    return nullptr;
}

// The same for a needle in ASCII upper case, in text of any case: both cases of the rarest byte
// are followed at once.
const char* FindBytesFolded(const char* haystack, qsizetype n, const QByteArray& needle, qsizetype rareIndex) {
    const qsizetype length = needle.size();
    const char up = needle[rareIndex];
    const char low = (up >= 'A' && up <= 'Z') ? char(up + 32) : up;
    const char* end = haystack + n;
    const auto next = [end](const char* from, char c) -> const char* {
        return from < end ? static_cast<const char*>(std::memchr(from, c, size_t(end - from))) : nullptr;
    };
    const char* pu = next(haystack + rareIndex, up);
    const char* pl = low == up ? nullptr : next(haystack + rareIndex, low);
    while (pu || pl) {
        const bool takeUp = !pl || (pu && pu < pl);
        const char* p = takeUp ? pu : pl;
        const char* start = p - rareIndex;
        if (start + length <= end) {
            qsizetype k = 0;
            while (k < length && AsciiUpper(start[k]) == needle[k]) ++k;
            if (k == length) return start;
        }
        if (takeUp) pu = next(pu + 1, up);
        else pl = next(pl + 1, low);
    }
    return nullptr;
}

// The needle byte least likely in text, by a rough ranking of bytes in texts and source code.
qsizetype RarestByte(const QByteArray& needle) {
    static const QByteArray common(" eEtTaAoOiInNsSrRhHlLdDcCuUmMfFpPgGwWyYbB,.\t\n\r=()-_/;:\"'0123456789");
    qsizetype best = 0, bestRank = -1;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        const qsizetype found = common.indexOf(needle[i]);
        const qsizetype rank = found < 0 ? common.size() : found; // not in the list: rarer than all
        if (rank > bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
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
    TFileScan(const TContentSearch& search, RFile& file, const std::atomic<bool>& terminated,
              std::atomic<qint64>& founds)
        : S(search), O(search.Options()), F(file), Terminated(terminated), Founds(founds),
          Reader(file.PathFileName()), Buffer(ReadBuffer) {}
    ~TFileScan() {
        if (Buffer.size() > KeptBufferSize) std::vector<char>().swap(Buffer);
    }

    RContentOutcome Run(TExaminedFiles* examined);

private:
    enum class TLineResult { NoMatch, Found, Excluded };

    bool Fill();
    qsizetype CompleteEnd() const;
    bool ByteFilterUsable(const TContentSearch::RNeedle& needle, qsizetype begin, qsizetype end) const;
    bool ScanBytes(qsizetype end);
    bool ScanUnits(qsizetype end);
    template <typename Char, typename TFind, typename TLine, typename TBufferPos>
    bool ScanCandidates(const Char* d, qsizetype n, TFind find, TLine lineText, TBufferPos bufferPos);
    bool HandleLine(TLineView line, qsizetype lineOffset, qsizetype lineEndOffset);
    TLineResult ExamineLine(TLineView& line, QString& changed);
    QStringView Text(TLineView& line) const;
    int CountInBytes(const TContentSearch::RNeedle& needle, const TLineView& line, bool firstOnly) const;
    void OpenWriter(qsizetype lineOffset);
    void EmitRawUpTo(qint64 fileOffset);
    void EmitText(QStringView text);
    void WriteFailed(const QString& message, const QString& kind);
    RContentOutcome Failure(const QString& message, const QString& kind);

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
    std::optional<TSafeFileWriter> Writer;
    bool WriterFailed = false;
    qint64 WrittenUpTo = 0;
    RContentOutcome Outcome;
};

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

bool TFileScan::ByteFilterUsable(const TContentSearch::RNeedle& needle, qsizetype begin, qsizetype end) const {
    using F = TContentSearch::TByteFilter;
    if (!needle.Active()) return true;
    if (needle.Filter == F::None) return false;
    if (needle.Filter == F::AsciiFold && needle.MayFoldFromNonAscii) {
        // Dotless i and long s are the only non-ASCII letters whose upper case is ASCII.
        const char* d = Buffer.data() + begin;
        if (::memmem(d, size_t(end - begin), "\xC4\xB1", 2) || ::memmem(d, size_t(end - begin), "\xC5\xBF", 2))
            return false;
    }
    return true;
}



// Looks for the places where the include or exclude text may start; only their lines are
// decoded and examined, and line breaks are counted only up to them.
template <typename Char, typename TFind, typename TLine, typename TBufferPos>
bool TFileScan::ScanCandidates(const Char* d, qsizetype n, TFind find, TLine lineText, TBufferPos bufferPos) {
    const auto& inc = S.Include();
    const auto& exc = S.Exclude();
    qsizetype pos = 0;
    qsizetype nextInc = find(inc, 0);
    qsizetype nextExc = find(exc, 0);
    for (;;) {
        if (Terminated) return false;
        const qsizetype candidate = std::min(nextInc, nextExc);
        if (candidate >= n) break;
        qsizetype lineStart = candidate;
        while (lineStart > pos && !IsBreak(d[lineStart - 1])) --lineStart;
        qsizetype lineEnd = candidate;
        while (lineEnd < n && !IsBreak(d[lineEnd])) ++lineEnd;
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
    using F = TContentSearch::TByteFilter;
    const qsizetype start = Pos;
    const char* d = Buffer.data() + start;
    const qsizetype n = end - start;
    const auto find = [&](const TContentSearch::RNeedle& needle, qsizetype from) -> qsizetype {
        if (!needle.Active() || needle.Filter == F::Never || from >= n) return n;
        const char* hit = needle.Filter == F::AsciiFold
                              ? FindBytesFolded(d + from, n - from, needle.Bytes, needle.RareIndex)
                              : FindBytes(d + from, n - from, needle.Bytes, needle.RareIndex);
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
    const auto find = [&](const TContentSearch::RNeedle& needle, qsizetype from) -> qsizetype {
        if (!needle.Active() || needle.Filter == TContentSearch::TByteFilter::Never || from >= n) return n;
        if (needle.CaseSensitive) {
            const qsizetype hit = text.indexOf(needle.Finder.Text(), from);
            return hit < 0 ? n : hit;
        }
        if (needle.UnitRareIndex < 0) {
            if (folded.isNull()) folded = UpperCase(text);
            const qsizetype hit = folded.indexOf(needle.Upper, from);
            return hit < 0 ? n : hit;
        }
        const qsizetype r = needle.UnitRareIndex;
        const auto* upper = reinterpret_cast<const char16_t*>(needle.Upper.utf16());
        const qsizetype length = needle.Upper.size();
        const QChar one(upper[r]), other(needle.UnitRareOther);
        qsizetype p1 = text.indexOf(one, from + r), p2 = text.indexOf(other, from + r);
        while (p1 >= 0 || p2 >= 0) {
            const bool first = p2 < 0 || (p1 >= 0 && p1 < p2);
            const qsizetype p = first ? p1 : p2;
            const qsizetype at = p - r;
            if (at + length <= n) {
                qsizetype k = 0;
                while (k < length && UpperChar(units[at + k]) == upper[k]) ++k;
                if (k == length) return at;
            }
            if (first) p1 = text.indexOf(one, p + 1);
            else p2 = text.indexOf(other, p + 1);
        }
        return n;
    };
    const auto line = [&](qsizetype from, qsizetype to) { return TLineView{nullptr, 0, text.mid(from, to - from)}; };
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
        DecodeUtf8LosslessInto(decoded, line.Bytes, line.ByteCount);
        line.Text = decoded;
        line.Bytes = nullptr;
    }
    return line.Text;
}

// Occurrences of a text in the raw bytes of a line; the same as in its decoded text when the
// byte filter is exact for it (no whole word, no letter the bytes cannot show).
int TFileScan::CountInBytes(const TContentSearch::RNeedle& needle, const TLineView& line, bool firstOnly) const {
    using F = TContentSearch::TByteFilter;
    if (needle.Filter == F::Never) return 0;
    int count = 0;
    for (qsizetype from = 0; !Terminated;) {
        const char* hit = needle.Filter == F::AsciiFold
                              ? FindBytesFolded(line.Bytes + from, line.ByteCount - from, needle.Bytes, needle.RareIndex)
                              : FindBytes(line.Bytes + from, line.ByteCount - from, needle.Bytes, needle.RareIndex);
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
    case TLineResult::Excluded: Excluded = true; return false;
    case TLineResult::NoMatch: return true;
    case TLineResult::Found: break;
    }
    if (!O.WithReplace) return true;
    if (!Writer && !WriterFailed) OpenWriter(lineOffset);
    if (Writer) {
        EmitRawUpTo(BufferOffset + lineOffset);
        EmitText(changed);
        WrittenUpTo = BufferOffset + lineEndOffset; // the old line is left out
    }
    return true;
}

TFileScan::TLineResult TFileScan::ExamineLine(TLineView& line, QString& changed) {
    const auto& exc = S.Exclude();
    const auto& inc = S.Include();
    const bool inBytes = line.Bytes && S.CountsInBytes();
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
        for (qsizetype p = 0; !Terminated && (p = inc.Finder.Find(text, p)) >= 0; p += length) ++count;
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

void TFileScan::WriteFailed(const QString& message, const QString& kind) {
    Writer.reset(); // its temporary file goes with it
    WriterFailed = true;
    Outcome.WriteFailed = true;
    Outcome.ErrorMessage = message;
    Outcome.ErrorKind = kind;
}

void TFileScan::OpenWriter(qsizetype lineOffset) {
    try {
        Writer.emplace(F.PathFileName(), &Reader.Stamp());
        // A link may lead anywhere; only what really lies below a start folder is changed.
        if (!S.IsInsideStartFolders(Writer->RealPath()))
            return WriteFailed(QStringLiteral("Die Datei liegt außerhalb der Startverzeichnisse"),
                               QStringLiteral("nicht ersetzt"));
        // Everything before this line, from the start of the file, as it is.
        const qint64 upTo = BufferOffset + lineOffset;
        std::vector<char> chunk(size_t(std::min<qint64>(upTo, BlockSize)));
        for (qint64 offset = 0; offset < upTo;) {
            const qint64 n = Reader.ReadAt(offset, chunk.data(), std::min<qint64>(qint64(chunk.size()), upTo - offset));
            if (n <= 0)
                throw EInOutError(QStringLiteral("Die Datei kann nicht erneut gelesen werden: ") +
                                  SystemErrorMessage(Reader.ErrorCode()));
            Writer->Write(chunk.data(), n);
            offset += n;
        }
        WrittenUpTo = upTo;
    } catch (const EFyndraError& e) {
        WriteFailed(e.Message(), e.ClassName());
    }
}

void TFileScan::EmitRawUpTo(qint64 fileOffset) {
    if (!Writer || fileOffset <= WrittenUpTo) return;
    try {
        Writer->Write(Buffer.data() + (WrittenUpTo - BufferOffset), fileOffset - WrittenUpTo);
        WrittenUpTo = fileOffset;
    } catch (const EFyndraError& e) {
        WriteFailed(e.Message(), e.ClassName());
    }
}

void TFileScan::EmitText(QStringView text) {
    if (!Writer) return;
    try {
        Writer->Write(EncodeText(text, Kind));
    } catch (const EFyndraError& e) {
        WriteFailed(e.Message(), e.ClassName());
    }
}

RContentOutcome TFileScan::Failure(const QString& message, const QString& kind) {
    Outcome.Result = TContentResult::Failed;
    Outcome.ErrorMessage = message;
    Outcome.ErrorKind = kind;
    return Outcome;
}

RContentOutcome TFileScan::Run(TExaminedFiles* examined) {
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
    if (examined && !examined->Claim(Reader.Identity())) {
        Outcome.Result = TContentResult::AlreadyExamined;
        return Outcome;
    }

    Filled = 0;
    if (!Fill()) return Failure(QStringLiteral("Lesefehler: ") + SystemErrorMessage(Reader.ErrorCode()), ReadErrorKind);
    while (!Eof && Filled < 3) {
        if (!Fill()) return Failure(QStringLiteral("Lesefehler: ") + SystemErrorMessage(Reader.ErrorCode()), ReadErrorKind);
    }
    const TTextEncoding& encoding = DetectEncoding(Buffer.data(), Filled);
    Kind = encoding.Kind;
    F.Encoding = &encoding;
    Pos = encoding.Preamble.size();

    const bool eightBit = Kind == TTextEncodingKind::SystemAnsi || Kind == TTextEncodingKind::Utf8;
    for (;;) {
        if (Terminated) break;
        const qsizetype end = CompleteEnd();
        if (end == Pos && !Eof && Filled - Pos >= MaxLineBytes)
            return Failure(QStringLiteral("Eine Zeile ist länger als %1 MiB; die Datei wird nicht durchsucht")
                               .arg(MaxLineBytes >> 20),
                           ReadErrorKind);
        if (end > Pos || (Eof && end == Pos)) {
            const bool bytes = eightBit && ByteFilterUsable(S.Include(), Pos, end) &&
                               ByteFilterUsable(S.Exclude(), Pos, end);
            const bool goOn = bytes ? ScanBytes(end) : ScanUnits(end);
            if (!goOn) break;
            if (Writer) EmitRawUpTo(BufferOffset + Pos);
        }
        if (Eof) break;
        if (!Fill()) return Failure(QStringLiteral("Lesefehler: ") + SystemErrorMessage(Reader.ErrorCode()), ReadErrorKind);
    }

    if (Excluded) {
        Outcome.Result = TContentResult::ContainsExclude;
        return Outcome;
    }
    if (Terminated) {
        Outcome.Result = TContentResult::Canceled;
        return Outcome;
    }
    const bool accepted = !S.Include().Active() || F.Found >= 1;
    if (!accepted) {
        Outcome.Result = TContentResult::MissingInclude;
        return Outcome;
    }
    Outcome.Result = TContentResult::Accepted;
    if (Writer) {
        EmitRawUpTo(BufferOffset + Filled);
        try {
            // The new file is another inode: claim it too, so a second path to it is not rewritten.
            if (Writer && Examined) Examined->Claim(Writer->NewIdentity());
            if (Writer) Writer->Commit();
        } catch (const EFyndraError& e) {
            WriteFailed(e.Message(), e.ClassName());
        }
    }
    return Outcome;
}

// Picks the character of the upper-case text that exactly two units give (itself and one other),
// preferring the rarest; such a character is found with two plain character searches.
void ChooseUnitRare(TContentSearch::RNeedle& needle) {
    static const QString common = QStringLiteral(" ETAOINSRHLDCUMFPGWYB,.");
    qsizetype bestRank = -1;
    for (qsizetype k = 0; k < needle.Upper.size(); ++k) {
        const char16_t target = needle.Upper[k].unicode();
        const char16_t other = OnlyOtherLowerForm(target);
        if (other == 0) continue;
        const qsizetype found = common.indexOf(QChar(target));
        const qsizetype rank = found < 0 ? common.size() : found;
        if (rank > bestRank) {
            bestRank = rank;
            needle.UnitRareIndex = k;
            needle.UnitRareOther = other;
        }
    }
}

TContentSearch::RNeedle MakeNeedle(const QString& text, bool caseSensitive, bool wholeWord) {
    TContentSearch::RNeedle needle;
    needle.Finder = TTextFinder(text, caseSensitive, wholeWord);
    needle.Upper = UpperCase(text);
    needle.CaseSensitive = caseSensitive;
    needle.WholeWord = wholeWord;
    if (!caseSensitive) ChooseUnitRare(needle);
    if (text.isEmpty()) return needle;
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        needle.Filter = TContentSearch::TByteFilter::Never; // lines never hold a line break
        return needle;
    }
    // A lone surrogate stands for a byte that is no UTF-8 (or for nothing a file can hold): its
    // bytes may be part of a valid character in the file, so only the decoded text can tell.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return needle;
    }
    if (caseSensitive) {
        needle.Filter = TContentSearch::TByteFilter::Exact;
        needle.Bytes = EncodeText(text, TTextEncodingKind::Utf8);
        needle.RareIndex = RarestByte(needle.Bytes);
        return needle;
    }
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (!ascii) return needle; // upper case of multi-byte letters: decode every line
    needle.Filter = TContentSearch::TByteFilter::AsciiFold;
    needle.Bytes = text.toLatin1();
    for (char& c : needle.Bytes) c = AsciiUpper(c);
    needle.MayFoldFromNonAscii = needle.Bytes.contains('I') || needle.Bytes.contains('S');
    needle.RareIndex = RarestByte(needle.Bytes);
    return needle;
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
        if (realPath.size() > folder.size() && realPath.startsWith(folder) && realPath[folder.size()] == QLatin1Char('/'))
            return true;
    }
    return false;
}

QString ContentErrorLine(const QString& path, const QString& message, const QString& kind) {
    QString flat = message;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return QStringLiteral("Inhalt: \"") + path + QStringLiteral("\" - ") + flat + QStringLiteral(" (") + kind +
           QLatin1Char(')');
}

TContentSearch::TContentSearch(const RSearchOptions& options)
    : FOptions(options), FInclude(MakeNeedle(options.SearchInclude, options.CaseSensitiveInclude, options.WholeWordInclude)),
      FExclude(MakeNeedle(options.SearchExclude, options.CaseSensitiveExclude, options.WholeWordExclude)) {
    // Counting in the raw bytes equals counting in the decoded line when every text is found
    // exactly by its bytes; word boundaries and replacement need the decoded line.
    const auto exact = [](const RNeedle& needle) {
        return !needle.Active() || (!needle.WholeWord && needle.Filter != TByteFilter::None);
    };
    FCountsInBytes = !options.WithReplace && exact(FInclude) && exact(FExclude);
}

RContentOutcome TContentSearch::Search(RFile& file, const std::atomic<bool>& terminated, std::atomic<qint64>& founds,
                                       TExaminedFiles* examined) const {
    try {
        TFileScan scan(*this, file, terminated, founds);
        return scan.Run(FOptions.WithReplace ? examined : nullptr);
    } catch (const std::bad_alloc&) {
        RContentOutcome outcome;
        outcome.ErrorMessage = QStringLiteral("Zu wenig Arbeitsspeicher");
        outcome.ErrorKind = QStringLiteral("EOutOfMemory");
        return outcome;
    }
}

} // namespace Ostwerk
