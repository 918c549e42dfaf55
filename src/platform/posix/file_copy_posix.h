#pragma once
// Copies between open files for the safe file writer: content and extended attributes.
#include <sys/types.h>

namespace Ostwerk::Posix {

// Copies everything from the start of from over the start of to; 0 or the system error code.
// The destination keeps any bytes beyond the copied length.
int CopyContent(int from, int to);

// Gives to the extended attributes of from (ACLs included) and removes those from lacks;
// 0 or the system error code.
int CopyExtendedAttributes(int from, int to);

} // namespace Ostwerk::Posix
