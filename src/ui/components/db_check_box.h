#pragma once
// Check box with an attached caption label that can be bound to a Boolean settings entry.
#include <QCheckBox>
#include <QLabel>
#include <QPointer>

namespace Ostwerk {

class TIni;

enum class TLabelPosition { lpLeft, lpAbove };

// Where the attached label sits: to the left at Spacing pixels before the box, or above it.
struct RControlLabelLocation {
    TLabelPosition Position = TLabelPosition::lpLeft;
    int Spacing = 110;
};

class TqimDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TqimDBCheckBox(QWidget* parent = nullptr);
    ~TqimDBCheckBox() override;

    QLabel* ControlLabel() const { return FControlLabel; }
    // The label's text; the box shows no caption of its own while the label shows it.
    void SetCaption(const QString& aCaption);
    bool ControlLabelVisible() const { return FLabelVisible; }
    void SetControlLabelVisible(bool aValue);
    RControlLabelLocation ControlLabelLocation() const { return FLabelLocation; }
    void SetControlLabelLocation(const RControlLabelLocation& aValue);

    TIni* GetIni() const { return FIni; }
    void SetIni(TIni* aIni);
    QString GetIniEntry() const { return FIniEntry; }
    void SetIniEntry(const QString& aIniEntry);
    void SetIniLink(TIni* aIni, const QString& aIniEntry);

    // A click: writes the new state to a bound entry.
    void Toggle();
    // Places the label by its location next to the box.
    void PlaceLabel();

protected:
    void nextCheckState() override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadFromIni();
    void IniReload(QObject* aSender);
    bool IsBound() const;

    QPointer<QLabel> FControlLabel;
    RControlLabelLocation FLabelLocation;
    bool FLabelVisible = true;
    TIni* FIni = nullptr;
    QString FIniEntry;
};

} // namespace Ostwerk
