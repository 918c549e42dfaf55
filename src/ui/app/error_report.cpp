/*
 * Shows errors in an error dialog titled with the program's title. An EFyndraError supplies its
 * own Message; any other error supplies what(), read as local 8-bit text.
 */
#include "ui/app/error_report.h"

#include "app/app_title.h"
#include "base/errors.h"
#include "ui/app/message_dialog.h"

namespace Ostwerk {

void ReportError(const QString& aMessage, QWidget* aParent) {
    MsgDlg(false, aMessage, AppTitle(), TMsgDlgType::mtError, aParent);
}

QString ErrorMessage(const std::exception& aError) {
    const auto* own = dynamic_cast<const EFyndraError*>(&aError);
    return own ? own->Message() : QString::fromLocal8Bit(aError.what());
}

} // namespace Ostwerk
