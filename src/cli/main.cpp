// fyndra-cli: the headless front end for scripts, tests and benchmarks.
#include "app/app_locale.h"
#include "base/cmd_line_list.h"
#include "cli/cli_search.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Ostwerk::InitLocale();
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    return int(Ostwerk::RunCliSearch(Ostwerk::CmdLine(), stdout, stderr));
}
