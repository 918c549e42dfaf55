/*
 * Catches any exception thrown while an event is delivered, shows it through ReportError, and then
 * returns false so the event counts as not handled.
 */
#include "ui/app/application.h"

#include "ui/app/error_report.h"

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
    return false;
}

} // namespace Ostwerk
