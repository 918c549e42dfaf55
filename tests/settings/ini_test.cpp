/*
 * Tests TIni, the store for named settings entries, against a real file through a
 * TIniMemFileProvider. It covers case-insensitive entry names, domain and user section prefixes,
 * quoting and scrambling of stored texts, typed reads and writes, and when the file is loaded and
 * written. Each test gets its own temporary folder and an Ini whose provider 0 is FileProvider on
 * s.ini there. The provider's LoadCount and WriteCount show whether an operation touched the file,
 * and FileText compares the exact lines written.
 */
#include "base/errors.h"
#include "platform/file_utils.h"
#include "settings/ini.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/ini_values.h"
#include "support/ini_files.h"
#include "support/temp_tree.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace Ostwerk {
namespace {

using Test::ReadIniText;
using Test::TTempTree;
using Test::UserSection;
using Test::Utf8Bom;

// Both types give the section a domain prefix and then a user prefix, e.g.
// "<domain>/<user>/General", as SectionNameCarriesDomainAndUserPrefixes expects.
const TSectionTypes PerUser{TSectionType::idMachine, TSectionType::idUser};
// Adding idGeneral leaves writes in the prefixed section, but reads fall back to the bare section
// when the prefixed one lacks the key.
const TSectionTypes PerUserOrGeneral{TSectionType::idMachine, TSectionType::idUser, TSectionType::idGeneral};

// Every definition made here lives in section General with a fixed description. RIniDef::Create
// takes encrypted before writeAny, the reverse of this helper's parameter order, so the two flags
// are passed crosswise in the call below.
RIniDef Def(const QString& key, const QString& aDefault = {}, TSectionTypes types = {}, bool writeAny = false,
            bool encrypted = false) {
    return RIniDef::Create(types, QStringLiteral("General"), key, aDefault, encrypted, writeAny,
                           QStringLiteral("Beschreibung"), 0);
}

class IniStore : public ::testing::Test {
protected:
    // Ini gets FileProvider as provider 0. Tests that build another TIni on the same FileProvider
    // share its file and its load and write counters.
    IniStore() {
        FileProvider->SetFilename(Path);
        Ini.AddProvider(FileProvider);
    }
    // A settings file written by hand (without byte order mark).
    void HandWrite(const QByteArray& text) { Tree.AddFile(QStringLiteral("s.ini"), text); }
    QString FileText() const { return ReadIniText(Path); }

    TTempTree Tree;
    // Path is built from Tree, so Tree has to stay declared above it, because members are
    // initialised in declaration order.
    QString Path = Tree.Path(QStringLiteral("s.ini"));
    std::shared_ptr<TIniMemFileProvider> FileProvider = std::make_shared<TIniMemFileProvider>();
    TIni Ini;
};

TEST_F(IniStore, EntryNamesIgnoreLetterCase) {
    Ini.AddEntry(Def(QStringLiteral("Banner"), QStringLiteral("True")));
    for (const QString& name : {QStringLiteral("general.banner"), QStringLiteral("General.Banner"),
                                QStringLiteral("GENERAL.BANNER")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Ini.isEntry(name));
        // Whatever case the lookup used, the entry keeps the key spelling it was defined with.
        EXPECT_EQ(Ini.GetAsEntry(name).Key, QStringLiteral("Banner"));
        EXPECT_TRUE(Ini.GetAsBoolean(name));
    }
    EXPECT_TRUE(Ini.isEntry(QStringLiteral("gEnErAl"), QStringLiteral("bAnNeR")));
    // EntryName gives the upper-case lookup form: "Search-01" and "Paths" become
    // "SEARCH-01.PATHS".
    EXPECT_EQ(TIni::EntryName(QStringLiteral("Search-01"), QStringLiteral("Paths")),
              QStringLiteral("SEARCH-01.PATHS"));
    // EntryNameAsMRU keeps the case as given and only appends "MRU".
    EXPECT_EQ(TIni::EntryNameAsMRU(QStringLiteral("Search-01.Paths")), QStringLiteral("Search-01.PathsMRU"));
}

TEST_F(IniStore, AddingNeverReplacesAnEarlierDefinition) {
    Ini.AddEntry(Def(QStringLiteral("Banner"), QStringLiteral("True")));
    // This name matches the earlier one when case is ignored, so this second definition is dropped
    // and the default stays "True".
    Ini.AddEntry(Def(QStringLiteral("BANNER"), QStringLiteral("False")));
    EXPECT_EQ(Ini.GetAsEntry(QStringLiteral("General.Banner")).Default, QStringLiteral("True"));
}

TEST_F(IniStore, UndefinedEntryNameFailsWithoutTouchingTheFile) {
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"read", [&] { Ini.GetAsString(QStringLiteral("General.Nothing")); }},
        {"write", [&] { Ini.SetAsInteger(QStringLiteral("General.Nothing"), 1); }},
        {"entry", [&] { Ini.GetAsEntry(QStringLiteral("Nothing")); }},
    };
    for (const auto& [label, call] : calls) {
        SCOPED_TRACE(label);
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EArgumentError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("INI-Eintrag nicht eingerichtet!"));
        }
    }
    // LoadCount 0 shows that an unknown name is refused before the provider ever reads the file.
    EXPECT_EQ(FileProvider->LoadCount(), 0);
}

