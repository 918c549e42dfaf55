#pragma once
// The program's error hierarchy: invalid use and invalid state throw one of these,
// carrying the German message that the user gets to see.
#include <QString>
#include <stdexcept>

namespace Ostwerk {

class EFyndraError : public std::runtime_error {
public:
    explicit EFyndraError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString& Message() const noexcept { return FMessage; }
    virtual QString ClassName() const { return QStringLiteral("EFyndraError"); }

private:
    QString FMessage;
};

// One class per kind of error; the tag only gives the class its name.
template <typename Tag>
class TNamedError : public EFyndraError {
public:
    using EFyndraError::EFyndraError;
    QString ClassName() const override { return QString::fromLatin1(Tag::Name); }
};

struct MaskErrorTag { static constexpr const char* Name = "EMaskError"; };
struct ArgumentErrorTag { static constexpr const char* Name = "EArgumentError"; };
struct AssertionFailedTag { static constexpr const char* Name = "EAssertionFailed"; };
struct ListErrorTag { static constexpr const char* Name = "EListError"; };
struct InOutErrorTag { static constexpr const char* Name = "EInOutError"; };
struct ConvertErrorTag { static constexpr const char* Name = "EConvertError"; };
struct UpdateErrorTag { static constexpr const char* Name = "EUpdateError"; };

using EMaskError = TNamedError<MaskErrorTag>;             // malformed wildcard mask
using EArgumentError = TNamedError<ArgumentErrorTag>;     // a value that is not allowed here
using EAssertionFailed = TNamedError<AssertionFailedTag>; // a broken promise inside the program
using EListError = TNamedError<ListErrorTag>;             // a list refused an item
using EInOutError = TNamedError<InOutErrorTag>;           // reading or writing a file failed
using EConvertError = TNamedError<ConvertErrorTag>;       // a text that is no value of the asked type
using EUpdateError = TNamedError<UpdateErrorTag>;         // an update refused or failed

} // namespace Ostwerk
