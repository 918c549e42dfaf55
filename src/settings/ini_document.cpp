/*
 * Parses INI text into a preamble of lines plus a list of sections, each a vector of lines that
 * keep their raw text. A hash maps each case-folded section name to its vector position. Reads go
 * through FindSection and then a linear FindKey, where the first value line of a name wins. Writes
 * change the raw text only of the lines they touch and set FModified, so Text() gives back every
 * untouched line as read; only section headers are rebuilt from stored names. Removing a section
 * shifts positions, so the index is rebuilt then.
 */
#include "settings/ini_document.h"

#include "base/errors.h"

#include <QSet>
#include <algorithm>

namespace Ostwerk {

namespace {

const QString EscapeMarker = QStringLiteral("\\:");
constexpr QChar Backslash = QLatin1Char('\\');
constexpr QChar Cr = QLatin1Char('\r');
constexpr QChar Lf = QLatin1Char('\n');

bool IsBlank(QChar c) {
    // Every code up to 32 counts, so tabs and other control characters are trimmed like spaces.
    return c.unicode() <= 32;
}

qsizetype SkipBlanks(const QString& text, qsizetype from) {
    while (from < text.size() && IsBlank(text[from]))
        ++from;
    return from;
}

QString TrimBlanks(const QString& text) {
    qsizetype begin = SkipBlanks(text, 0), end = text.size();
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool HasBlankEnds(const QString& text) {
    return !text.isEmpty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

bool HasLineBreak(const QString& text) {
    return text.contains(Cr) || text.contains(Lf);
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    // CR, LF and the pair CRLF each end one line: "a" CR LF "b" LF LF "c" splits into "a", "b", ""
    // and "c", and a final break adds no empty line.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != Cr && text[i] != Lf) continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == Cr && i + 1 < text.size() && text[i + 1] == Lf) ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

void CheckSectionName(const QString& name) {
    // Rejects names a single header line could not give back; an empty section name passes.
    if (HasLineBreak(name) || name.contains(QLatin1Char(']')) || HasBlankEnds(name))
        throw EArgumentError(QStringLiteral("Ungültiger Name eines INI-Abschnitts: \"%1\"").arg(name));
}

void CheckKeyName(const QString& name) {
    // These are the names SetText would not read back as a key, since there a leading ";", "#" or
    // "[" marks a comment.
    if (name.isEmpty() || HasLineBreak(name) || name.contains(QLatin1Char('=')) || HasBlankEnds(name) ||
        name.front() == QLatin1Char(';') || name.front() == QLatin1Char('#') ||
        name.front() == QLatin1Char('['))
        throw EArgumentError(QStringLiteral("Ungültiger Name eines INI-Schlüssels: \"%1\"").arg(name));
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString TIniDocument::EncodeLineValue(const QString& value) {
    if (!HasLineBreak(value) && !HasBlankEnds(value) && !value.startsWith(EscapeMarker)) return value;
    QString text = EscapeMarker;
    text.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (c == Backslash)
            text += QStringLiteral("\\\\");
        else if (c == Cr)
            text += QStringLiteral("\\r");
        else if (c == Lf)
            text += QStringLiteral("\\n");
        else
            text += c;
    }
    return text;
}

QString TIniDocument::DecodeLineValue(const QString& text) {
    const qsizetype start = SkipBlanks(text, 0);
    // Leading blanks are skipped before looking for the marker, so a hand-written "key = \:..."
    // still decodes; a plain value is trimmed at both ends.
    if (text.mid(start, EscapeMarker.size()) != EscapeMarker) return TrimBlanks(text);
    // Blanks at the end belong to an escaped value: a plain value that had them is never written.
    QString value;
    value.reserve(text.size());
    for (qsizetype i = start + EscapeMarker.size(); i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        // Only \\, \r and \n are sequences; a lone backslash at the end has no next character and
        // is kept.
        if (c == Backslash && (next == Backslash || next == QLatin1Char('r') || next == QLatin1Char('n'))) {
            value += next == Backslash ? Backslash : next == QLatin1Char('r') ? Cr : Lf;
            ++i;
        } else {
            value += c; // other sequences only come from hand editing: kept as typed
        }
    }
    return value;
}

void TIniDocument::SetText(const QString& text) {
    FPreamble.clear();
    FSections.clear();
    FIndex.clear();
    FModified = false;
    // Lines go to the preamble until the first header, and a preamble line stays lkOther even with
    // "=".
    std::vector<RLine>* target = &FPreamble;
    for (const QString& raw : SplitLines(text)) {
        const QString trimmed = TrimBlanks(raw);
        // The header test comes before the "=" test, so "[a=b]" opens a section named "a=b".
        if (trimmed.size() >= 2 && trimmed.front() == QLatin1Char('[') &&
            trimmed.back() == QLatin1Char(']')) {
            const QString name = TrimBlanks(trimmed.mid(1, trimmed.size() - 2));
            RSection* section = FindSection(name);
            // A repeated header reuses the first section, so its lines are appended there and
            // Text() writes them under the first header.
            target = &(section ? *section : AddSection(name)).Lines;
            continue;
        }
        RLine line{TLineKind::lkOther, raw, {}, {}};
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        if (target != &FPreamble && eq >= 0) {
            const QString name = TrimBlanks(raw.left(eq));
            // A line whose name is empty or starts with ";", "#" or "[" stays lkOther, the same
            // names CheckKeyName refuses to write.
            const bool comment = name.isEmpty() || name.front() == QLatin1Char(';') ||
                                 name.front() == QLatin1Char('#') || name.front() == QLatin1Char('[');
            if (!comment) {
                line.Kind = TLineKind::lkValue;
                line.Name = name;
                line.Value = DecodeLineValue(raw.mid(eq + 1));
            }
        }
        target->push_back(std::move(line));
    }
}

QString TIniDocument::Text() const {
    QString text;
    const auto append = [&text](const QString& line) {
        text += line;
        text += Lf;
    };
    for (const RLine& line : FPreamble)
        append(line.Raw);
    for (const RSection& section : FSections) {
        // Headers are rebuilt from the trimmed name, so "[ Foo ]" is written back as "[Foo]" and a
        // repeated header disappears.
        append(QLatin1Char('[') + section.Name + QLatin1Char(']'));
        for (const RLine& line : section.Lines)
            append(line.Raw);
    }
    return text;
}

const TIniDocument::RSection* TIniDocument::FindSection(const QString& aSection) const {
    const auto it = FIndex.constFind(Fold(aSection));
    // The index holds positions, not pointers, so it survives FSections growing but not an element
    // being erased.
    return it == FIndex.constEnd() ? nullptr : &FSections[size_t(*it)];
}

TIniDocument::RSection* TIniDocument::FindSection(const QString& aSection) {
    // The const_cast only removes the const that std::as_const added to this non-const object.
    return const_cast<RSection*>(std::as_const(*this).FindSection(aSection));
}

const TIniDocument::RLine* TIniDocument::FindKey(const RSection& section, const QString& aKey) {
    for (const RLine& line : section.Lines)
        if (line.Kind == TLineKind::lkValue && SameName(line.Name, aKey)) return &line;
    return nullptr;
}

TIniDocument::RLine* TIniDocument::FindKey(RSection& section, const QString& aKey) {
    return const_cast<RLine*>(FindKey(std::as_const(section), aKey));
}

TIniDocument::RSection& TIniDocument::AddSection(const QString& aSection) {
    // The position is taken before push_back, so it is the index the new section receives.
    FIndex.insert(Fold(aSection), qsizetype(FSections.size()));
    FSections.push_back({aSection, {}});
    return FSections.back();
}

void TIniDocument::RebuildIndex() {
    FIndex.clear();
    for (size_t i = 0; i < FSections.size(); ++i)
        FIndex.insert(Fold(FSections[i].Name), qsizetype(i));
}

bool TIniDocument::SectionExists(const QString& aSection) const {
    return FindSection(aSection) != nullptr;
}

bool TIniDocument::ValueExists(const QString& aSection, const QString& aKey) const {
    const RSection* section = FindSection(aSection);
    return section && FindKey(*section, aKey);
}

QString TIniDocument::ReadString(const QString& aSection, const QString& aKey,
                                 const QString& aDefault) const {
    const RSection* section = FindSection(aSection);
    const RLine* line = section ? FindKey(*section, aKey) : nullptr;
    return line ? line->Value : aDefault;
}

void TIniDocument::ReadSectionValues(const QString& aSection, QStringList& aResult) const {
    const RSection* section = FindSection(aSection);
    if (!section) return;
    QSet<QString> seen;
    for (const RLine& line : section->Lines) {
        if (line.Kind != TLineKind::lkValue) continue;
        const QString folded = Fold(line.Name);
        if (seen.contains(folded)) continue; // shadowed by the first line of that name
        seen.insert(folded);
        aResult.append(line.Name + QLatin1Char('=') + line.Value);
    }
}

void TIniDocument::ReadSections(QStringList& aResult) const {
    for (const RSection& section : FSections)
        aResult.append(section.Name);
}

void TIniDocument::EraseSection(const QString& aSection) {
    const auto it = FIndex.constFind(Fold(aSection));
    if (it == FIndex.constEnd()) return;
    // Erasing shifts every later section down by one, so the whole index is rebuilt rather than
    // one entry removed.
    FSections.erase(FSections.begin() + *it);
    RebuildIndex();
    FModified = true;
}

void TIniDocument::DeleteKey(const QString& aSection, const QString& aKey) {
    RSection* section = FindSection(aSection);
    if (!section) return;
    // std::erase_if returns how many lines went, so FModified is set only when at least one was
    // removed.
    const auto removed = std::erase_if(section->Lines, [&aKey](const RLine& line) {
        return line.Kind == TLineKind::lkValue && SameName(line.Name, aKey);
    });
    if (removed > 0) FModified = true;
}

void TIniDocument::WriteString(const QString& aSection, const QString& aKey, const QString& aValue) {
    CheckSectionName(aSection);
    CheckKeyName(aKey);
    RSection* section = FindSection(aSection);
    if (!section) {
        section = &AddSection(aSection);
        section->Lines.push_back({}); // the empty line that ends a section
    }
    if (RLine* line = FindKey(*section, aKey)) {
        // Writing the value already there leaves the raw line and FModified untouched.
        if (line->Value == aValue) return;
        line->Value = aValue;
        // Only the first line of that key is rewritten, later duplicates stay shadowed in the
        // text, and the stored Name keeps the key's written case.
        line->Raw = line->Name + QLatin1Char('=') + EncodeLineValue(aValue);
        FModified = true;
        return;
    }
    // After the section's last line that is not blank, so that the empty line ending it stays last.
    auto pos = section->Lines.end();
    // Lines "a=1", "", "" take the new key at position 1, giving "a=1", "k=v", "", ""; a new
    // section's single "" takes it at position 0.
    while (pos != section->Lines.begin() && TrimBlanks((pos - 1)->Raw).isEmpty())
        --pos;
    section->Lines.insert(
        pos, {TLineKind::lkValue, aKey + QLatin1Char('=') + EncodeLineValue(aValue), aKey, aValue});
    FModified = true;
}

} // namespace Ostwerk
