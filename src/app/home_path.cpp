#include "app/home_path.h"

#include <QDir>
#include <QRegularExpression>

namespace Ostwerk {

QString ExpandHomeInPathList(const QString& text, const QString& home) {
    // A "~" at the start of an item, after blanks and an opening quote, followed by "/" or the
    // item's end.
    static const QRegularExpression tilde(QStringLiteral(R"((^|[;,])(\s*"?)~(?=/|"|[;,]|\s*$|\s*[;,]))"));
    QString expanded = text;
    QString replacement = home;
    replacement.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    expanded.replace(tilde, QStringLiteral("\\1\\2") + replacement);
    return expanded;
}

QString ExpandHomeInPathList(const QString& text) {
    return ExpandHomeInPathList(text, QDir::homePath());
}

} // namespace Ostwerk
