#pragma once
// Upper-case forms by the simple Unicode mapping of each UTF-16 unit: one unit stays one unit,
// so positions in a text and in its upper-case form agree.
#include <QString>
#include <QStringView>
#include <array>

namespace Ostwerk {

namespace Detail {
const std::array<char16_t, 0x10000>& UpperTable();
}

inline char16_t UpperChar(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    return Detail::UpperTable()[c];
}

QString UpperCase(QStringView text);

// The one unit besides upper itself whose upper case is upper; 0 when there are none or several,
// or when upper is not its own upper case.
char16_t OnlyOtherLowerForm(char16_t upper);

} // namespace Ostwerk
