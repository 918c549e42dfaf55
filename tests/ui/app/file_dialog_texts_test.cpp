/*
 * Table-driven tests of the pure text helpers behind the file and folder dialogs. They cover file
 * type lists and filters built from an extension list, dialog titles, labels and buttons, encoding
 * items, the overwrite question, start locations and the clean-up of names the dialog delivers.
 * The PrintTo overloads let gtest show RFileType, REncodingItem and RStartLocation readably when a
 * comparison fails. Only the start location tests touch the disk, in a QTemporaryDir, because
 * their results depend on which paths exist.
 */
#include "support/qt_printers.h"
#include "ui/app/file_dialog_texts.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace Ostwerk {

// These overloads sit in Ostwerk, outside the anonymous namespace, so gtest finds them by
// argument-dependent lookup beside the types they print.
void PrintTo(const RFileType& type, std::ostream* os) {
    *os << type.Name.toStdString() << '|' << type.Mask.toStdString();
}
void PrintTo(const REncodingItem& item, std::ostream* os) {
    *os << item.Id << ' ' << item.Text.toStdString();
}
void PrintTo(const RStartLocation& start, std::ostream* os) {
    *os << start.Folder.toStdString() << " + " << start.Name.toStdString();
}

namespace {

// Every expected list ends with this entry, even the one built from an empty extension list.
const RFileType AllFiles{QStringLiteral("Alle Dateien"), QStringLiteral("*.*")};

TEST(FileDialogTexts, FileTypesFromTheExtensionListWithAllFilesLast) {
    struct Case {
        QString List;
        QList<RFileType> Types;
        QString DefaultExtension;
    };
    // A bare extension becomes an upper-case name with a "*.ext" mask, and a leading "*." or mixed
    // case is normalized, e.g. "*.Json" gives "JSON-Dateien" and "*.json". "Name|masks" keeps its
    // own name and masks, and empty items between commas are skipped. The default extension comes
    // from the first mask, e.g. "log" from "*.log;*.txt", and is empty when that mask has no
    // extension, as with "*".
    const std::vector<Case> cases{
        {QStringLiteral("txt,csv"),
         {{QStringLiteral("TXT-Dateien"), QStringLiteral("*.txt")},
          {QStringLiteral("CSV-Dateien"), QStringLiteral("*.csv")},
          AllFiles},
         QStringLiteral("txt")},
        {QStringLiteral("*.Json"),
         {{QStringLiteral("JSON-Dateien"), QStringLiteral("*.json")}, AllFiles},
         QStringLiteral("json")},
        {QStringLiteral("Protokoll|*.log;*.txt,rtf"),
         {{QStringLiteral("Protokoll"), QStringLiteral("*.log;*.txt")},
          {QStringLiteral("RTF-Dateien"), QStringLiteral("*.rtf")},
          AllFiles},
         QStringLiteral("log")},
        {QStringLiteral("html,,xml"),
         {{QStringLiteral("HTML-Dateien"), QStringLiteral("*.html")},
          {QStringLiteral("XML-Dateien"), QStringLiteral("*.xml")},
          AllFiles},
         QStringLiteral("html")},
        {QString(), {AllFiles}, QString()},
        {QStringLiteral("Alles|*"), {{QStringLiteral("Alles"), QStringLiteral("*")}, AllFiles}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.List.toStdString());
        const QList<RFileType> types = FileTypeList(c.List);
        EXPECT_EQ(types, c.Types);
        EXPECT_EQ(DefaultExtension(types), c.DefaultExtension);
    }
}

// Semicolons inside a mask become blanks in the filter, e.g. "*.log;*.txt" gives "(*.log *.txt)",
// which is the form of Qt's file dialog name filters.
TEST(FileDialogTexts, FiltersSeparatePatternsByBlanks) {
    EXPECT_EQ(FileTypeFilters(FileTypeList(QStringLiteral("Protokoll|*.log;*.txt,csv"))),
              (QStringList{QStringLiteral("Protokoll (*.log *.txt)"), QStringLiteral("CSV-Dateien (*.csv)"),
                           QStringLiteral("Alle Dateien (*.*)")}));
}

TEST(FileDialogTexts, TitlesAndButtonsOfTheFileDialog) {
    struct Case {
        TFileDialogKind Kind;
        QString Prefix;
        QString Title;
        QString OkButton;
    };
    // A non-empty prefix goes in front of the title, joined by a hyphen. fdOpen and fdOpenMany
    // share one button text and differ only in the plural of the title.
    const std::vector<Case> cases{
        {TFileDialogKind::fdOpen, QString(), QStringLiteral("Datei auswählen"), QStringLiteral("&Auswählen")},
        {TFileDialogKind::fdOpenMany, QString(), QStringLiteral("Datei(en) auswählen"),
         QStringLiteral("&Auswählen")},
        {TFileDialogKind::fdSave, QString(), QStringLiteral("Datei speichern"), QStringLiteral("&Speichern")},
        {TFileDialogKind::fdSave, QStringLiteral("Protokoll"), QStringLiteral("Protokoll-Datei speichern"),
         QStringLiteral("&Speichern")},
        {TFileDialogKind::fdOpenMany, QStringLiteral("Import"), QStringLiteral("Import-Datei(en) auswählen"),
         QStringLiteral("&Auswählen")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title.toStdString());
        const RDialogTexts texts = SelectFileTexts(c.Kind, c.Prefix);
        EXPECT_EQ(texts.Title, c.Title);
        EXPECT_EQ(texts.OkButton, c.OkButton);
    }
}

TEST(FileDialogTexts, TitlesLabelAndButtonOfTheFolderDialog) {
    struct Case {
        bool Multiple;
        QString Prefix;
        QString Verb;
        RDialogTexts Texts;
    };
    // Multiple chooses the plural for the title and the label. The verb ends the title and,
    // capitalised with an accelerator, becomes the button, e.g. "hinzufügen" gives "&Hinzufügen".
    // Without a prefix or verb the title and button use the selecting wording.
    const std::vector<Case> cases{
        {false,
         QString(),
         QString(),
         {QStringLiteral("Verzeichnis auswählen"), QStringLiteral("Verzeichnis"),
          QStringLiteral("&Auswählen")}},
        {true,
         QStringLiteral("Durchsuchen"),
         QStringLiteral("hinzufügen"),
         {QStringLiteral("Durchsuchen-Verzeichnisse hinzufügen"), QStringLiteral("Verzeichnisse"),
          QStringLiteral("&Hinzufügen")}},
        {true,
         QStringLiteral("Durchsuchen"),
         QStringLiteral("auswählen"),
         {QStringLiteral("Durchsuchen-Verzeichnisse auswählen"), QStringLiteral("Verzeichnisse"),
          QStringLiteral("&Auswählen")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Texts.Title.toStdString());
        const RDialogTexts texts = SelectFolderTexts(c.Multiple, c.Prefix, c.Verb);
        EXPECT_EQ(texts.Title, c.Texts.Title);
        EXPECT_EQ(texts.NameLabel, c.Texts.NameLabel);
        EXPECT_EQ(texts.OkButton, c.Texts.OkButton);
    }
}

TEST(FileDialogTexts, EncodingItemsInOrderWithTheDefaultMarked) {
    using E = TEncodingType;
    struct Case {
        TEncodingTypes Types;
        E Default;
        QList<REncodingItem> Items;
    };
    // An item's Id does not depend on which other types are present, e.g. etANSI is 2 in both the
    // first and the second case. Only the default is marked with " *", a default outside the set
    // marks nothing, and an empty set gives no items.
    const std::vector<Case> cases{
        {{E::etNone, E::etASCII, E::etANSI, E::etUTF8, E::etUTF8NoBOM, E::etUnicode, E::etUnicodeBE},
         E::etUTF8,
         {{0, QStringLiteral("Default")},
          {1, QStringLiteral("US-ASCII")},
          {2, QStringLiteral("ANSI (utf-8)")},
          {3, QStringLiteral("UTF-8 (mit BOM) *")},
          {4, QStringLiteral("UTF-8 (ohne BOM)")},
          {5, QStringLiteral("UNICODE (Little Endian)")},
          {6, QStringLiteral("UNICODE (Big Endian)")}}},
        {{E::etUnicode, E::etANSI},
         E::etANSI,
         {{2, QStringLiteral("ANSI (utf-8) *")}, {5, QStringLiteral("UNICODE (Little Endian)")}}},
        {{E::etUTF8}, E::etUnicode, {{3, QStringLiteral("UTF-8 (mit BOM)")}}},
        {{}, E::etUTF8, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodingItems(c.Types, c.Default), c.Items);
}

TEST(FileDialogTexts, OverwriteQuestionNamesTheFileWithoutItsFolder) {
    // Only the file name appears, in double quotes, and the two sentences are separated by CR LF.
    EXPECT_EQ(OverwriteQuestion(QStringLiteral("/home/anna/Bericht 1.csv")),
              QStringLiteral("\"Bericht 1.csv\" ist bereits vorhanden.\r\nMöchten Sie die Datei ersetzen?"));
    EXPECT_EQ(OverwriteCaption(), QStringLiteral("Speichern bestätigen"));
}

TEST(FileDialogTexts, StartFolderAndNameOfTheFileDialog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Export")));
    const QString folder = dir.filePath(QStringLiteral("Export"));
    QFile file(folder + QStringLiteral("/Liste.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString desktop = QStringLiteral("/Schreibtisch");
    struct Case {
        QString FileName;
        RStartLocation Start;
    };
    // An existing file starts in its folder with its own name. An existing folder, with or without
    // a trailing slash, starts in that folder with the folder's name as the name. A missing file
    // in an existing folder, a bare name and an empty name all fall back to the desktop and keep
    // only the name.
    const std::vector<Case> cases{
        {file.fileName(), {folder, QStringLiteral("Liste.csv")}},
        {folder, {folder, QStringLiteral("Export")}},
        {folder + QStringLiteral("/"), {folder, QStringLiteral("Export")}},
        {folder + QStringLiteral("/neu.csv"), {desktop, QStringLiteral("neu.csv")}},
        {QStringLiteral("neu.csv"), {desktop, QStringLiteral("neu.csv")}},
        {QString(), {desktop, QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FileName.toStdString());
        EXPECT_EQ(StartLocation(c.FileName, desktop), c.Start);
    }
}

TEST(FileDialogTexts, FolderDialogStartsAtTheFirstExistingFolderOfTheList) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
    const QString fallback = QStringLiteral("/Schreibtisch");
    struct Case {
        QString Folders;
        QString Start;
    };
    // Semicolons and commas both separate the list. The first existing folder wins even when later
    // ones exist, a missing one is skipped, and when none exists the fallback is used.
    const std::vector<Case> cases{
        {a, a},
        {a + QLatin1Char(';') + b, a},
        {dir.filePath(QStringLiteral("fehlt")) + QLatin1Char(',') + b, b},
        {dir.filePath(QStringLiteral("fehlt")), fallback},
        {QString(), fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderStart(c.Folders, fallback), c.Start);
}

TEST(FileDialogTexts, DeliveredNamesAreDequotedOrJoined) {
    struct Case {
        QString Name;
        QString Dequoted;
    };
    // Blanks around the name are trimmed, also inside the quotes, and each kind of quote is
    // removed at most once as an enclosing pair. So single quotes inside double ones stay, and an
    // unmatched quote or a lone quote character is left as it is.
    const std::vector<Case> cases{
        {QStringLiteral("  /a/b.txt "), QStringLiteral("/a/b.txt")},
        {QStringLiteral(" '/a b/c.txt' "), QStringLiteral("/a b/c.txt")},
        {QStringLiteral("\" /a/c.txt \""), QStringLiteral("/a/c.txt")},
        {QStringLiteral("'\"/a/d.txt\"'"), QStringLiteral("/a/d.txt")},
        {QStringLiteral("\"'/a/e.txt'\""), QStringLiteral("'/a/e.txt'")}, // single quotes go first
        {QStringLiteral("'/a/f.txt"), QStringLiteral("'/a/f.txt")},
        {QStringLiteral("\""), QStringLiteral("\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_EQ(DequotedName(c.Name), c.Dequoted);
        // A single name goes through the same clean-up in SelectedFilesText.
        EXPECT_EQ(SelectedFilesText({c.Name}), c.Dequoted);
    }
    // With several names, a name that contains a blank is put in double quotes and all are joined
    // by commas without blanks; an empty list gives an empty string.
    EXPECT_EQ(SelectedFilesText({QStringLiteral("/a/b c.txt"), QStringLiteral("/a/d.txt")}),
              QStringLiteral("\"/a/b c.txt\",/a/d.txt"));
    EXPECT_EQ(SelectedFilesText({}), QString());
    // Folder names are cleaned up and joined by commas but never quoted, even when one contains a
    // blank.
    EXPECT_EQ(SelectedFoldersText({QStringLiteral("/x y"), QStringLiteral("'/z'")}),
              QStringLiteral("/x y,/z"));
}

} // namespace
} // namespace Ostwerk
