/*
 * Makes German the default locale only when the system locale's language is C.
 */
#include "app/app_locale.h"

#include <QLocale>

namespace Ostwerk {

void InitLocale() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

} // namespace Ostwerk
