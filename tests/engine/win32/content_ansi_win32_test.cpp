// Content search in files without a byte order mark, which Windows reads in its ANSI code page.
#include "support/search_runner.h"
#include "support/temp_tree.h"

#include <QFile>
#include <gtest/gtest.h>
#include <windows.h>

using namespace Ostwerk;
using namespace Ostwerk::Test;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A search in UTF-8 bytes would miss these umlauts and write UTF-8 into a code-page file.
TEST(Win32ContentSearch, CodePageFileIsSearchedAndRewrittenInItsCodePage) {
    if (::GetACP() != 1252) GTEST_SKIP() << "ANSI code page is " << ::GetACP() << ", not 1252";
    TTempTree tree;
    const QString path =
        tree.AddFile(QStringLiteral("preise.txt"), "GR\xD6\xDF\x45 M\n\xFC\x62rige Gr\xF6\xDF\x65\n");
    RSearchOptions o;
    o.Paths = tree.Root();
    o.SearchInclude = QStringLiteral("größe");
    o.WithReplace = true;
    o.Replace = QStringLiteral("Maß");
    const RSearchRun run = RunSearch(o);
    ASSERT_EQ(run.Files.size(), 1u);
    EXPECT_EQ(run.Files[0].Found, 2);
    EXPECT_EQ(run.Files[0].EncodingName(), QStringLiteral("<Sytsem-ANSI>"));
    EXPECT_EQ(ReadAll(path), QByteArray("Ma\xDF M\n\xFC\x62rige Ma\xDF\n"));
}

} // namespace
