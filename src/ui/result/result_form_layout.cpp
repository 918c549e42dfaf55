// The controls of the result window: the criteria summary, the cancel bar, the result tree with its
// search box, and the popup menu.
#include "ui/result/result_form.h"

#include "app/app_title.h"
#include "settings/settings_defs.h"
#include "ui/app/file_manager_name.h"
#include "ui/app/message_dialog.h"
#include "ui/components/elide_label.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/result/result_view.h"
#include "ui/result/wait_banner.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace Ostwerk {

namespace {

// Design width of every caption column; FitSummaryRows never goes below it and only widens it when
// the current font needs more room.
constexpr int CaptionWidth = 90;
// Fixed width of each count label at the right of a summary row, so the counts of all rows line
// up.
constexpr int CountWidth = 100;
// Only a minimum width for lbFilesFiltered: unlike the count labels it is not fixed, so it grows
// with its text.
constexpr int FilesFilteredWidth = 72;

// One summary row: the object names of its panel, value label and optional count label, the
// caption text, and the tooltips of the count and the whole panel. CreateSummary also derives the
// caption's object name from Panel plus "Caption", and FitSummaryRows looks captions up by that
// name.
struct RSummaryRowDef {
    const char* Panel;
    const char* Caption;
    const char* Value;
    const char* Count; // null: the row has no count label
    const char* CountHint;
    const char* PanelHint;
};

// In the order of TSummaryRow.
const RSummaryRowDef SummaryRowDefs[] = {
    {"pnDirectories", "Durchsuchen", "lbDirectories", "lbDirectoriesFound", "Gesamtzahl der Verzeichnisse",
     "durchsuchte Verzeichnisse"},
    {"pnPathExcludeMasks", "Maske ausschl.", "lbPathExcludeMasks", "lbDirectoriesExclude",
     "ausgeschlossene Verzeichnisse", "ausschließende Verzeichnismaske(n)"},
    {"pnPathIncludeMasks", "Maske einschl.", "lbPathIncludeMasks", "lbDirectoriesInclude",
     "ausgeschlossene Verzeichnisse", "einschließende Verzeichnismaske(n)"},
    {"pnWithSubDirs", "Verzeichnisse", "lbDirectoriesAllowed", "lbErrorDirectories",
     "fehlerhafte Verzeichnisse (z.B. Zugriff verweigert)", "akzeptierte Verzeichnisse"},
    {"pnDirectoriesFound", "Dateien", "lbFilesFound", nullptr, nullptr,
     "Gesamtzahl der Dateien in den akzeptierten Verzeichnissen"},
    {"pnFileExcludeMask", "Maske ausschl.", "lbFileExcludeMask", "lbFileExcludeMasks",
     "ausgeschlossene Dateien", "ausschließende Dateimaske(n)"},
    {"pnFileIncludeMask", "Maske einschl.", "lbFileIncludeMask", "lbFileIncludeMasks",
     "ausgeschlossene Dateien", "einschließende Dateimaske(n)"},
    {"pnAttributesExclude", "Attrib. ausschl.", "lbAttributesExclude", "lbFilesAttributesExclude",
     "ausgeschlossene Dateien", "einschließende Datei-Attribute"},
    {"pnAttributesInclude", "Attrib. einschl.", "lbAttributesInclude", "lbFilesAttributesInclude",
     "ausgeschlossene Dateien", "einschließende Datei-Attribute"},
    {"pnDateExclude", "Datum ausschl.", "lbDateExclude", "lbFilesDateExclude", "ausgeschlossene Dateien",
     "einschließender Zeitraum"},
    {"pnDateInclude", "Datum einschl.", "lbDateInclude", "lbFilesDateInclude", "ausgeschlossene Dateien",
     "einschließender Zeitraum"},
    {"pnSizeExclude", "Größe ausschl.", "lbSizeExclude", "lbFilesSizeExclude", "ausgeschlossene Dateien",
     "einschließende Größe(n)"},
    {"pnSizeInclude", "Größe einschl.", "lbSizeInclude", "lbFilesSizeInclude", "ausgeschlossene Dateien",
     "einschließende Größe(n)"},
    {"pnFilesAllowed", "verfügbar", "lbFilesAllowed", "lbErrorFiles",
     "fehlerhafte Dateien (z.B. kein Zugriff, keine Leseberechtigung)", "akzeptierte Dateien"},
    {"pnSearchExclude", "Text ausschl.", "lbSearchExclude", "lbContentExclude",
     "Dateien mit ausschließenden Fundstellen", "ausschließender Text in den Datei-Inhalten"},
    {"pnCaseSensitiveExclude", "", "lbCaseSensitiveExclude", nullptr, nullptr,
     "Behandlung der Groß- und Kleinschreibung"},
    {"pnSearchInclude", "Text einschl.", "lbSearchInclude", "lbContentInclude", "Dateien ohne Fundstelle",
     "einschließender Text in den Datei-Inhalten"},
    {"pnCaseSensitiveInclude", "", "lbCaseSensitiveInclude", "lbErrorFilesContent",
     "fehlerhafte Inhalte (z.B. gesperrt, keine Leseberechtigung)",
     "Behandlung der Groß- und Kleinschreibung"},
    {"pnReplace", "Ersetzen", "lbReplace", nullptr, nullptr, "Ersetzungs-Text"},
    {"pnResult", "Ergebnis", "lbTime", nullptr, nullptr, "Ergebnis (siehe auch Protokoll)"},
};
// CreateSummary reads SummaryRowDefs[r] for each r below SummaryRowCount, and ShowCounts addresses
// rows by TSummaryRow. The table must therefore keep exactly this order, and this assert pins its
// length at 20.
static_assert(std::size(SummaryRowDefs) == 20);

// The table and captions hold non-ASCII text such as "Größe", so the literals are read as UTF-8.
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The object name is set only for a non-null name; a caller passing nullptr names the label
// itself, as CreateSummary does for the captions.
TqimElideLabel* NewLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* label = new TqimElideLabel(text, parent);
    if (name) label->setObjectName(Text(name));
    return label;
}

