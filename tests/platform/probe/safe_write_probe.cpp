// Writes a file of several chunks through TSafeFileWriter, so that a test can run it with failing
// system calls injected from outside. Usage: safe_write_probe <file> <chunks> <chunk bytes>
// Exit code: 0 written, 1 refused with EInOutError (message on stderr), 2 wrong use or other error.
#include "base/errors.h"
#include "platform/safe_file_writer.h"

#include <QByteArray>
#include <QString>
#include <sys/uio.h>

namespace {

// writev, because the injected failures are aimed at write() alone.
void Report(const QByteArray& message) {
    iovec parts[2] = {{const_cast<char*>(message.constData()), size_t(message.size())},
                      {const_cast<char*>("\n"), 1}};
    [[maybe_unused]] const ssize_t written = ::writev(2, parts, 2);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        Report("usage: safe_write_probe <file> <chunks> <chunk bytes>");
        return 2;
    }
    const int chunks = QByteArray(argv[2]).toInt();
    const int chunkBytes = QByteArray(argv[3]).toInt();
    try {
        Ostwerk::TSafeFileWriter writer(QString::fromLocal8Bit(argv[1]));
        for (int i = 0; i < chunks; ++i) writer.Write(QByteArray(chunkBytes, char('a' + i % 26)));
        writer.Commit();
    } catch (const Ostwerk::EInOutError& e) {
        Report(e.Message().toUtf8());
        return 1;
    } catch (const std::exception& e) {
        Report(e.what());
        return 2;
    }
    return 0;
}
