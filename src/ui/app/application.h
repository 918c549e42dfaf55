#pragma once
// The window program's application object: an error that escapes an event handler is shown to
// the user instead of ending the program, as every window relies on.
#include <QApplication>

namespace Ostwerk {

class TFyndraApplication : public QApplication {
public:
    TFyndraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace Ostwerk
