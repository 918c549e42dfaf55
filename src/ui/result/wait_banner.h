#pragma once
// Shows the wait banner over a window while it performs a long step on the window thread. Steps
// may nest: an inner text hides the outer one until the inner step ends.
#include "ui/result/wait_banner_form.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace Ostwerk {

class TqimWaitBanner : public QObject {
    Q_OBJECT
public:
    // The owner must be a window; anything else throws EAssertionFailed.
    explicit TqimWaitBanner(QObject* AOwner);
    ~TqimWaitBanner() override;

    // Every call is paired with exactly one CloseWait (TWaitBannerGuard does that).
    void ShowWait(const QString& aText, bool withProcessMessages = true);
    void CloseWait();

    // The banner's text; empty without banner window.
    QString WaitText() const;
    void SetWaitText(const QString& value) { ShowWait(value, true); }

    TfmWaitBanner* WaitBanner() const { return FWaitBanner; }
    // The texts of the outer steps, the innermost last.
    const QStringList& WaitTextStack() const { return FWaitTextStack; }

private:
    QPointer<TfmWaitBanner> FWaitBanner; // the owner frees it
    QStringList FWaitTextStack;
};

// Shows a text for the lifetime of the guard, so that an exception still ends the step.
class TWaitBannerGuard {
public:
    TWaitBannerGuard(TqimWaitBanner& banner, const QString& text, bool withProcessMessages = true);
    ~TWaitBannerGuard();
    TWaitBannerGuard(const TWaitBannerGuard&) = delete;
    TWaitBannerGuard& operator=(const TWaitBannerGuard&) = delete;

private:
    QPointer<TqimWaitBanner> FBanner;
};

} // namespace Ostwerk
