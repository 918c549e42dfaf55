#pragma once
// The window program's application object: an error that escapes an event handler is shown to
// the user instead of ending the program, as every window relies on.
#include <QApplication>
#include <exception>

namespace Ostwerk {

// "Fyndra V.3": the application title in captions and messages.
QString ApplicationTitle();

class TFyndraApplication : public QApplication {
public:
    TFyndraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error that no handler caught; the program goes on.
void ReportUnhandledError(const std::exception& error);
void ReportUnhandledError(std::exception_ptr error);

} // namespace Ostwerk