// A panel whose layout has no margins and no spacing.
template <typename Layout> QWidget* NewPanel(QWidget* parent, const QString& name, Layout*& layout) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    // Built with the panel as parent, the layout becomes the panel's own layout. CreateSummary
    // later relies on this when it reaches the result row's layout through Panel->layout(). The
    // layout is handed back through the reference so callers can override margins and spacing.
    layout = new Layout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

} // namespace

void TfmResult::FormCreate() {
    setObjectName(QStringLiteral("fmResult"));
    setWindowTitle(QStringLiteral("Suchergebnis - ") + AppTitle());
    // Closing the window destroys it, which is why miRepeat's handler is queued further down.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty(HelpContextProperty, 250);
    // The summary's captions and counts have fixed widths, so this minimum keeps some room for the
    // value column.
    setMinimumWidth(450);
    resize(1100, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The summary takes only its own height, because pnTop has a Maximum vertical policy. The
    // client gets stretch 1 and so receives all the remaining height.
    layout->addWidget(CreateSummary());
    layout->addWidget(CreateClient(), 1);
    // The banner is a plain child of the window and not part of the layout. It must exist before
    // TResultView, which receives it by reference.
    WaitBanner = new TqimWaitBanner(this);
    CreatePopupMenu();

    // The same HistoryCount also caps the list that ShareHistory builds, so the box and the shared
    // history agree on length.
    vtSearchBox->SetqimMaxEntries(HistoryCount);
    vtSearchBox->SetqimDropDownCount(HistoryCount);
    // The view is created last because it needs vt and vtSearchBox from CreateClient,
    // lbFilesFiltered from CreateSummary, and the wait banner. Moving this line up would hand it
    // null pointers.
    FView = new TResultView(vt, vtSearchBox, FFiles, *WaitBanner, lbFilesFiltered, this);
    // The view asks the window through this callback whether a search is running, instead of
    // holding the window's state itself.
    FView->IsSearchRunning = [this] { return IsSearchRunning(); };

    // The first argument of ShareHistory chooses the history: true for the filter field, false for
    // the search field.
    vtSearchBox->qimBeforeFilterEvent = [this](TqimSearchBox*, QString& text) { ShareHistory(true, text); };
    vtSearchBox->qimBeforeSearchEvent = [this](TqimSearchBox*, QString& text) { ShareHistory(false, text); };
    connect(bnCancel, &QPushButton::clicked, this, [this] { bnCancelClick(); });
    // The position from customContextMenuRequested is in pnTop coordinates, so it is mapped to
    // global coordinates before the menu opens.
    pnTop->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pnTop, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmPopup(pnTop->mapToGlobal(pos)); });
}

