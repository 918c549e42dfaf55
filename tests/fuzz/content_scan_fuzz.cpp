// Feeds arbitrary files and search criteria to the content scan and aborts when it disagrees
// with the plain reference. Input: one byte of option bits, then the include, exclude and
// replacement texts, each as one length byte and that many bytes of UTF-8, then the file.
#include "support/content_reference.h"

#include "platform/lossless_utf8.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ostwerk;

namespace {

QString TakeText(const uint8_t*& data, size_t& size) {
    if (size == 0) return {};
    const size_t length = std::min<size_t>(data[0], size - 1);
    const QString text = DecodeUtf8Lossless(reinterpret_cast<const char*>(data + 1), qsizetype(length));
    data += length + 1;
    size -= length + 1;
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    if (size == 0 || !dir.isValid()) return 0;
    const uint8_t bits = data[0];
    ++data;
    --size;
    RSearchOptions options;
    options.CaseSensitiveInclude = bits & 1;
    options.WholeWordInclude = bits & 2;
    options.CaseSensitiveExclude = bits & 4;
    options.WholeWordExclude = bits & 8;
    options.SearchInclude = TakeText(data, size);
    options.SearchExclude = TakeText(data, size);
    options.Replace = TakeText(data, size);
    // Replacing needs something to replace, as everywhere else in the program.
    options.WithReplace = (bits & 16) && !options.SearchInclude.isEmpty();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString difference =
        Test::CompareScanWithReference(dir.filePath(QStringLiteral("f.txt")), bytes, options);
    if (!difference.isEmpty()) {
        std::fprintf(stderr, "%s\n", difference.toLocal8Bit().constData());
        std::abort();
    }
    return 0;
}
