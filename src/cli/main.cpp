// fyndra-cli: the headless front end for scripts, tests and benchmarks.
#include "app/app_locale.h"
#include "base/cmd_line_list.h"
#include "base/errors.h"
#include "cli/cli_output.h"
#include "cli/cli_search.h"

#include <QCoreApplication>
#include <exception>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    // Whatever goes wrong, a script gets a message and status 2, never an abort.
    try {
        Ostwerk::InitLocale();
        return int(Ostwerk::RunCliSearch(Ostwerk::CmdLine(), stdout, stderr));
    } catch (const Ostwerk::EFyndraError& e) {
        Ostwerk::WriteErrorLine(stderr, e.Message());
    } catch (const std::exception& e) {
        Ostwerk::WriteErrorLine(stderr, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Ostwerk::WriteErrorLine(stderr, QStringLiteral("Unbekannter Fehler"));
    }
    return int(Ostwerk::TCliExit::Error);
}
