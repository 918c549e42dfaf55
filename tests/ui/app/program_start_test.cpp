/*
 * Checks that ErrorMessage returns an error's own message text, both for the project's
 * EArgumentError and for a standard runtime_error.
 */
#include "base/errors.h"
#include "ui/app/error_report.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(ProgramStart, UnhandledErrorsAreReportedWithTheirOwnMessage) {
    EXPECT_EQ(ErrorMessage(EArgumentError("Ungültiger Wert")), "Ungültiger Wert");
    EXPECT_EQ(ErrorMessage(std::runtime_error("disk full")), "disk full");
}

} // namespace
} // namespace Ostwerk
