#pragma once
// Independent readers of what the exports write: RFC 4180 CSV, JSON through RapidJSON's SAX reader
// (members kept in order, repeated names too), XML through QXmlStreamReader, the HTML table and
// RTF stripped to its text.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace Ostwerk::Test {

// Records separated by CR LF; a quoted field may hold separators, line breaks and doubled quotes.
// False when the text is not valid RFC 4180 (a stray quote inside a quoted field, an open quote).
bool ReadCsv(const QString& aText, QChar aSeparator, std::vector<QStringList>& aRecords);

struct RJson {
    enum TKind { Null, Bool, Int, Double, String, Array, Object } Kind = Null;
    bool BoolValue = false;
    qint64 IntValue = 0;
    double DoubleValue = 0;
    QString Text;
    std::vector<std::pair<QString, RJson>> Members; // objects, in order
    std::vector<RJson> Items;                       // arrays
    // Every member of that name; the first, or a Null node.
    std::vector<const RJson*> All(const QString& aName) const;
    const RJson& operator[](const QString& aName) const;
    QStringList Names() const;
    QStringList Strings() const; // an array's strings
};
// False when RapidJSON rejects the text.
bool ReadJson(const QByteArray& aUtf8, RJson& aRoot);

struct RXml {
    QString Name; // decoded back from the escapes
    QString Text;
    std::vector<RXml> Children;
    const RXml* Child(const QString& aName) const;
    QStringList ChildNames() const;
};
// False with the reader's message when the document is not well-formed.
bool ReadXml(const QByteArray& aBytes, RXml& aRoot, QString& aError);

// The rows of the HTML table, header row first, cell texts with the references resolved.
std::vector<QStringList> ReadHtmlTable(const QString& aHtml);
// The text of an RTF document: cells end with a tab, rows with a line break.
QString RtfToText(const QString& aRtf);

} // namespace Ostwerk::Test
