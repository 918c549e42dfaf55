#include "engine/text_encoding.h"

namespace Ostwerk {

const TTextEncoding& TTextEncoding::SystemAnsi() {
    static const TTextEncoding e{TTextEncodingKind::SystemAnsi, QStringLiteral("Unicode (UTF-8)"),
                                 QStringLiteral("utf-8"), {}};
    return e;
}

const TTextEncoding& TTextEncoding::Utf8() {
    static const TTextEncoding e{TTextEncodingKind::Utf8, QStringLiteral("Unicode (UTF-8)"),
                                 QStringLiteral("utf-8"), QByteArray("\xEF\xBB\xBF", 3)};
    return e;
}

const TTextEncoding& TTextEncoding::Utf16LE() {
    static const TTextEncoding e{TTextEncodingKind::Utf16LE, QStringLiteral("Unicode"), QStringLiteral("utf-16"),
                                 QByteArray("\xFF\xFE", 2)};
    return e;
}

const TTextEncoding& TTextEncoding::Utf16BE() {
    static const TTextEncoding e{TTextEncodingKind::Utf16BE, QStringLiteral("Unicode (Big-Endian)"),
                                 QStringLiteral("utf-16BE"), QByteArray("\xFE\xFF", 2)};
    return e;
}

} // namespace Ostwerk
