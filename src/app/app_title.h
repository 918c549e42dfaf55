#pragma once
// The program's title, shown in window captions and message titles.
#include <QString>

namespace Ostwerk {

inline QString AppTitle() {
    return QStringLiteral("Fyndra V.3");
}

} // namespace Ostwerk
