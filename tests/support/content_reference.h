#pragma once
// A deliberately plain model of the content scan and replacement: the whole file decoded at
// once, split into lines, every line searched with FindText and changed one occurrence at a time.
// The fast scan must agree with it on every file. Needs no test framework, so fuzz targets can
// use it too.
#include "engine/content_search.h"

#include <QByteArray>
#include <QString>

namespace Ostwerk::Test {

struct RReferenceScan {
    TContentResult Result = TContentResult::MissingInclude;
    const TTextEncoding* Encoding = nullptr;
    int Found = 0;
    QString FoundRows;
    QString FoundRowsTexts;
    QByteArray Written; // the file's bytes after the scan
};

RReferenceScan ReferenceScan(const QByteArray& bytes, const RSearchOptions& options);

// Writes bytes to path, runs the real scan on it and compares everything with the reference.
// Returns the first difference in words; empty when both agree.
QString CompareScanWithReference(const QString& path, const QByteArray& bytes, const RSearchOptions& options);

// Bytes and text shown readably in a difference report.
QString Describe(const QByteArray& bytes);
QString Describe(const QString& text);

} // namespace Ostwerk::Test
