/*
 * Shows a message as an error dialog titled with the application title, over aParent.
 */
#include "app/gui/error_report.h"

#include "app/app_title.h"
#include "app/gui/message_dialog.h"

namespace Ostwerk {

void ReportError(const QString& aMessage, QWidget* aParent) {
    MsgDlg(false, aMessage, AppTitle(), TMsgDlgType::mtError, aParent);
}

} // namespace Ostwerk
