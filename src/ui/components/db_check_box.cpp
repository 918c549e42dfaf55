/*
 * A check box whose caption label is a sibling in the same parent. PlaceLabel keeps the label
 * beside the box after every move, resize, show, hide, parent change, enabled change and direction
 * change. When bound to a TIni entry, the box loads the entry's state and description on binding
 * and on the two application events, and each click writes the new state back through Toggle.
 */
#include "ui/components/db_check_box.h"

#include "app/events.h"
#include "settings/ini.h"

#include <QEvent>
#include <QLabel>
#include <memory>

namespace Ostwerk {

namespace {
const QString IniAfterLoadEvent = QStringLiteral("DatabaseIniAfterLoad");
const QString AfterLogoutEvent = QStringLiteral("DatabaseAfterLogout");
} // namespace

TqimDBCheckBox::TqimDBCheckBox(QWidget* parent) : QCheckBox(parent) {
    // The label is the box's sibling, so it is owned by the parent once there is one.
    FControlLabel = new QLabel(parentWidget());
    FControlLabel->setObjectName(QStringLiteral("ControlLabel"));
    FControlLabel->setBuddy(this);
    FControlLabel->installEventFilter(this);
    // Both events reload the bound entry; the destructor removes the same two handlers.
    AppEvent(IniAfterLoadEvent, nullptr).Add(this, &TqimDBCheckBox::IniReload);
    AppEvent(AfterLogoutEvent, nullptr).Add(this, &TqimDBCheckBox::IniReload);
    PlaceLabel();
}

TqimDBCheckBox::~TqimDBCheckBox() {
    AppEvent(IniAfterLoadEvent, nullptr).Delete(this, &TqimDBCheckBox::IniReload);
    AppEvent(AfterLogoutEvent, nullptr).Delete(this, &TqimDBCheckBox::IniReload);
    // Without a parent nobody else owns the label.
    if (FControlLabel && !FControlLabel->parent()) std::unique_ptr<QLabel> orphan(FControlLabel.data());
}

void TqimDBCheckBox::SetCaption(const QString& aCaption) {
    FControlLabel->setText(aCaption);
    // While the label shows, the box's own text is empty, unless the caption equals the object
    // name. Example: caption "Aktiv" with the label visible leaves the box blank.
    setText(aCaption != objectName() && FLabelVisible ? QString() : aCaption);
}

void TqimDBCheckBox::SetControlLabelVisible(bool aValue) {
    FLabelVisible = aValue;
    // Hiding the label moves its caption onto the box when the box has none, so the text stays in
    // view.
    if (!aValue && text().isEmpty()) setText(FControlLabel->text());
    PlaceLabel();
}

void TqimDBCheckBox::SetControlLabelLocation(const RControlLabelLocation& aValue) {
    FLabelLocation = aValue;
    PlaceLabel();
}

void TqimDBCheckBox::PlaceLabel() {
    if (!FControlLabel) return;
    // Follows the box when it moves to another parent, since geometries are in the parent's
    // coordinates.
    if (FControlLabel->parentWidget() != parentWidget()) FControlLabel->setParent(parentWidget());
    FControlLabel->setEnabled(isEnabled());
    FControlLabel->setLayoutDirection(layoutDirection());
    const QRect box = geometry();
    if (FLabelLocation.Position == TLabelPosition::lpAbove) {
        const int height = FControlLabel->sizeHint().height();
        FControlLabel->setGeometry(box.left(), box.top() - height, box.width(), height);
    } else if (layoutDirection() == Qt::RightToLeft) {
        // Right to left: the label sits just past the box's right edge, Spacing pixels wide.
        FControlLabel->setGeometry(box.right() + 1, box.top(), FLabelLocation.Spacing, box.height());
    } else {
        // Left to right: Spacing 110 with the box at x 200 puts the label at x 90, ending just
        // before the box.
        FControlLabel->setGeometry(box.left() - FLabelLocation.Spacing, box.top(), FLabelLocation.Spacing,
                                   box.height());
    }
    // Shown only when wanted, with a parent, and with the box not explicitly hidden.
    FControlLabel->setVisible(FLabelVisible && parentWidget() && !isHidden());
}

void TqimDBCheckBox::SetIni(TIni* aIni) {
    // Unchanged values skip the reload; SetIniLink always reloads.
    if (FIni == aIni) return;
    FIni = aIni;
    LoadFromIni();
}

void TqimDBCheckBox::SetIniEntry(const QString& aIniEntry) {
    if (FIniEntry == aIniEntry) return;
    FIniEntry = aIniEntry;
    LoadFromIni();
}

void TqimDBCheckBox::SetIniLink(TIni* aIni, const QString& aIniEntry) {
    FIni = aIni;
    FIniEntry = aIniEntry;
    LoadFromIni();
}

bool TqimDBCheckBox::IsBound() const {
    return FIni && !FIniEntry.isEmpty() && FIni->isEntry(FIniEntry);
}

// Every stored entry comes from the file: the store has no database interface.
void TqimDBCheckBox::LoadFromIni() {
    // Unbound, or an entry the TIni does not know: the box keeps its current state.
    if (!IsBound()) return;
    const RIniDef def = FIni->GetAsEntry(FIniEntry);
    // setChecked does not pass through nextCheckState, so loading writes nothing back.
    setChecked(FIni->GetAsBoolean(FIniEntry));
    setToolTip(def.Description);
}

void TqimDBCheckBox::IniReload(QObject*) {
    LoadFromIni();
}

void TqimDBCheckBox::Toggle() {
    // The base moves to the next state first, so the value written is the new one.
    QCheckBox::nextCheckState();
    if (IsBound()) FIni->SetAsBoolean(FIniEntry, isChecked());
}

// Mouse and keyboard toggles come through here, so every user toggle is written.
void TqimDBCheckBox::nextCheckState() {
    Toggle();
}

void TqimDBCheckBox::changeEvent(QEvent* event) {
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LayoutDirectionChange)
        PlaceLabel();
}

void TqimDBCheckBox::moveEvent(QMoveEvent* event) {
    QCheckBox::moveEvent(event);
    PlaceLabel();
}

void TqimDBCheckBox::resizeEvent(QResizeEvent* event) {
    QCheckBox::resizeEvent(event);
    PlaceLabel();
}

void TqimDBCheckBox::showEvent(QShowEvent* event) {
    QCheckBox::showEvent(event);
    PlaceLabel();
}

void TqimDBCheckBox::hideEvent(QHideEvent* event) {
    QCheckBox::hideEvent(event);
    PlaceLabel();
}

bool TqimDBCheckBox::event(QEvent* event) {
    const bool result = QCheckBox::event(event);
    // ShowToParent and HideToParent cover changes in the parent's view of the box.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::ShowToParent ||
        event->type() == QEvent::HideToParent)
        PlaceLabel();
    return result;
}

bool TqimDBCheckBox::eventFilter(QObject* watched, QEvent* event) {
    // A click on the label focuses the box.
    if (watched == FControlLabel && event->type() == QEvent::MouseButtonRelease && isEnabled())
        setFocus(Qt::MouseFocusReason);
    // The base result is passed on, so the label still handles the click itself.
    return QCheckBox::eventFilter(watched, event);
}

} // namespace Ostwerk
