/*
 * Routes each event through QApplication::notify and turns an escaping exception into an error
 * report instead of letting it end the program.
 */
#include "app/gui/application.h"

#include "app/gui/error_report.h"

namespace Ostwerk {

TFyndraApplication::TFyndraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TFyndraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportError(ErrorMessage(error));
    } catch (...) {
        ReportError(QStringLiteral("Unbekannter Fehler"));
    }
    // After a caught error the event counts as not handled.
    return false;
}

} // namespace Ostwerk
