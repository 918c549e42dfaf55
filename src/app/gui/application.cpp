#include "app/gui/application.h"

#include "app/errors.h"
#include "app/gui/message_dialog.h"

namespace Ostwerk {

QString ApplicationTitle() { return QStringLiteral("Fyndra V.3"); }

TFyndraApplication::TFyndraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TFyndraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportUnhandledError(error);
    } catch (...) {
        ReportUnhandledError(std::runtime_error("Unbekannter Fehler"));
    }
    return false;
}

void ReportUnhandledError(const std::exception& error) {
    const auto* own = dynamic_cast<const EFyndraError*>(&error);
    const QString text = own ? own->Message() : QString::fromLocal8Bit(error.what());
    MsgDlg(true, text, ApplicationTitle(), TMsgDlgType::mtError);
}

void ReportUnhandledError(std::exception_ptr error) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ReportUnhandledError(e);
    } catch (...) {
        ReportUnhandledError(std::runtime_error("Unbekannter Fehler"));
    }
}

} // namespace Ostwerk
