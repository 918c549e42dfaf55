/*
 * Converts between the Windows ANSI code page and QString, and names that code page for display
 * and MIME use. When the code page is UTF-8, the lossless UTF-8 helpers take over. Otherwise text
 * goes through MultiByteToWideChar and WideCharToMultiByte in pieces of at most MaxPiece, so each
 * call's length fits in an int.
 */
#include "platform/ansi_codec.h"

#include "platform/lossless_utf8.h"

#include <algorithm>
#include <array>
#include <windows.h>

namespace Ostwerk {

namespace {

// Text longer than an int holds goes through the conversions in pieces of this many bytes or units.
constexpr qsizetype MaxPiece = qsizetype(1) << 28;

} // namespace

bool AnsiIsUtf8() {
    return ::GetACP() == CP_UTF8;
}

QString AnsiDisplayName() {
    CPINFOEXW info{};
    // Without code page info, the number is shown instead; code page 1252 would give "ANSI 1252".
    if (!::GetCPInfoExW(CP_ACP, 0, &info)) return QStringLiteral("ANSI %1").arg(::GetACP());
    return QString::fromWCharArray(info.CodePageName).simplified();
}

QString AnsiMimeName() {
    static constexpr std::array<std::pair<UINT, const char*>, 6> Named{{
        {CP_UTF8, "utf-8"},
        {932, "shift_jis"},
        {936, "gb2312"},
        {949, "ks_c_5601-1987"},
        {950, "big5"},
        {874, "windows-874"},
    }};
    const UINT codePage = ::GetACP();
    for (const auto& [number, name] : Named)
        if (number == codePage) return QString::fromLatin1(name);
    // Any code page not in the table is named by its number: 1250 gives "windows-1250".
    return QStringLiteral("windows-%1").arg(codePage);
}

// A piece never ends on the lead byte of a double-byte character.
QString DecodeAnsi(const char* data, qsizetype length) {
    if (AnsiIsUtf8()) return DecodeUtf8Lossless(data, length);
    QString text;
    qsizetype done = 0;
    while (done < length) {
        qsizetype piece = std::min(length - done, MaxPiece);
        // Shortening the piece by one byte moves a lead byte into the next piece together with its
        // trail byte; this happens only when more text follows.
        if (done + piece < length && ::IsDBCSLeadByte(BYTE(data[done + piece - 1]))) --piece;
        // The first call measures the UTF-16 units, and the second writes them straight into the
        // grown string.
        const int units = ::MultiByteToWideChar(CP_ACP, 0, data + done, int(piece), nullptr, 0);
        const qsizetype start = text.size();
        text.resize(start + units);
        ::MultiByteToWideChar(CP_ACP, 0, data + done, int(piece),
                              reinterpret_cast<wchar_t*>(text.data() + start), units);
        done += piece;
    }
    return text;
}

// No best fit: a character the code page lacks becomes "?", never a look-alike that changes meaning.
void AppendAnsi(QByteArray& out, QStringView text) {
    if (AnsiIsUtf8()) return AppendUtf8Lossless(out, text);
    qsizetype done = 0;
    while (done < text.size()) {
        qsizetype piece = std::min(text.size() - done, MaxPiece);
        // Likewise a high surrogate moves into the next piece together with its low surrogate.
        if (done + piece < text.size() && text[done + piece - 1].isHighSurrogate()) --piece;
        const auto* units = reinterpret_cast<const wchar_t*>(text.utf16() + done);
        // The first call measures the bytes, and the second writes them into the grown array.
        const int bytes = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, int(piece), nullptr, 0,
                                                nullptr, nullptr);
        const qsizetype start = out.size();
        out.resize(start + bytes);
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, int(piece), out.data() + start, bytes,
                              nullptr, nullptr);
        done += piece;
    }
}

} // namespace Ostwerk