// Stacks one row panel per table entry in pnTop. Each row has a fixed-width caption, a value label
// with stretch 1 that takes the free width, and, when the table names one, a fixed-width
// right-aligned count.
QWidget* TfmResult::CreateSummary() {
    QVBoxLayout* layout = nullptr;
    pnTop = NewPanel(this, QStringLiteral("pnTop"), layout);
    pnTop->setToolTip(QStringLiteral("(<Strg+M> Kontextmenü)"));
    // With the Maximum vertical policy the summary never grows past its size hint. Extra window
    // height goes to the result tree instead.
    pnTop->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // No bottom margin; the client's panels below start with their own 10-pixel margins.
    layout->setContentsMargins(10, 10, 10, 0);
    layout->setSpacing(5);
    for (int r = 0; r < SummaryRowCount; ++r) {
        const RSummaryRowDef& def = SummaryRowDefs[r];
        QHBoxLayout* rowLayout = nullptr;
        // FRows is indexed by the same r as the table, so the row's place here matches its
        // TSummaryRow value.
        RSummaryRow& row = FRows[size_t(r)];
        row.Panel = NewPanel(pnTop, Text(def.Panel), rowLayout);
        row.Panel->setToolTip(Text(def.PanelHint));
        TqimElideLabel* caption = NewLabel(row.Panel, nullptr, Text(def.Caption));
        // For example, "pnDirectories" yields the caption name "pnDirectoriesCaption".
        // FitSummaryRows finds captions by exactly this name, so both places must build it the
        // same way.
        caption->setObjectName(QLatin1String(def.Panel) + QStringLiteral("Caption"));
        // 90 is only the starting width; FitSummaryRows later widens every caption to the widest
        // text in the current font.
        caption->setFixedWidth(CaptionWidth);
        caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row.Value = NewLabel(row.Panel, def.Value);
        rowLayout->addWidget(caption);
        rowLayout->addWidget(row.Value, 1);
        // Rows without a count, such as pnDirectoriesFound, pnReplace and pnResult, never set
        // row.Count. ShowCounts writes counts only for rows whose table entry names a count label.
        if (def.Count) {
            TqimElideLabel* count = NewLabel(row.Panel, def.Count);
            count->setFixedWidth(CountWidth);
            count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            count->setToolTip(Text(def.CountHint));
            rowLayout->addWidget(count);
            row.Count = count;
        }
        layout->addWidget(row.Panel);
    }
    // The filter text of the result list grows with its text.
    lbFilesFiltered = new QLabel(FRows[rResult].Panel);
    // Placed in the result row's panel after the value label. The result row has no count label,
    // so nothing else sits to its right.
    lbFilesFiltered->setObjectName(QStringLiteral("lbFilesFiltered"));
    lbFilesFiltered->setToolTip(QStringLiteral("gefilterte Dateien und Filterzeit"));
    lbFilesFiltered->setMinimumWidth(FilesFilteredWidth);
    lbFilesFiltered->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // This is the QHBoxLayout that NewPanel installed on the row panel.
    FRows[rResult].Panel->layout()->addWidget(lbFilesFiltered);
    return pnTop;
}

