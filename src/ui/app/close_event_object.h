#pragma once
// Close handlers shared by windows that free themselves: used without an instance.
class QObject;
class QWidget;

namespace Ostwerk {

// What happens to a window when it closes.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TCloseEventObject {
public:
    TCloseEventObject() = delete;

    // A window that closes is freed.
    static void FormClose(QObject* sender, TCloseAction& action);
    // Closes the window of the sender (the sender itself when it is a window). A window that does not
    // free itself on closing, or is not showing, is freed here.
    static void ButtonCloseForm(QObject* sender);

    // The window a sender belongs to, or none.
    static QWidget* FormOf(QObject* sender);
};

} // namespace Ostwerk
