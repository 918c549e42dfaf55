/*
 * Shows a wait banner over the owning window while a long step runs. The owner must be a window;
 * it parents both this object and the banner form. ShowWait saves the current text of a visible
 * banner on a stack before showing the new one. CloseWait puts the saved text back and hides the
 * banner only when the stack is empty. TWaitBannerGuard calls ShowWait when it is made and
 * CloseWait when it ends.
 */
#include "ui/result/wait_banner.h"

#include "base/errors.h"

#include <QCoreApplication>
#include <QWidget>

namespace Ostwerk {

namespace {

// Anything other than a top-level widget is refused here, before the QObject base is built with it
// as parent.
QWidget* OwnerForm(QObject* owner) {
    auto* form = qobject_cast<QWidget*>(owner);
    if (!form || !form->isWindow())
        throw EAssertionFailed(QStringLiteral("Ein WaitBanner kann nur über einem TForm verwendet werden!"));
    return form;
}

} // namespace

TqimWaitBanner::TqimWaitBanner(QObject* AOwner) : QObject(OwnerForm(AOwner)) {
    setObjectName(QStringLiteral("qimWaitBanner"));
    FWaitBanner = new TfmWaitBanner(static_cast<QWidget*>(parent()));
}

TqimWaitBanner::~TqimWaitBanner() = default;

void TqimWaitBanner::ShowWait(const QString& aText, bool withProcessMessages) {
    // The QPointer is null once the owner has freed the form, so each call then does nothing.
    if (!FWaitBanner) return;
    // Example: ShowWait("A") then ShowWait("B") stacks "A"; the first CloseWait shows "A" again,
    // the second hides the banner.
    if (FWaitBanner->isVisible()) FWaitTextStack.append(FWaitBanner->Text());
    FWaitBanner->SetText(aText);
    FWaitBanner->Reshow();
    // Paint requests of the window system arrive as events; input waits for the step to end.
    if (withProcessMessages) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TqimWaitBanner::CloseWait() {
    if (!FWaitBanner) return;
    if (FWaitTextStack.isEmpty()) {
        FWaitBanner->hide();
        return;
    }
    FWaitBanner->SetText(FWaitTextStack.takeLast());
    FWaitBanner->Reshow();
}

QString TqimWaitBanner::WaitText() const {
    return FWaitBanner ? FWaitBanner->Text() : QString();
}

TWaitBannerGuard::TWaitBannerGuard(TqimWaitBanner& banner, const QString& text, bool withProcessMessages)
    : FBanner(&banner) {
    banner.ShowWait(text, withProcessMessages);
}

TWaitBannerGuard::~TWaitBannerGuard() {
    if (FBanner) FBanner->CloseWait();
}

} // namespace Ostwerk