TEST_F(IniStore, SectionNameCarriesDomainAndUserPrefixes) {
    // The prefixes come from the running account, so expectations are built from the same two
    // calls rather than from fixed texts.
    const QString user = GetWindowsUserName(), domain = GetProcessAccountDomain();
    struct Case {
        TSectionTypes Types;
        QString Expected;
    };
    const std::vector<Case> cases{
        {{}, QStringLiteral("General")},
        {{TSectionType::idGeneral}, QStringLiteral("General")},
        {{TSectionType::idUser}, user + QStringLiteral("/General")},
        {{TSectionType::idMachine}, domain + QStringLiteral("/General")},
        {PerUser, domain + QLatin1Char('/') + user + QStringLiteral("/General")},
        {PerUserOrGeneral, domain + QLatin1Char('/') + user + QStringLiteral("/General")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Types.Bits()));
        EXPECT_EQ(Ini.SectionName(Def(QStringLiteral("K"), {}, c.Types)), c.Expected);
    }
}

TEST_F(IniStore, TextValuesRoundTripQuotedAndEmptyTextIsStoredPlainly) {
    struct Case {
        QString Value;
        QString Line;
    };
    // In the stored form, inner quotes are doubled inside single quotes, e.g. it's becomes
    // 'it''s'. Empty text is written bare as "K=". A text with CR LF is written as \: followed by
    // the quoted text with \r\n escapes.
    const std::vector<Case> cases{
        {QStringLiteral("it's"), QStringLiteral("K='it''s'")},
        {QString(), QStringLiteral("K=")},
        {QStringLiteral("'abc'"), QStringLiteral("K='''abc'''")},
        {QStringLiteral(" blanks "), QStringLiteral("K=' blanks '")},
        {QStringLiteral("C:\\"), QStringLiteral("K='C:\\'")},
        {QStringLiteral("two\r\nlines"), QStringLiteral("K=\\:'two\\r\\nlines'")},
    };
    Ini.AddEntry(Def(QStringLiteral("K")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value.toStdString());
        Ini.SetAsString(QStringLiteral("General.K"), c.Value);
        EXPECT_EQ(FileText(), QStringLiteral("[General]\n") + c.Line + QStringLiteral("\n\n"));
        // A second TIni with a provider of its own reads the file from disk. Each value must
        // therefore survive the file itself, not only the first store.
        TIni fresh(std::make_shared<TIniMemFileProvider>());
        std::static_pointer_cast<TIniMemFileProvider>(fresh.Provider(0))->SetFilename(Path);
        fresh.AddEntry(Def(QStringLiteral("K")));
        EXPECT_EQ(fresh.GetAsString(QStringLiteral("General.K")), c.Value);
    }
}

