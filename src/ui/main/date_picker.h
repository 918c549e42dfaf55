#pragma once
// A date field with a check box: unchecked means no date and shows the null text; the date held is
// a whole day. The calendar drop-down shows week numbers.
#include "base/date_time.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace Ostwerk {

class TqimDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit TqimDatePicker(QWidget* parent = nullptr);

    // Shown instead of a date while the date is 0.
    void SetNullText(const QString& aText);
    QString NullText() const;

    bool Checked() const;
    void SetChecked(bool aValue);
    // The whole day held; 0 for none.
    TDateTime Date() const;
    // Only the day of aValue counts; 0 and days up to 30 December 1899 hold no date.
    void SetDate(TDateTime aValue);

    QCheckBox* CheckBox() const { return FCheckBox; }
    QDateEdit* DateEdit() const { return FDateEdit; }

signals:
    // The user checked, unchecked or changed the date; the setters do not signal.
    void Changed();

private:
    void UpdateEnabled();

    QCheckBox* FCheckBox = nullptr;
    QDateEdit* FDateEdit = nullptr;
    bool FSetting = false;
};

// Day 0 of the date values: 30 December 1899.
QDate NullDate();
// The whole day of a date value, NullDate() for days up to 0.
QDate DayOf(TDateTime aValue);

} // namespace Ostwerk
