/*
 * Edits a Thunar custom-actions document as text, so everything outside the changed actions keeps
 * its exact formatting. ReadActions parses it once to find the character span of each action,
 * whether its unique-id equals the given id, and where "</actions>" begins. WithThunarAction puts
 * the new action in place of the first matching span and drops the others, or inserts it before
 * "</actions>"; WithoutThunarAction drops every matching span. Both give nullopt for a document
 * ReadActions rejects.
 */
#include "app/thunar_actions.h"

#include <QXmlStreamReader>
#include <vector>

namespace Ostwerk {

namespace {

struct RActionSpan {
    qsizetype Begin = 0; // where the whitespace before the element begins
    qsizetype End = 0;
    bool Ours = false;
};

struct RActionList {
    std::vector<RActionSpan> Actions;
    qsizetype ListEnd = 0; // where "</actions>" begins, with the whitespace before it
};

// Offsets are those of the text fed to the reader: positions in the document itself.
std::optional<RActionList> ReadActions(const QString& document, const QString& id) {
    QXmlStreamReader reader(document);
    RActionList list;
    qsizetype tokenStart = 0;
    // Start of the whitespace run just before the current token, -1 when there is none; it lets a
    // span take in the indentation of its element.
    qsizetype whitespaceStart = -1;
    RActionSpan current;
    bool inAction = false;
    bool rootSeen = false;
    QString uniqueId;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Characters && reader.isWhitespace()) {
            if (whitespaceStart < 0) whitespaceStart = tokenStart;
        } else if (token == QXmlStreamReader::StartElement) {
            if (!rootSeen) {
                if (reader.name() != QLatin1String("actions")) return std::nullopt;
                rootSeen = true;
            } else if (!inAction && reader.name() == QLatin1String("action")) {
                inAction = true;
                current = {whitespaceStart >= 0 ? whitespaceStart : tokenStart, 0, false};
            } else if (inAction && reader.name() == QLatin1String("unique-id")) {
                // readElementText consumes up to the unique-id's end tag, so the offset taken
                // afterwards lies past it.
                uniqueId = reader.readElementText();
                current.Ours = uniqueId == id;
            }
            whitespaceStart = -1;
        } else if (token == QXmlStreamReader::EndElement) {
            if (inAction && reader.name() == QLatin1String("action")) {
                // The offset after the end tag, so the span covers the whole element.
                current.End = reader.characterOffset();
                list.Actions.push_back(current);
                inAction = false;
            } else if (!inAction && reader.name() == QLatin1String("actions")) {
                list.ListEnd = whitespaceStart >= 0 ? whitespaceStart : tokenStart;
            }
            whitespaceStart = -1;
        } else {
            whitespaceStart = -1;
        }
        tokenStart = reader.characterOffset();
    }
    // A root written as "<actions/>" has no end tag to put an action in front of.
    if (reader.hasError() || !rootSeen ||
        !document.mid(list.ListEnd).trimmed().startsWith(QLatin1String("</")))
        return std::nullopt;
    return list;
}

} // namespace

QString EmptyThunarActions() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n");
}

std::optional<QString> WithThunarAction(const QString& document, const QString& id, const QString& action) {
    const std::optional<RActionList> list = ReadActions(document, id);
    if (!list) return std::nullopt;
    QString result;
    qsizetype copied = 0;
    bool placed = false;
    for (const RActionSpan& span : list->Actions) {
        if (!span.Ours) continue;
        result += document.mid(copied, span.Begin - copied);
        // Only the first matching span gets the new action, with a newline in place of its leading
        // whitespace; later matches are dropped.
        if (!placed) result += QLatin1Char('\n') + action;
        placed = true;
        copied = span.End;
    }
    if (!placed) {
        // With no match the action goes right before the whitespace preceding "</actions>", e.g.
        // the empty document becomes "<actions>" + "\n" + action + "\n</actions>".
        result += document.mid(copied, list->ListEnd - copied);
        result += QLatin1Char('\n') + action;
        copied = list->ListEnd;
    }
    result += document.mid(copied);
    return result;
}

std::optional<QString> WithoutThunarAction(const QString& document, const QString& id) {
    const std::optional<RActionList> list = ReadActions(document, id);
    if (!list) return std::nullopt;
    QString result;
    qsizetype copied = 0;
    for (const RActionSpan& span : list->Actions) {
        if (!span.Ours) continue;
        result += document.mid(copied, span.Begin - copied);
        copied = span.End;
    }
    result += document.mid(copied);
    return result;
}

} // namespace Ostwerk