// pnClient stacks the cancel bar above the tree panel. The cancel bar starts hidden, and the tree
// panel has stretch 1.
QWidget* TfmResult::CreateClient() {
    QVBoxLayout* layout = nullptr;
    pnClient = NewPanel(this, QStringLiteral("pnClient"), layout);

    QHBoxLayout* cancelLayout = nullptr;
    pnCancel = NewPanel(pnClient, QStringLiteral("pnCancel"), cancelLayout);
    cancelLayout->setContentsMargins(10, 10, 10, 10);
    // The fixed height is the 25-pixel content plus the top and bottom margins of 10 set just
    // above, so 45 pixels in all.
    pnCancel->setFixedHeight(25 + 2 * 10);
    pnCancel->hide();
    QHBoxLayout* tasksLayout = nullptr;
    pnTasks = NewPanel(pnCancel, QStringLiteral("pnTasks"), tasksLayout);
    // The fixed width keeps the cancel button's left edge in place while the task count changes.
    pnTasks->setFixedWidth(190);
    pnTasks->setToolTip(QStringLiteral("Anzahl und Gesamtzahl parallel laufender Arbeitsprozesse"));
    // A plain label: the caption must never be cut away ("5 / 4" alone reads like a fault).
    auto* tasksCaption = new QLabel(QStringLiteral("Parallel"), pnTasks);
    tasksCaption->setObjectName(QStringLiteral("lbTasksCaption"));
    tasksLayout->addWidget(tasksCaption);
    // One average character width of gap between "Parallel" and the count, taken from the
    // caption's own font.
    tasksLayout->addSpacing(tasksCaption->fontMetrics().averageCharWidth());
    lbCountTasks = NewLabel(pnTasks, "lbCountTasks");
    // Only the count is an eliding label with stretch 1, so a narrow bar shortens the numbers and
    // never the caption.
    tasksLayout->addWidget(lbCountTasks, 1);
    bnCancel = new QPushButton(QStringLiteral("&Abbrechen   (<Esc>)"), pnCancel);
    bnCancel->setObjectName(QStringLiteral("bnCancel"));
    bnCancel->setToolTip(QStringLiteral("bricht die Suche ab\n\n(<Esc>)"));
    cancelLayout->addWidget(pnTasks);
    // The button fills the width of the bar left over after pnTasks.
    cancelLayout->addWidget(bnCancel, 1);
    layout->addWidget(pnCancel);

    QVBoxLayout* vtLayout = nullptr;
    pnVT = NewPanel(pnClient, QStringLiteral("pnVT"), vtLayout);
    vtLayout->setContentsMargins(10, 10, 10, 10);
    // Small gap between the tree and its search box below it.
    vtLayout->setSpacing(2);
    vt = new TqimVirtualStringTree(pnVT);
    vt->setObjectName(QStringLiteral("vt"));
    vtSearchBox = new TqimSearchBox(pnVT);
    vtSearchBox->setObjectName(QStringLiteral("vtSearchBox"));
    // Links the tree to the box placed under it; FormCreate later sets the box's history limits
    // and hooks.
    vt->SetqimSearchBox(vtSearchBox);
    vtLayout->addWidget(vt, 1);
    vtLayout->addWidget(vtSearchBox);
    layout->addWidget(pnVT, 1);
    return pnClient;
}

// One hint serves as both status tip and tooltip. The tooltip only shows in menus that call
// setToolTipsVisible(true), as pm and the view-type submenu do.
QAction* TfmResult::AddMenuEntry(QMenu* menu, const char* name, const QString& caption, const QString& hint) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(Text(name));
    action->setStatusTip(hint);
    action->setToolTip(hint);
    return action;
}

