#pragma once
// Whether bytes are valid UTF-8, checked as a scan reads them block by block.
#include <QtGlobal>

namespace Ostwerk {

struct RUtf8Check {
    // Bytes from the start that form complete, valid sequences.
    qsizetype Valid = 0;
    // An invalid sequence starts at Valid; otherwise the bytes from Valid on are the start of a
    // sequence that the end of the data cuts off (none when Valid is the whole size).
    bool Invalid = false;
};

// Overlong forms, surrogates and code points beyond U+10FFFF are invalid.
RUtf8Check CheckUtf8(const char* data, qsizetype size);

} // namespace Ostwerk
