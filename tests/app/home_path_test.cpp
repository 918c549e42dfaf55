/*
 * Checks that ExpandHomeInPathList replaces a tilde with the given home folder only where it
 * stands alone or starts a path with "~/". This holds in every entry of a list split by semicolons
 * or commas, quoted entries included. A tilde before a user name, inside a path, or at a path's
 * end stays as typed.
 */
#include "app/home_path.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(HomePath, ATildeStartingAFolderIsTheHomeFolder) {
    const QString home = QStringLiteral("/home/anna");
    struct RCase {
        const char* Typed;
        const char* Searched;
    };
    const RCase cases[] = {
        {"~", "/home/anna"},
        {"~/Dokumente", "/home/anna/Dokumente"},
        {"/tmp;~/a, ~/b", "/tmp;/home/anna/a, /home/anna/b"},
        {"\"~/mit, Komma\";~", "\"/home/anna/mit, Komma\";/home/anna"},
        {"~bert/x", "~bert/x"},
        {"/daten/~/x", "/daten/~/x"},
        {"/a~", "/a~"},
        {"", ""},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(ExpandHomeInPathList(QString::fromUtf8(c.Typed), home), QString::fromUtf8(c.Searched))
            << c.Typed;
}

} // namespace
} // namespace Ostwerk