void TfmResult::CreatePopupMenu() {
    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    pm->setProperty(HelpContextProperty, 260);
    pm->setToolTipsVisible(true);

    miRepeat = AddMenuEntry(pm, "miRepeat", QStringLiteral("&Wiederholen (<F5> oder <F9>)"),
                            QStringLiteral("wiederholt die Suche und evtl. das Ersetzen"));
    // From the event loop: the menu is done with its action before the window may go away.
    connect(miRepeat, &QAction::triggered, this, &TfmResult::RunSearch, Qt::QueuedConnection);
    // Separators split the menu into groups: repeat, view, copy, export files, export options, and
    // export formats.
    pm->addSeparator();

    QMenu* viewTypes = pm->addMenu(QStringLiteral("&Anzeige-Typ"));
    viewTypes->setObjectName(QStringLiteral("pmViewType"));
    viewTypes->setToolTipsVisible(true);
    viewTypes->menuAction()->setObjectName(QStringLiteral("miViewType"));
    viewTypes->menuAction()->setStatusTip(QStringLiteral("Anzeigetyp der Ergebnisliste"));
    viewTypes->menuAction()->setToolTip(QStringLiteral("Anzeigetyp der Ergebnisliste"));
    // A QActionGroup is exclusive by default, so checking one view type unchecks the other two.
    auto* group = new QActionGroup(viewTypes);
    const auto addViewType = [&](const char* name, const QString& caption, const QString& hint,
                                 TViewType type) {
        QAction* item = AddMenuEntry(viewTypes, name, caption, hint);
        item->setCheckable(true);
        group->addAction(item);
        // Choosing the entry that is already the current view type leaves the view alone;
        // SetViewType runs only on a real change.
        connect(item, &QAction::triggered, this, [this, type] {
            if (FView->ViewType() != type) FView->SetViewType(type);
        });
        return item;
    };
    miViewTypeList = addViewType("miViewTypeList", QStringLiteral("&Liste"),
                                 QStringLiteral("Listen-Darstellung"), TViewType::vtList);
    miViewTypeFlat = addViewType("miViewTypeFlat", QStringLiteral("&Flach"),
                                 QStringLiteral("flache Darstellung je Verzeichnis"), TViewType::vtFlat);
    miViewTypeTree =
        addViewType("miViewTypeTree", QStringLiteral("&Baum"),
                    QStringLiteral("Baum-Darstellung wie im ") + FileManagerName, TViewType::vtTree);

    miProtocol = AddMenuEntry(pm, "miProtocol", QStringLiteral("&Protokoll (<Strg+P>)"),
                              QStringLiteral("zeigt das Protokoll an"));
    // Each menu handler goes through a lambda, so the slot only needs to be callable on this
    // window.
    connect(miProtocol, &QAction::triggered, this, [this] { ShowProtocol(); });
    pm->addSeparator();
    miCopyToClipboard = AddMenuEntry(
        pm, "miCopyToClipboard", QStringLiteral("Dateinamen kopieren (<Strg+C> oder <Shift+Strg+C>)"),
        QStringLiteral("kopiert die selektierten (mit Shift alle) Dateinamen in die Zwischenablage"));
    connect(miCopyToClipboard, &QAction::triggered, this, [this] { miCopyToClipboardClick(); });
    pm->addSeparator();

    // The menu opens only when no search runs, so its exports always see a finished result.
    const auto addExport = [&](const char* name, const QString& caption, const QString& hint,
                               const std::function<void()>& action) {
        // Unlike miRepeat, the exports are connected directly and run while the menu is still
        // closing.
        connect(AddMenuEntry(pm, name, caption, hint), &QAction::triggered, this, action);
    };
    addExport("miExportHTML", QStringLiteral("&HTML speichern..."),
              QStringLiteral("speichert in eine Datei im HTML-Format"), [this] { ExportHTML(); });
    addExport("miExportRTF", QStringLiteral("&RTF speichern..."),
              QStringLiteral("speichert in eine Datei im RTF-Format"), [this] { ExportRTF(); });
    pm->addSeparator();
    // A disabled entry without a hint, serving as the heading for the checkable options below it.
    AddMenuEntry(pm, "miExportOptionen", QStringLiteral("Export-Optionen:"), QString())->setEnabled(false);
    // Keeps each option's action with its getter and setter in FExportOptions. On a toggle the
    // setter stores the new state first, and then UpdateExportOptionChecks runs. Each option is a
    // pair of plain functions.
    const auto addOption = [&](const char* name, const QString& caption, const QString& hint, bool (*get)(),
                               void (*set)(bool)) {
        QAction* item = AddMenuEntry(pm, name, caption, hint);
        item->setCheckable(true);
        FExportOptions.push_back({item, get, set});
        connect(item, &QAction::triggered, this, [this, set](bool checked) {
            set(checked);
            UpdateExportOptionChecks();
        });
    };
    // The option entries run from here down to the next separator; their order here is their order
    // in the menu and in FExportOptions.
    addOption("miWithHeader", QStringLiteral("Kopfdaten ausgeben"),
              QStringLiteral("beim Export auch Kopfdaten ausgeben"), GetExportWithHeader,
              SetExportWithHeader);
    addOption("miCheckFilter", QStringLiteral("Filter beachten"),
              QStringLiteral("beim Export aktiven Listen-Filter beachten"), GetExportCheckFilter,
              SetExportCheckFilter);
    addOption("miCheckSelection", QStringLiteral("Selektion beachten"),
              QStringLiteral("beim Export aktive Listen-Selektion beachten"), GetExportCheckSelection,
              SetExportCheckSelection);
    addOption("miCheckColumns", QStringLiteral("Spalten beachten"),
              QStringLiteral("beim Export aktive Listen-Spalten beachten"), GetExportCheckColumns,
              SetExportCheckColumns);
    addOption("miUseFieldnames", QStringLiteral("Feldnamen statt Spalten-Titel"),
              QStringLiteral("beim Export die Feldnamen anstelle der Spaltentitel verwenden"),
              GetExportUseFieldnames, SetExportUseFieldnames);
    pm->addSeparator();
    // Each format calls ExportTree with its own TExportType; only the separator differs among the
    // three CSV entries.
    addExport("miExportTXT", QStringLiteral("Export &TXT (nur Dateiliste)..."),
              QStringLiteral("exportiert die Dateiliste in eine Datei"),
              [this] { ExportTree(TExportType::etTXT); });
    addExport("miExportCSVtabulator", QStringLiteral("Export &CSV (Tabulator)..."),
              QStringLiteral("exportiert in eine Datei im CSV-Format (Trennung mit Tabulatoren)"),
              [this] { ExportTree(TExportType::etCSVtab); });
    addExport("miExportCSVcolon", QStringLiteral("Export CSV (&Komma)..."),
              QStringLiteral("exportiert in eine Datei im CSV-Format (Trennung mit Kommata)"),
              [this] { ExportTree(TExportType::etCSVcolon); });
    addExport("miExportCSVsemicolon", QStringLiteral("Export CSV (&Semikolon)..."),
              QStringLiteral("exportiert in eine Datei im CSV-Format (Trennung mit Semikola)"),
              [this] { ExportTree(TExportType::etCSVsemicolon); });
    addExport("miExportXML", QStringLiteral("Export &XML..."),
              QStringLiteral("exportiert in eine Datei im XML-Format"),
              [this] { ExportTree(TExportType::etXML); });
    addExport("miExportJSON", QStringLiteral("Export &JSON..."),
              QStringLiteral("exportiert in eine Datei im JSON-Format"),
              [this] { ExportTree(TExportType::etJSON); });
}

