#pragma once
// An INI text held in memory: "[section]" lines open sections, name=value lines hold keys.
//
// Section and key names compare without regard to letter case. Lines that are neither (comments,
// blank lines, text without "=", a "[" without "]", lines before the first section) are kept in
// place and ignored, so a rewrite gives them back unchanged. A repeated section header joins its
// lines to the first section of that name; of repeated keys the first counts.
//
// Blanks around names and values are not part of them. A value that an INI line could not hold
// as it is - one with a line break, with blanks or control characters at either end, or starting
// with the marker \: - is written as \: followed by the value in which "\" becomes \\, CR \r and
// LF \n; reading such a line reverses that. Every other value is written exactly as it is, so
// values like C:\ stay readable and files written by hand or by older versions read unchanged.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace Ostwerk {

class TIniDocument {
public:
    TIniDocument() = default;
    explicit TIniDocument(const QString& text) { SetText(text); }

    // Replaces the content by the parsed text; afterwards the document counts as unmodified.
    void SetText(const QString& text);
    // The whole file text, lines ended by LF.
    QString Text() const;
    // Something was changed since SetText.
    bool Modified() const { return FModified; }

    bool SectionExists(const QString& aSection) const;
    bool ValueExists(const QString& aSection, const QString& aKey) const;
    QString ReadString(const QString& aSection, const QString& aKey, const QString& aDefault) const;
    void ReadSectionValues(const QString& aSection, QStringList& aResult) const;
    void ReadSections(QStringList& aResult) const;
    void EraseSection(const QString& aSection);
    // Removes every line of that key.
    void DeleteKey(const QString& aSection, const QString& aKey);
    // Throws EArgumentError for a name that a line could not hold: a section name with a line
    // break, "]" or blanks at either end; a key name that is empty, has a line break or "=", starts
    // with ";", "#" or "[" or has blanks at either end.
    void WriteString(const QString& aSection, const QString& aKey, const QString& aValue);

    // The value part of a line for a value, and back (see above).
    static QString EncodeLineValue(const QString& value);
    static QString DecodeLineValue(const QString& text);

private:
    enum class TLineKind { lkOther, lkValue };
    struct RLine {
        TLineKind Kind = TLineKind::lkOther;
        QString Raw;   // the line as it is written
        QString Name;  // lkValue only
        QString Value; // lkValue only, decoded
    };
    struct RSection {
        QString Name;
        std::vector<RLine> Lines;
    };

    static QString Fold(const QString& name) { return name.toCaseFolded(); }
    const RSection* FindSection(const QString& aSection) const;
    RSection* FindSection(const QString& aSection);
    static const RLine* FindKey(const RSection& section, const QString& aKey);
    static RLine* FindKey(RSection& section, const QString& aKey);
    RSection& AddSection(const QString& aSection);
    void RebuildIndex();

    std::vector<RLine> FPreamble; // lines before the first section
    std::vector<RSection> FSections;
    QHash<QString, qsizetype> FIndex; // folded section name -> position in FSections
    bool FModified = false;
};

} // namespace Ostwerk
