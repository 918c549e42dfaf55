/*
 * Tests TIniDocument, which parses INI text into sections and keys and reads and changes them with
 * names compared without letter case. Text gives the text back with LF line ends, and hand-written
 * lines the parser cannot use stay in it untouched. Modified turns true only when a change alters
 * the content. The static EncodeLineValue and DecodeLineValue keep every value on a single line
 * and restore it.
 */
#include "base/errors.h"
#include "settings/ini_document.h"
#include "support/qt_printers.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace Ostwerk {
namespace {

const QString S = QStringLiteral("General");

TEST(IniDocument, SectionAndKeyNamesIgnoreLetterCase) {
    TIniDocument doc(QStringLiteral("[General]\nBanner=True\n"));
    EXPECT_TRUE(doc.SectionExists(QStringLiteral("GENERAL")));
    EXPECT_TRUE(doc.ValueExists(QStringLiteral("general"), QStringLiteral("bAnNeR")));
    EXPECT_EQ(doc.ReadString(QStringLiteral("general"), QStringLiteral("BANNER"), {}),
              QStringLiteral("True"));

    // The lookup matched the existing section and key despite the other spelling, so only the
    // value on that line changes.
    doc.WriteString(QStringLiteral("GENERAL"), QStringLiteral("banner"), QStringLiteral("False"));
    // The existing spelling stays; no second section or key appears.
    EXPECT_EQ(doc.Text(), QStringLiteral("[General]\nBanner=False\n"));
}

TEST(IniDocument, AbsentKeysGiveTheDefaultAndNewKeysJoinTheirSectionBeforeItsEmptyLine) {
    TIniDocument doc;
    EXPECT_EQ(doc.ReadString(S, QStringLiteral("Key"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    doc.WriteString(S, QStringLiteral("A"), QStringLiteral("1"));
    doc.WriteString(QStringLiteral("Other"), QStringLiteral("X"), QString());
    doc.WriteString(S, QStringLiteral("B"), QStringLiteral("2"));
    // B joins General before the empty line that ends it, and an empty value is written as "X=".
    EXPECT_EQ(doc.Text(), QStringLiteral("[General]\nA=1\nB=2\n\n[Other]\nX=\n\n"));
    QStringList sections, values;
    doc.ReadSections(sections);
    doc.ReadSectionValues(S, values);
    EXPECT_EQ(sections, QStringList({S, QStringLiteral("Other")}));
    // Section values come back as name=value pairs in file order.
    EXPECT_EQ(values, QStringList({QStringLiteral("A=1"), QStringLiteral("B=2")}));
}

TEST(IniDocument, ValuesWithLineBreaksRoundTripOnOneLineEach) {
    const std::vector<QString> values{
        QStringLiteral("line 1\nline 2"),
        QStringLiteral("dos\r\nline"),
        QStringLiteral("\r"),
        QStringLiteral("\n\n"),
        QStringLiteral("C:\\new\nfolder\\"),
        QStringLiteral("\\:marker at start"),
        QStringLiteral(" blank at both ends "),
        QStringLiteral("\ttab"),
        QStringLiteral("a \\r stays text"),
        QStringLiteral("C:\\"),
        QStringLiteral("\\"),
        QString(),
    };
    TIniDocument doc;
    for (int i = 0; i < int(values.size()); ++i)
        doc.WriteString(S, QStringLiteral("K%1").arg(i), values[size_t(i)]);
    const QString text = doc.Text();
    // Header, one line per key, the empty line ending the section.
    EXPECT_EQ(text.count(QLatin1Char('\n')), int(values.size()) + 2);
    // Even a lone CR value is escaped instead of being written raw.
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));

    const TIniDocument reread(text);
    for (int i = 0; i < int(values.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reread.ReadString(S, QStringLiteral("K%1").arg(i), QStringLiteral("?")), values[size_t(i)]);
    }
}

TEST(IniDocument, OnlyValuesALineCannotHoldAreEscaped) {
    struct Case {
        QString Value;
        QString Written;
    };
    // A value is written as it is unless it holds a line break, starts with a blank or starts with
    // the marker "\:". In those cases the marker goes in front, backslashes are doubled, and CR
    // and LF become "\r" and "\n". So a, LF, b, backslash, c becomes "\:a\nb\\c", while a plain
    // backslash followed by n stays unchanged because no marker announces escapes.
    const std::vector<Case> cases{
        {QStringLiteral("C:\\a\\n"), QStringLiteral("C:\\a\\n")},
        {QStringLiteral("'quoted'"), QStringLiteral("'quoted'")},
        {QStringLiteral("a\nb\\c"), QStringLiteral("\\:a\\nb\\\\c")},
        {QStringLiteral("x\r\n"), QStringLiteral("\\:x\\r\\n")},
        {QStringLiteral("\\:x"), QStringLiteral("\\:\\\\:x")},
        {QStringLiteral(" x"), QStringLiteral("\\: x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value.toStdString());
        EXPECT_EQ(TIniDocument::EncodeLineValue(c.Value), c.Written);
        EXPECT_EQ(TIniDocument::DecodeLineValue(c.Written), c.Value);
    }
}

TEST(IniDocument, HandWrittenBrokenLinesAreIgnoredAndSurviveARewrite) {
    // Text before any section, a line without "=", comments starting with ";" or "#", an unclosed
    // header and a line with an empty name are all skipped when reading.
    const QString file = QStringLiteral("stray text before any section\r\n"
                                        "Orphan=1\r\n"
                                        "[General]\r\n"
                                        "Banner='True'\r\n"
                                        "this line has no equals sign\r\n"
                                        "; a comment = with equals\r\n"
                                        "# another = comment\r\n"
                                        "[unclosed section\r\n"
                                        "=no name\r\n"
                                        "  Spaced  =  padded value  \r\n"
                                        "Escaped=\\:a\\qb\\\r\n"
                                        "[Other]\r\n"
                                        "X=1\r\n");
    TIniDocument doc(file);
    QStringList sections, values;
    doc.ReadSections(sections);
    doc.ReadSectionValues(S, values);
    EXPECT_EQ(sections, QStringList({S, QStringLiteral("Other")}));
    // Blanks around the name and the value are trimmed; in the escaped value, the unknown "\q" and
    // the lone trailing backslash are kept as written.
    EXPECT_EQ(values, QStringList({QStringLiteral("Banner='True'"), QStringLiteral("Spaced=padded value"),
                                   QStringLiteral("Escaped=a\\qb\\")}));
    // A key above the first section is not found, even under an empty section name.
    EXPECT_FALSE(doc.ValueExists(QString(), QStringLiteral("Orphan")));

    doc.WriteString(S, QStringLiteral("Banner"), QStringLiteral("'False'"));
    doc.WriteString(QStringLiteral("Other"), QStringLiteral("Y"), QStringLiteral("2"));
    QString expected = file;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    expected.replace(QStringLiteral("Banner='True'"), QStringLiteral("Banner='False'"));
    expected += QStringLiteral("Y=2\n");
    // The rewrite keeps every skipped line, turns CRLF into LF and changes only the Banner line.
    // It adds Y after the last key of Other, which has no empty line to go before.
    EXPECT_EQ(doc.Text(), expected);
}

TEST(IniDocument, RepeatedSectionsJoinAndTheFirstOfRepeatedKeysCounts) {
    TIniDocument doc(QStringLiteral("[A]\nk=1\nk=2\n[B]\nx=0\n[a]\nm=3\n"));
    QStringList sections, values;
    doc.ReadSections(sections);
    doc.ReadSectionValues(QStringLiteral("A"), values);
    EXPECT_EQ(sections, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // The later "[a]" joins "[A]" under the first spelling. Of the two k lines only the first
    // counts, and m comes from the second block.
    EXPECT_EQ(values, QStringList({QStringLiteral("k=1"), QStringLiteral("m=3")}));

    doc.DeleteKey(QStringLiteral("A"), QStringLiteral("K")); // every line of the key goes
    EXPECT_FALSE(doc.ValueExists(QStringLiteral("A"), QStringLiteral("k")));
    doc.EraseSection(QStringLiteral("a"));
    // Erasing the section removes both of its blocks together with their headers.
    EXPECT_EQ(doc.Text(), QStringLiteral("[B]\nx=0\n"));
}

TEST(IniDocument, ModifiedOnlyByRealChanges) {
    struct Case {
        const char* Label;
        std::function<void(TIniDocument&)> Action;
        bool Modified;
    };
    // The stored line is "k = v" with blanks, yet writing "v" again counts as no change; deleting
    // "K" matches "k" despite the letter case.
    const std::vector<Case> cases{
        {"same value", [](TIniDocument& d) { d.WriteString(S, QStringLiteral("k"), QStringLiteral("v")); },
         false},
        {"other value", [](TIniDocument& d) { d.WriteString(S, QStringLiteral("k"), QStringLiteral("w")); },
         true},
        {"new key", [](TIniDocument& d) { d.WriteString(S, QStringLiteral("n"), QString()); }, true},
        {"absent key deleted", [](TIniDocument& d) { d.DeleteKey(S, QStringLiteral("n")); }, false},
        {"key deleted", [](TIniDocument& d) { d.DeleteKey(S, QStringLiteral("K")); }, true},
        {"absent section erased", [](TIniDocument& d) { d.EraseSection(QStringLiteral("X")); }, false},
        {"section erased", [](TIniDocument& d) { d.EraseSection(S); }, true},
        {"reads",
         [](TIniDocument& d) {
             QStringList l;
             d.ReadSectionValues(S, l);
             d.ReadSections(l);
             d.ReadString(S, QStringLiteral("k"), {});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Each case gets a fresh document, so one case's change cannot reach the next.
        TIniDocument doc(QStringLiteral("[General]\nk = v\n"));
        c.Action(doc);
        EXPECT_EQ(doc.Modified(), c.Modified);
    }
}

TEST(IniDocument, NamesALineCannotHoldAreRefused) {
    // The refused names are a section with "]", a line break or a leading blank, and a key that is
    // empty, holds "=" or CR, starts with ";" or "[", or ends in a blank.
    const std::vector<std::pair<QString, QString>> names{
        {QStringLiteral("a]b"), QStringLiteral("k")},
        {QStringLiteral("a\nb"), QStringLiteral("k")},
        {QStringLiteral(" a"), QStringLiteral("k")},
        {S, QString()},
        {S, QStringLiteral("a=b")},
        {S, QStringLiteral("a\rb")},
        {S, QStringLiteral(";k")},
        {S, QStringLiteral("[k")},
        {S, QStringLiteral("k ")},
    };
    for (const auto& [section, key] : names) {
        SCOPED_TRACE((section + QLatin1Char('|') + key).toStdString());
        TIniDocument doc;
        EXPECT_THROW(doc.WriteString(section, key, QStringLiteral("v")), EArgumentError);
        // A refused write leaves the document unmodified.
        EXPECT_FALSE(doc.Modified());
    }
}

} // namespace
} // namespace Ostwerk
