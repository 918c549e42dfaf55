#pragma once
// The error balloon: one balloon-style hint shared by the whole program that shows why the input of
// a field was refused, beside that field, with the error picture and no title.
#include <QFrame>
#include <QPointer>
#include <QTimer>

class QLabel;

namespace Ostwerk {

class TErrorBalloon : public QFrame {
    Q_OBJECT
public:
    // Shown this long after the request, and hidden this long after being shown.
    static constexpr int ShowDelay = 20;
    static constexpr int HideDelay = 5000;

    explicit TErrorBalloon(QWidget* parent);

    // Shows the message under the control after ShowDelay; a request replaces the one pending.
    void ShowAt(QWidget* aControl, const QString& aText);
    // Hides the balloon and forgets a pending request.
    void Dismiss();

    QString Text() const { return FText; }
    QWidget* Control() const { return FControl; }

private:
    void Appear();

    QLabel* FIcon = nullptr;
    QLabel* FMessage = nullptr;
    QString FText;
    QPointer<QWidget> FControl;
    QTimer FShowTimer;
    QTimer FHideTimer;
};

// The shared balloon: created on first use, owned by the window of the control it last showed at.
void ShowErrorBalloon(QWidget* aControl, const QString& aText);
void HideErrorBalloon();
// The balloon when one exists (tests and callers that look at what it shows).
TErrorBalloon* ErrorBalloon();

} // namespace Ostwerk
