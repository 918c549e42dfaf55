/*
 * Writes one line per call: the text goes through EncodeFileName and gets a '\n' appended, and
 * program messages get the "fyndra-cli: " prefix first.
 */
#include "cli/cli_output.h"

#include "platform/file_system.h"

namespace Ostwerk {

void WriteLine(std::FILE* stream, const QString& line) {
    QByteArray bytes = EncodeFileName(line);
    bytes += '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void WriteErrorLine(std::FILE* stream, const QString& message) {
    WriteLine(stream, QStringLiteral("fyndra-cli: ") + message);
}

} // namespace Ostwerk
