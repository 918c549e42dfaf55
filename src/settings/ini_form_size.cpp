/*
 * Stores a window's left, top, client width, client height and state as one comma-separated text,
 * in a user section named after the screen size. Loading looks first under the desktop size and
 * the form's name. When that key is missing, it falls back to the monitor size and the class name,
 * and deletes that older key once read. Each load or save runs in one batch of the entry's
 * provider, so the storage is opened once for all its steps.
 */
#include "settings/ini.h"
#include "settings/ini_values.h"

#include <limits>

namespace Ostwerk {

namespace {

// The lowest qint32 marks an item that is no number, such as the "-" written for an unsaved
// position. Its text is passed as the default, so ItemValue yields NoValue whenever parsing fails.
constexpr qint32 NoValue = std::numeric_limits<qint32>::min();
const QString NoValueText = QString::number(NoValue);
const QString Minimized = QStringLiteral("Minimized");
const QString Maximized = QStringLiteral("Maximized");
const QString Normal = QStringLiteral("Normal");

// A 1920x1080 screen gives the section "Forms 1920x1080". The key is the form or class name, with
// no default, no encryption and no write-any flag.
RIniDef FormEntry(const QSize& screen, const QString& key, quint8 aProviderId) {
    return RIniDef::Create({TSectionType::idUser},
                           QStringLiteral("Forms %1x%2").arg(screen.width()).arg(screen.height()), key, {},
                           false, false, QStringLiteral("Fenster-Einstellungen"), aProviderId);
}

// Items separated by ","; blanks around an item do not count; double quotes enclose an item that
// may hold commas, "" inside standing for one quote.
QStringList SplitCommaText(const QString& text) {
    QStringList items;
    if (text.trimmed().isEmpty()) return items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        // Blanks and control characters before an item are skipped, so a quoted item may follow
        // spaces after a comma.
        while (i < n && text[i].unicode() <= 32)
            ++i;
        QString item;
        if (i < n && text[i] == QLatin1Char('"')) {
            for (++i; i < n; ++i) {
                if (text[i] != QLatin1Char('"')) {
                    item += text[i];
                } else if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    item += text[++i];
                } else {
                    ++i;
                    break;
                }
            }
            // Any text after the closing quote up to the next comma is dropped: ` "a,b" x ,c`
            // gives "a,b" and "c".
            while (i < n && text[i] != QLatin1Char(','))
                ++i;
        } else {
            while (i < n && text[i] != QLatin1Char(','))
                item += text[i++];
            item = item.trimmed();
        }
        items.append(item);
        // A trailing comma still adds an empty item: "1,2," gives three items.
        if (i >= n) break;
        ++i; // the comma
    }
    return items;
}

qint32 ItemValue(const QString& item) {
    return IniTextToInt32(item, NoValueText);
}

// Moves the bounds up and left so that they end inside the work area.
void KeepInside(QRect& bounds, const QRect& workArea) {
    if (!workArea.isValid()) return;
    const int bottom = workArea.y() + workArea.height();
    // With a work area of top 0 and height 1000, bounds at top 900 with height 300 move to top
    // 700; the horizontal check works the same way.
    if (bounds.y() + bounds.height() > bottom) bounds.moveTop(bottom - bounds.height());
    const int right = workArea.x() + workArea.width();
    if (bounds.x() + bounds.width() > right) bounds.moveLeft(right - bounds.width());
}

} // namespace

bool TIni::LoadFormSizeFromIni(RFormGeometry& aForm, const RScreenAreas& aScreens, quint8 aProviderId) {
    RIniDef entry = FormEntry(aScreens.Desktop.size(), aForm.Name, aProviderId);
    bool applied = false;
    InBatch(ProviderOf(entry), [&] {
        AddEntry(entry);
        const bool older = !isKey(entry);
        if (older) {
            entry = FormEntry(aScreens.Monitor.size(), aForm.ClassName, aProviderId);
            AddEntry(entry);
        }
        const QStringList items = SplitCommaText(GetAsString(EntryName(entry)));
        // Any count other than five leaves aForm untouched, yet an older key is still deleted
        // below.
        if (items.size() == 5) {
            // The border size comes from the current bounds, so the stored client size plus the
            // same frame gives the new outer size. Bounds 820x640 with client 800x600 give a frame
            // of 20x40; a stored 1000x700 then makes the bounds 1020x740.
            const QSize frame = aForm.Bounds.size() - aForm.ClientSize;
            if (const qint32 left = ItemValue(items[0]); left != NoValue) aForm.Bounds.moveLeft(left);
            if (const qint32 top = ItemValue(items[1]); top != NoValue) aForm.Bounds.moveTop(top);
            if (const qint32 width = ItemValue(items[2]); width != NoValue) aForm.ClientSize.setWidth(width);
            if (const qint32 height = ItemValue(items[3]); height != NoValue)
                aForm.ClientSize.setHeight(height);
            aForm.Bounds.setSize(aForm.ClientSize + frame);
            KeepInside(aForm.Bounds, aScreens.WorkArea);
            // Any text other than exactly "Minimized" or "Maximized", the empty text included,
            // reads as normal.
            aForm.State = items[4] == Minimized   ? TWindowState::wsMinimized
                          : items[4] == Maximized ? TWindowState::wsMaximized
                                                  : TWindowState::wsNormal;
            applied = true;
        }
        // Once read, the geometry moves to the current layout with the next save.
        if (older) DeleteKey(entry);
    });
    return applied;
}

// Without position, left and top are written as "-", e.g. "-,-,800,600,Normal". On loading these
// give NoValue, so the form keeps its current position.
void TIni::SaveFormSizeToIni(const RFormGeometry& aForm, bool withPosition, const QRect& aDesktop,
                             quint8 aProviderId) {
    const QString dash = QStringLiteral("-");
    const QStringList items{
        withPosition ? QString::number(aForm.Bounds.x()) : dash,
        withPosition ? QString::number(aForm.Bounds.y()) : dash,
        QString::number(aForm.ClientSize.width()),
        QString::number(aForm.ClientSize.height()),
        aForm.State == TWindowState::wsMinimized   ? Minimized
        : aForm.State == TWindowState::wsMaximized ? Maximized
                                                   : Normal,
    };
    const RIniDef entry = FormEntry(aDesktop.size(), aForm.Name, aProviderId);
    InBatch(ProviderOf(entry), [&] {
        AddEntry(entry);
        SetAsString(EntryName(entry), items.join(QLatin1Char(',')));
    });
}

} // namespace Ostwerk