TEST_F(IniStore, TypedReadsOfBadTextFallBack) {
    // These values are written by hand, all unquoted except Hand, so reads meet texts the store
    // did not write itself.
    HandWrite("[General]\n"
              "Hand='abc'\nEmpty=\nOne=1\nZero=0\nPadded= True \nBig=300\nWord=70000\nWordy=abc\n"
              "Int=x12\nNeg=-5\nDate=0\nDateBad=tomorrow\nTime=1899-12-30T06:00:00.000Z\n"
              "Stamp=2024-05-01T10:00:00.000Z\n");
    struct Case {
        const char* Key;
        const char* Default;
        std::function<double(TIni&, const QString&)> Read;
        double Expected;
    };
    const auto asBool = [](TIni& ini, const QString& n) { return double(ini.GetAsBoolean(n)); };
    const auto asByte = [](TIni& ini, const QString& n) { return double(ini.GetAsByte(n)); };
    const auto asWord = [](TIni& ini, const QString& n) { return double(ini.GetAsWord(n)); };
    const auto asInt = [](TIni& ini, const QString& n) { return double(ini.GetAsInteger(n)); };
    const auto asUInt = [](TIni& ini, const QString& n) { return double(ini.GetAsUInt(n)); };
    const auto asDate = [](TIni& ini, const QString& n) { return ini.GetAsDate(n); };
    const auto asTime = [](TIni& ini, const QString& n) { return ini.GetAsTime(n); };
    // The stored text wins when it converts and fits: Zero=0 gives false despite the default True.
    // Otherwise the default text is converted. Big=300 exceeds a byte, so default "7" gives 7 and
    // default "x" gives 0. Word=70000 exceeds a word, giving 9, and Neg=-5 is no unsigned value,
    // giving 3. Time 06:00 is a quarter day, 0.25.
    const std::vector<Case> cases{
        {"Empty", "", asBool, 0},       {"One", "", asBool, 1},
        {"Zero", "True", asBool, 0},    {"Padded", "", asBool, 1},
        {"Missing", "True", asBool, 1}, {"Big", "7", asByte, 7},
        {"Big", "x", asByte, 0},        {"Big", "7", asWord, 300},
        {"Word", "9", asWord, 9},       {"Wordy", "9", asWord, 9},
        {"Int", "5", asInt, 5},         {"Int", "", asInt, 0},
        {"Empty", "42", asInt, 42},     {"Neg", "3", asInt, -5},
        {"Neg", "3", asUInt, 3},        {"Date", "", asDate, 0},
        {"DateBad", "", asDate, 0},     {"Stamp", "", asDate, EncodeDateTime(QDate(2024, 5, 1))},
        {"Time", "", asTime, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        // Each case needs a new TIni, since AddEntry never replaces a definition and every case
        // needs its own default.
        TIni ini(FileProvider);
        const QString key = QString::fromLatin1(c.Key);
        ini.AddEntry(Def(key, QString::fromLatin1(c.Default)));
        EXPECT_DOUBLE_EQ(c.Read(ini, QStringLiteral("General.") + key), c.Expected);
    }
    Ini.AddEntry(Def(QStringLiteral("Hand")));
    EXPECT_EQ(Ini.GetAsString(QStringLiteral("General.Hand")), QStringLiteral("abc"));
    try {
        // A stored text that is no boolean raises an error instead of falling back to the default.
        // The message quotes the dequoted text.
        Ini.GetAsBoolean(QStringLiteral("General.Hand"));
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'abc' ist kein gültiger boolescher Wert"));
    }
    EXPECT_EQ(FileProvider->WriteCount(), 0);
}

TEST_F(IniStore, TypedWritesStoreTheirPlainTexts) {
    // Each pair holds the exact text expected after "V=". Typed values are written without quotes,
    // including the lowest and highest value of each integer type.
    const std::vector<std::pair<const char*, std::function<void(TIni&, const QString&)>>> writes{
        {"False", [](TIni& ini, const QString& n) { ini.SetAsBoolean(n, false); }},
        {"255", [](TIni& ini, const QString& n) { ini.SetAsByte(n, 255); }},
        {"65535", [](TIni& ini, const QString& n) { ini.SetAsWord(n, 65535); }},
        {"-2147483648", [](TIni& ini, const QString& n) { ini.SetAsInteger(n, -2147483647 - 1); }},
        {"4294967295", [](TIni& ini, const QString& n) { ini.SetAsUInt(n, 4294967295u); }},
        {"-9223372036854775808",
         [](TIni& ini, const QString& n) { ini.SetAsInt64(n, qint64(-9223372036854775807LL - 1)); }},
        {"18446744073709551615",
         [](TIni& ini, const QString& n) { ini.SetAsUInt64(n, 18446744073709551615ULL); }},
        {"", [](TIni& ini, const QString& n) { ini.SetAsDate(n, 0); }},
        {"2024-05-01T00:00:00.000Z",
         [](TIni& ini, const QString& n) {
             // The 09:00 time part is dropped, and only the date is stored, at midnight UTC.
             ini.SetAsDate(n, EncodeDateTime(QDate(2024, 5, 1), QTime(9, 0)));
         }},
        {"1899-12-30T12:00:00.000Z", [](TIni& ini, const QString& n) { ini.SetAsTime(n, 45000.5); }},
    };
    // Every call rewrites V, so after each step the file holds just that one line.
    Ini.AddEntry(Def(QStringLiteral("V"), QStringLiteral("x")));
    for (const auto& [stored, write] : writes) {
        SCOPED_TRACE(stored);
        write(Ini, QStringLiteral("General.V"));
        EXPECT_EQ(FileText(), QStringLiteral("[General]\nV=%1\n\n").arg(QString::fromLatin1(stored)));
    }
}

TEST_F(IniStore, PlainTextWithOuterSingleQuotesIsStoredQuotedSoItReadsBackAsWritten) {
    const auto def = Def(QStringLiteral("V"));
    Ini.AddEntry(def);
    for (const char* text : {"", "'x'", "'it''s'"}) {
        SCOPED_TRACE(text);
        // Texts that are empty, or that begin and end with a quote, must read back exactly as
        // passed, even with the last argument false.
        Ini.SetString(def, QString::fromLatin1(text), false);
        EXPECT_EQ(Ini.GetString(def), QString::fromLatin1(text));
    }
    // A text with only an inner quote is stored bare, without quoting.
    Ini.SetString(def, QStringLiteral("plain 'x"), false);
    EXPECT_EQ(FileText(), QStringLiteral("[General]\nV=plain 'x\n\n"));
}

TEST_F(IniStore, UnchangedValueIsNotWrittenUnlessWriteAnyAndKeyMissing) {
    HandWrite("[General]\nKept='same'\n");
    Ini.AddEntry(Def(QStringLiteral("Kept")));
    Ini.AddEntry(Def(QStringLiteral("Absent"), QStringLiteral("dflt")));
    Ini.SetAsString(QStringLiteral("General.Kept"), QStringLiteral("same"));
    Ini.SetAsString(QStringLiteral("General.Absent"), QStringLiteral("dflt")); // equals the default read
    EXPECT_EQ(FileProvider->WriteCount(), 0);

    // WriteAny, plus a section in which the key is missing, forces the write even though the value
    // equals the default.
    auto forced = Def(QStringLiteral("Absent"), QStringLiteral("dflt"), {}, true);
    forced.Section = QStringLiteral("Forced");
    Ini.SetString(forced, QStringLiteral("dflt"), true);
    EXPECT_EQ(FileProvider->WriteCount(), 1);
    EXPECT_EQ(FileText(), QStringLiteral("[General]\nKept='same'\n[Forced]\nAbsent='dflt'\n\n"));
}

TEST_F(IniStore, AddEntryWritesMissingDefaultsOnlyWithWriteAny) {
    HandWrite("[General]\nThere='kept'\n");
    // All five AddEntry calls run inside one batch, so the file is loaded once and written once.
    Ini.BeginUpdate();
    Ini.AddEntry(Def(QStringLiteral("NotWritten"), QStringLiteral("x")));
    Ini.AddEntry(Def(QStringLiteral("There"), QStringLiteral("new"), {}, true));
    Ini.AddEntry(Def(QStringLiteral("Banner"), QStringLiteral("True"), PerUser, true));
    Ini.AddEntry(Def(QStringLiteral("Version"), {}, PerUser, true));
    // Because idGeneral is allowed, the missing default is written into the bare [General]
    // section, not the prefixed one.
    Ini.AddEntry(Def(QStringLiteral("Shared"), QStringLiteral("it's"), PerUserOrGeneral, true));
    Ini.EndUpdate();
    EXPECT_EQ(FileText(),
              QStringLiteral("[General]\nThere='kept'\nShared='it''s'\n[%1]\nBanner='True'\nVersion=\n\n")
                  .arg(UserSection(QStringLiteral("General"))));
    EXPECT_EQ(FileProvider->LoadCount(), 1);
    EXPECT_EQ(FileProvider->WriteCount(), 1);
}

TEST_F(IniStore, GeneralSectionServesReadsButWritesGoToThePrefixedSection) {
    HandWrite("[General]\nBanner='False'\n");
    Ini.AddEntry(Def(QStringLiteral("Banner"), QStringLiteral("True"), PerUserOrGeneral));
    EXPECT_FALSE(Ini.GetAsBoolean(QStringLiteral("General.Banner")));
    // isKey looks in the prefixed section only, so a value found through the bare section does not
    // count.
    EXPECT_FALSE(Ini.isKey(Ini.GetAsEntry(QStringLiteral("General.Banner"))));

    // The write goes to the prefixed section and leaves the bare line as it was. The next read
    // prefers the prefixed value.
    Ini.SetAsString(QStringLiteral("General.Banner"), QStringLiteral("True"));
    EXPECT_EQ(FileText(), QStringLiteral("[General]\nBanner='False'\n[%1]\nBanner='True'\n\n")
                              .arg(UserSection(QStringLiteral("General"))));
    EXPECT_TRUE(Ini.GetAsBoolean(QStringLiteral("General.Banner")));

    // Without idGeneral the bare section is never read.
    TIni strict(FileProvider);
    strict.AddEntry(Def(QStringLiteral("Banner"), QStringLiteral("dflt"), {TSectionType::idUser}));
    EXPECT_EQ(strict.GetAsString(QStringLiteral("General.Banner")), QStringLiteral("dflt"));
}

TEST_F(IniStore, SectionsFallBackAndAnAbsentOneGivesKeyEqualsDefault) {
    HandWrite("[Lists]\na=1\nb='2'\n");
    const auto entry = [](const QString& key, TSectionTypes types) {
        return RIniDef::Create(types, QStringLiteral("Lists"), key, QStringLiteral("dflt"), false, false, {},
                               0);
    };
    // With idGeneral and no prefixed section, the bare section's lines come back as stored, quotes
    // included.
    EXPECT_EQ(Ini.GetSection(entry(QStringLiteral("k"), PerUserOrGeneral)),
              QStringList({QStringLiteral("a=1"), QStringLiteral("b='2'")}));
    // Without idGeneral nothing is found. The result is one line made of the key and its unquoted
    // default, or an empty list when the key is empty.
    EXPECT_EQ(Ini.GetSection(entry(QStringLiteral("k"), PerUser)), QStringList({QStringLiteral("k=dflt")}));
    EXPECT_EQ(Ini.GetSection(entry(QString(), PerUser)), QStringList());

    // When a list is written, values get quoted, empty lines are skipped, and a line without '='
    // becomes a key with an empty quoted value.
    Ini.SetSection(entry(QStringLiteral("k"), {}),
                   {QStringLiteral("x=it's"), QString(), QStringLiteral("bare")}, true);
    EXPECT_EQ(FileText(), QStringLiteral("[Lists]\nx='it''s'\nbare=''\n\n"));
    Ini.AddEntry(entry(QStringLiteral("k"), {}));
    // Only the first '=' splits the key from the value, and the entry name is looked up regardless
    // of case.
    Ini.SetAsSection(QStringLiteral("Lists.k"), {QStringLiteral("y=1=2")});
    EXPECT_EQ(Ini.GetAsSection(QStringLiteral("lists.K")), QStringList({QStringLiteral("y=1=2")}));
}

TEST_F(IniStore, KeysAndSectionsAreTestedAndDeletedInThePrefixedSection) {
    const QString section = UserSection(QStringLiteral("General"));
    HandWrite(QStringLiteral("[General]\nK=bare\n[%1]\nK=own\nL=1\n").arg(section).toUtf8());
    const RIniDef k = Def(QStringLiteral("K"), {}, PerUserOrGeneral);
    EXPECT_TRUE(Ini.isKey(k));
    EXPECT_TRUE(Ini.isSection(k));
    Ini.DeleteKey(k);
    EXPECT_FALSE(Ini.isKey(k));
    // Once the prefixed key is gone, the read falls back to the bare section's value.
    EXPECT_EQ(Ini.GetString(k), QStringLiteral("bare"));
    Ini.DeleteSection(k);
    EXPECT_FALSE(Ini.isSection(k));
    EXPECT_EQ(Ini.GetSections(0), QStringList({QStringLiteral("General")}));
}

TEST_F(IniStore, ScrambledValuesAreStoredUnreadableAndReadBack) {
    Ini.AddEntry(Def(QStringLiteral("Secret"), QStringLiteral("plain default"), {}, false, true));
    EXPECT_EQ(Ini.GetAsString(QStringLiteral("General.Secret")), QStringLiteral("plain default"));
    Ini.SetAsString(QStringLiteral("General.Secret"), QStringLiteral("geheim's"));
    // The stored line must not show the plain text. The next read decodes it back, quote included.
    EXPECT_FALSE(FileText().contains(QStringLiteral("geheim")));
    EXPECT_EQ(Ini.GetAsString(QStringLiteral("General.Secret")), QStringLiteral("geheim's"));

    TIni other(FileProvider);
    // A new encrypted entry with WriteAny, read through another TIni on the same file, gives back
    // its default.
    other.AddEntry(Def(QStringLiteral("New"), QStringLiteral("start"), {}, true, true));
    EXPECT_EQ(other.GetAsString(QStringLiteral("General.New")), QStringLiteral("start"));
}

TEST_F(IniStore, OuterBatchLoadsAndWritesOnce) {
    Ini.BeginUpdate();
    // Each key is defined, written and read back while the batch is open, so reads already see
    // values that have not yet been written to disk.
    for (int i = 0; i < 20; ++i) {
        const QString key = QStringLiteral("K%1").arg(i);
        Ini.AddEntry(Def(key, QStringLiteral("0"), PerUser, true));
        Ini.SetAsInteger(QStringLiteral("General.") + key, i);
        EXPECT_EQ(Ini.GetAsInteger(QStringLiteral("General.") + key), i);
    }
    Ini.EndUpdate();
    EXPECT_EQ(FileProvider->LoadCount(), 1);
    EXPECT_EQ(FileProvider->WriteCount(), 1);
    // The written file begins with a UTF-8 byte order mark, which FileText strips.
    EXPECT_TRUE(Ostwerk::Test::ReadAll(Path).startsWith(Utf8Bom));
}

TEST_F(IniStore, ErrorsInsideAnOperationCloseItsBatch) {
    HandWrite("[General]\nB=maybe\n");
    Ini.AddEntry(Def(QStringLiteral("B")));
    EXPECT_THROW(Ini.GetAsBoolean(QStringLiteral("General.B")), EConvertError);
    EXPECT_THROW(Ini.SetSection(Def(QStringLiteral("B")),
                                {QStringLiteral("bad=key=ok"), QStringLiteral("[x=1")}, false),
                 EArgumentError);
    // No batch is left open: the place may change again.
    EXPECT_NO_THROW(FileProvider->SetFilename(Tree.Path(QStringLiteral("other.ini"))));
}

TEST_F(IniStore, ProviderListRefusesIdsItDoesNotHold) {
    auto second = std::make_shared<TIniMemFileProvider>();
    second->SetFilename(Tree.Path(QStringLiteral("second.ini")));
    EXPECT_EQ(Ini.AddProvider(second), 1);
    EXPECT_EQ(Ini.Provider(1), second);
    EXPECT_EQ(Ini.Provider(2), nullptr);
    Ini.SetProvider(5, nullptr); // out of range: ignored
    EXPECT_EQ(Ini.ProviderCount(), 2);

    RIniDef onSecond = Def(QStringLiteral("X"), {}, {}, true);
    onSecond.ProviderId = 1;
    // Because of WriteAny, this AddEntry writes X's default into second.ini under General.
    Ini.AddEntry(onSecond);
    HandWrite("[Mine]\n");
    // AllProviders lists the sections of provider 0 first, then those of provider 1.
    EXPECT_EQ(Ini.GetSections(TIni::AllProviders),
              QStringList({QStringLiteral("Mine"), QStringLiteral("General")}));
    EXPECT_EQ(Ini.GetSections(1), QStringList({QStringLiteral("General")}));

    // DeleteProvider returns the removed index, and -1 for a provider no longer held.
    EXPECT_EQ(Ini.DeleteProvider(second), 1);
    EXPECT_EQ(Ini.DeleteProvider(second), -1);
    try {
        // The entry still names provider 1, which no longer exists, so the read throws a
        // list-index error.
        Ini.GetString(onSecond);
        ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Listenindex überschreitet das Maximum (1)"));
    }
    EXPECT_FALSE(Ini.isKey(onSecond));
}

} // namespace
} // namespace Ostwerk
