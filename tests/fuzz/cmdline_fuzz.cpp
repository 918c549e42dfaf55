// Arguments (separated by NUL bytes, read as lossless UTF-8) through the command-line list and
// the option building of fyndra-cli, then into the filters a search compiles from them.
// Nothing may crash and no exception may escape except the documented mask errors.
#include "app/app_locale.h"
#include "base/cmd_line_list.h"
#include "base/errors.h"
#include "cli/cli_options.h"
#include "engine/file_filter.h"
#include "engine/mask.h"
#include "fuzz/fuzz_check.h"
#include "platform/lossless_utf8.h"

#include <cmath>
#include <cstring>

using namespace Ostwerk;

namespace {

QStringList SplitArguments(const uint8_t* data, size_t size) {
    QStringList arguments;
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    while (p < end) {
        const char* stop = static_cast<const char*>(std::memchr(p, 0, size_t(end - p)));
        if (!stop) stop = end;
        arguments << DecodeUtf8Lossless(p, stop - p);
        p = stop + 1;
    }
    return arguments;
}

// Every key the list holds is found again however it is prefixed, and reads as each kind of value.
void CheckValues(const TCmdLineList& list) {
    for (const QString& key : list.Keys()) {
        Require(list.ContainsKey(key) && list.ContainsKey(QLatin1Char('/') + key) &&
                list.ContainsKey(QStringLiteral("--") + key));
        QString text;
        Require(list.TryGetValue(key, text));
        bool flag = false;
        quint64 number = 0;
        TDateTime date = 0;
        Require(list.TryGetValue(key, flag) && list.TryGetValue(key, number) && list.TryGetValue(key, date));
        Require(std::isfinite(date));
    }
}

// The filters a search builds from accepted options; malformed masks are reported by their errors.
void CompileFilters(const RSearchOptions& options) {
    try {
        TMaskList include(options.PathIncludeMask);
        TMaskList exclude(options.PathExcludeMask);
        TFileFilter filter(options);
    } catch (const EMaskError&) {
    } catch (const EArgumentError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitLocale();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TCmdLineList list(SplitArguments(data, size));
    CheckValues(list);

    RSearchOptions options;
    QString error;
    if (BuildSearchOptions(list, options, error)) {
        Require(error.isEmpty());
        CompileFilters(options);
    } else {
        Require(!error.isEmpty());
    }
    return 0;
}
