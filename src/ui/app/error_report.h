#pragma once
// The report of an error that no action handled itself, such as the error that ended a search.
#include <QString>
#include <exception>

class QWidget;

namespace Ostwerk {

// An error message with the program's title; it does not wait for the user.
void ReportError(const QString& aMessage, QWidget* aParent = nullptr);
// The German message of one of the program's errors, else the text the error carries.
QString ErrorMessage(const std::exception& aError);

} // namespace Ostwerk
