/*
 * Builds, on first call, a 65536-entry table of the simple upper case of every UTF-16 unit, and
 * all upper-casing reads from it. OnlyOtherLowerForm inverts that table into a second one, also
 * built on first call.
 */
#include "engine/upper_case.h"

namespace Ostwerk {

const std::array<char16_t, 0x10000>& Detail::UpperTable() {
    static const auto table = [] {
        std::array<char16_t, 0x10000> t{};
        for (char32_t c = 0; c < 0x10000; ++c) {
            // Surrogates are halves of other characters and stay as they are.
            const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
            const char32_t upper = surrogate ? c : QChar::toUpper(c);
            // An upper case outside the 16-bit range would need two units, so such units keep
            // themselves.
            t[c] = upper < 0x10000 ? char16_t(upper) : char16_t(c);
        }
        return t;
    }();
    return table;
}

char16_t OnlyOtherLowerForm(char16_t upper) {
    static const auto others = [] {
        const auto& table = Detail::UpperTable();
        std::array<quint8, 0x10000> givers{};
        std::array<char16_t, 0x10000> other{};
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char16_t u = table[c];
            if (u == c) continue;
            // The count stops at 2, since only exactly one other form matters.
            if (givers[u] < 2) ++givers[u];
            other[u] = char16_t(c);
        }
        for (char32_t u = 0; u < 0x10000; ++u)
            if (givers[u] != 1 || table[u] != u) other[u] = 0;
        return other;
    }();
    return others[upper];
}

QString UpperCase(QStringView text) {
    // Uninitialized is enough because the loop writes every unit.
    QString result(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = UpperChar(in[i]);
    return result;
}

} // namespace Ostwerk