// Sizes the summary to the font now in use, which a larger scale can change after construction.
void TfmResult::FitSummaryRows() {
    // One line in the font of the result row; "Äg" reaches from the accent to the descender.
    const int lineHeight =
        FRows[rResult].Value->fontMetrics().size(Qt::TextSingleLine, QStringLiteral("Äg")).height();
    // Every row panel is fixed to one text line, so no row grows taller than the others. The row
    // layouts have no margins, so the line fits exactly.
    for (const RSummaryRow& row : FRows)
        row.Panel->setFixedHeight(lineHeight);
    // The captions get their room from the font as it is now, so that none is cut, also at a large
    // scale; the design width is the least.
    const QFontMetrics metrics = FRows[rResult].Value->fontMetrics();
    // The widest caption plus one average character decides the width. For example, if "Attrib.
    // ausschl." measures 110 pixels and the average character is 7, every caption becomes 117
    // pixels. Empty captions give only 7, so they never raise the width above 90.
    int captionWidth = CaptionWidth;
    for (const RSummaryRowDef& def : SummaryRowDefs)
        captionWidth =
            std::max(captionWidth, metrics.horizontalAdvance(Text(def.Caption)) + metrics.averageCharWidth());
    // All captions get the same width so that the value column starts at one x position. A caption
    // not found by its name is skipped.
    for (const RSummaryRowDef& def : SummaryRowDefs)
        if (auto* caption = pnTop->findChild<QLabel*>(QLatin1String(def.Panel) + QStringLiteral("Caption")))
            caption->setFixedWidth(captionWidth);
    // Applies the new fixed sizes at once instead of waiting for the next layout pass.
    pnTop->layout()->activate();
}

} // namespace Ostwerk
