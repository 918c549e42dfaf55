#pragma once
// How an exported value is to be rendered; every value travels as text.
#include <QtGlobal>

namespace Ostwerk {

enum class TExportValueType : quint8 {
    vtString,   // plain text
    vtText,     // text that may span lines
    vtTextData, // text written as character data in XML
    vtDate,     // ISO 8601 date
    vtDateTime, // ISO 8601 date and time
    vtInt64,    // signed decimal
    vtUInt64,   // unsigned decimal
    vtExtended, // floating-point number
    vtBoolean,  // "True" or "False"
    vtArray,    // texts joined by ","
};

} // namespace Ostwerk
