#pragma once
// The message dialog every window uses for confirmations and for errors of actions.
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

class QObject;
class QPoint;
class QRect;
class QSize;
class QWidget;

namespace Ostwerk {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum class TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};

// A set of buttons; iterated in the order of TMsgDlgBtn.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
        for (TMsgDlgBtn b : buttons)
            FBits |= Bit(b);
    }
    constexpr bool Contains(TMsgDlgBtn b) const { return (FBits & Bit(b)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }

private:
    static constexpr std::uint16_t Bit(TMsgDlgBtn b) { return std::uint16_t(1u << unsigned(b)); }
    std::uint16_t FBits = 0;
};

// Result codes of a modal message, one per button.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrClose = 8;
inline constexpr int mrHelp = 9;
inline constexpr int mrAll = 12;
inline constexpr int mrNoToAll = 13;
inline constexpr int mrYesToAll = 14;

using TNotifyEvent = std::function<void(QObject* sender)>;

// The dialog keeps its help topic in this property, for the help handler to find.
inline constexpr const char* HelpContextProperty = "HelpContext";
// Each button keeps its result code in this property.
inline constexpr const char* ModalResultProperty = "ModalResult";

// Modal: returns the result code of the pressed button (mrCancel when closed without one) and drops
// the key presses still queued, so that a held key does not act on the window below.
// Non-modal: returns -1 at once; a button calls onClick (or closes the message when there is none).
// Either way the dialog frees itself when it closes.
int MsgDlgEx(bool modal, const QString& text, const QString& caption, TMsgDlgType dialogType,
             TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, QWidget* parent = nullptr,
             const TNotifyEvent& onClick = {}, int helpContext = 0);
// The default button is OK when present, else Yes when present, else Retry.
int MsgDlgButtons(bool modal, const QString& text, const QString& caption, TMsgDlgType dialogType,
                  TMsgDlgButtons buttons, QWidget* parent = nullptr, const TNotifyEvent& onClick = {},
                  int helpContext = 0);
// A message with the single button OK.
int MsgDlg(bool modal, const QString& text, const QString& caption, TMsgDlgType dialogType,
           QWidget* parent = nullptr, const TNotifyEvent& onClick = {}, int helpContext = 0);

// The pieces of the dialog.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons);
QString ButtonCaption(TMsgDlgBtn button);
int ModalResultOf(TMsgDlgBtn button);
// The title when the caller gives no caption.
QString DefaultCaption(TMsgDlgType dialogType);
// Top-left corner of a dialog centred over its parent's frame.
QPoint CenteredOver(const QRect& parentFrame, const QSize& dialogSize);

} // namespace Ostwerk
