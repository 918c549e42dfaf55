#pragma once
// The small borderless window that shows what a long step on the window thread is doing.
#include <QFrame>

class QLabel;

namespace Ostwerk {

class TfmWaitBanner : public QFrame {
    Q_OBJECT
public:
    // A window of its own above the owner, which also frees it.
    explicit TfmWaitBanner(QWidget* owner);

    QString Text() const;
    void SetText(const QString& text);
    // Centres over the owner, shows the banner and paints it at once (once the window system has
    // exposed a newly shown banner).
    void Reshow();

protected:
    bool event(QEvent* event) override;

private:
    QLabel* pn1 = nullptr;
};

} // namespace Ostwerk
