#include "ui/main/date_picker.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLocale>
#include <QScopedValueRollback>
#include <cmath>

namespace Ostwerk {

QDate NullDate() {
    return QDate(1899, 12, 30);
}

QDate DayOf(TDateTime aValue) {
    const double day = std::floor(aValue);
    // Beyond any calendar a date edit can show: no date either.
    if (!(day > 0) || day > 3000000) return NullDate();
    return NullDate().addDays(qint64(day));
}

TqimDatePicker::TqimDatePicker(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FCheckBox = new QCheckBox(this);
    FCheckBox->setObjectName(QStringLiteral("CheckBox"));
    layout->addWidget(FCheckBox);
    FDateEdit = new QDateEdit(this);
    FDateEdit->setObjectName(QStringLiteral("DateEdit"));
    FDateEdit->setMinimumDate(NullDate());
    // The locale's short date, with four-digit years so that no century is guessed.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    FDateEdit->setDisplayFormat(format);
    FDateEdit->setCalendarPopup(true);
    FDateEdit->calendarWidget()->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    FDateEdit->setDate(NullDate());
    // Room for the longest date of the format in this font: a cut year reads as another date.
    FDateEdit->setMinimumWidth(FDateEdit->sizeHint().width());
    layout->addWidget(FDateEdit, 1);
    setFocusProxy(FCheckBox);
    connect(FCheckBox, &QCheckBox::toggled, this, [this] {
        UpdateEnabled();
        if (!FSetting) emit Changed();
    });
    connect(FDateEdit, &QDateEdit::dateChanged, this, [this] {
        if (!FSetting) emit Changed();
    });
    UpdateEnabled();
}

void TqimDatePicker::SetNullText(const QString& aText) {
    FDateEdit->setSpecialValueText(aText);
}

QString TqimDatePicker::NullText() const {
    return FDateEdit->specialValueText();
}

bool TqimDatePicker::Checked() const {
    return FCheckBox->isChecked();
}

void TqimDatePicker::SetChecked(bool aValue) {
    const QScopedValueRollback guard(FSetting, true);
    FCheckBox->setChecked(aValue);
}

TDateTime TqimDatePicker::Date() const {
    const QDate date = FDateEdit->date();
    return date == NullDate() ? 0 : EncodeDateTime(date);
}

void TqimDatePicker::SetDate(TDateTime aValue) {
    const QScopedValueRollback guard(FSetting, true);
    FDateEdit->setDate(DayOf(aValue));
}

void TqimDatePicker::UpdateEnabled() {
    // Without a date there is nothing to edit; checking the box proposes one.
    FDateEdit->setEnabled(FCheckBox->isChecked());
}

} // namespace Ostwerk
