// The controls of the main window: the history strip, the criteria grid with its two columns and
// nine rows, the Start button and the popup menu.
#include "ui/main/main_form.h"

#include "ui/app/file_manager_name.h"
#include "ui/app/message_dialog.h"
#include "ui/components/checked_combo_box.h"
#include "ui/components/db_check_box.h"
#include "ui/main/date_picker.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace Ostwerk {

namespace {

// The strip's fixed height keeps the criteria rows in place whether the slider or the hint is
// shown.
constexpr int HistoryStripHeight = 30;
// Labels take this height and cells two pixels less (23), so rows keep a gap with zero vertical
// spacing.
constexpr int RowHeight = 25;
// Minimum width of each of the two criteria columns; the label column takes what its texts need.
constexpr int MinimumColumnWidth = 170;
// Help context of the popup menu, stored on it through HelpContextProperty.
constexpr int PopupMenuHelpContext = 230;

// Shared middle part of the path and mask hints; each caller appends the kind of entry and the
// closing text.
const QString MultiEntries = QStringLiteral(" (mit \";\" mehrere Einträge, mit \",\" meherere ");

// Returns the pointer with its concrete type, so callers keep using the widget's own members.
template <typename T> T* Named(T* widget, const char* name, const QString& hint) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setToolTip(hint);
    return widget;
}

TqimCheckedComboBox* CheckedList(QWidget* parent, const char* name, const QString& hint,
                                 const QString& emptyText) {
    // The text hint is what the list shows while no entry is checked.
    auto* list = Named(new TqimCheckedComboBox(parent), name, hint);
    list->SetTextHint(emptyText);
    return list;
}

QComboBox* TextCombo(QWidget* parent, const char* name, const QString& hint) {
    auto* combo = Named(new QComboBox(parent), name, hint);
    combo->setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the drop-down; the entries come from the
    // recently-used lists instead.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The drop-down offers the earlier texts; completing while typing would change the text searched.
    combo->setCompleter(nullptr);
    return combo;
}

TqimDBCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* box = Named(new TqimDBCheckBox(parent), name, hint);
    // The box's own label is hidden; the caption set below is its only text.
    box->SetControlLabelVisible(false);
    box->setText(caption);
    return box;
}

TqimDatePicker* DatePicker(QWidget* parent, const char* name, const QString& hint, const QString& nullText) {
    auto* picker = Named(new TqimDatePicker(parent), name, hint);
    picker->SetNullText(nullText);
    return picker;
}

QComboBox* SizeList(QWidget* parent, const char* name, const QString& hint, const QString& noLimitText) {
    auto* list = Named(new QComboBox(parent), name, hint);
    list->addItems(SizeListLabels(noLimitText));
    // Shows every size entry without scrolling.
    list->setMaxVisibleItems(int(SizeListLabels(noLimitText).size()));
    // Leading blanks cannot line the numbers up in a proportional font: the entries stand right.
    for (int i = 0; i < list->count(); ++i)
        list->setItemData(i, QVariant(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    return list;
}

// A row label whose accelerator only moves the focus to the row's first control. A plain label
// would click a check box it belongs to, and switching the replacement on must never happen by a
// stray Alt+E.
class TRowLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Only shortcut events with a buddy are handled here; all other events keep the normal QLabel
    // behaviour.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::Shortcut || !buddy()) return QLabel::event(event);
        // A hidden or disabled buddy is not focused, but the shortcut is still taken as handled,
        // so it does nothing else.
        if (buddy()->isVisible() && buddy()->isEnabled()) buddy()->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
};

// Puts two controls side by side in one grid cell; the cell takes the first control's parent, so
// it must already have one. Example: Pair(ckWithReplace, cbReplace, 0, 1) gives the box its own
// width and all the rest to the text.
QWidget* Pair(QWidget* first, QWidget* second, int firstStretch = 1, int secondStretch = 1) {
    auto* cell = new QWidget(first->parentWidget());
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    first->setParent(cell);
    second->setParent(cell);
    layout->addWidget(first, firstStretch);
    layout->addWidget(second, secondStretch);
    return cell;
}

// The grid's columns share the width whatever their cells ask for; a cell of dates or sizes still
// keeps the room its texts need, so the columns and the window grow with the font.
QWidget* AtLeastItsContents(QWidget* cell) {
    // An explicit minimum width still holds under the Ignored size policy that addCells sets
    // later, unlike the size hint.
    cell->setMinimumWidth(cell->minimumSizeHint().width());
    return cell;
}

} // namespace

void TfmMain::BuildControls() {
    // Zero margins and spacing let the strip and the panel fill the window edge to edge.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildHistoryStrip());
    // Stretch 1 gives any extra height to the panel, not to the fixed strip.
    layout->addWidget(BuildCriteriaPanel(), 1);
    // Built last; its items connect to member handlers and miStyles is filled later by
    // FillStylesMenu.
    BuildMenu();
}

QWidget* TfmMain::BuildHistoryStrip() {
    // The strip keeps its height while the slider is hidden, so the rows never move.
    auto* strip = new QWidget(this);
    strip->setFixedHeight(HistoryStripHeight);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(6, 2, 6, 2);
    // Range and page step are set in FormCreate, with handlers detached.
    tbHistory = Named(new QSlider(Qt::Horizontal, strip), "tbHistory",
                      QStringLiteral("Wiederverwendbare Such-Historie"));
    tbHistory->setTickPosition(QSlider::NoTicks);
    layout->addWidget(tbHistory);
    // Until two searches are stored the slider has nothing to choose from; the strip says why it
    // is empty.
    lbHistoryHint = new QLabel(QStringLiteral("Such-Historie: ab der zweiten Suche hier wählbar"), strip);
    lbHistoryHint->setObjectName(QStringLiteral("lbHistoryHint"));
    // Disabled so the hint is drawn greyed out and cannot take focus.
    lbHistoryHint->setEnabled(false);
    lbHistoryHint->setAlignment(Qt::AlignCenter);
    layout->addWidget(lbHistoryHint);
    return strip;
}

QWidget* TfmMain::BuildCriteriaPanel() {
    // The panel's tool tip points to the keyboard shortcut for the menu.
    pnMain = Named(new QWidget(this), "pnMain", QStringLiteral("(<Strg+M> Kontextmenü)"));
    auto* grid = new QGridLayout(pnMain);
    grid->setContentsMargins(6, 0, 6, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    // The two columns share the width equally, whatever their contents ask for (see addCells).
    for (int column : {1, 2}) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, MinimumColumnWidth);
    }

    // The label's accelerator moves the focus to buddy; the fixed height keeps all label rows the
    // same.
    auto addLabel = [&](int row, const char* text, const QString& hint, QWidget* buddy) {
        auto* label = new TRowLabel(QString::fromUtf8(text), pnMain);
        label->setToolTip(hint);
        label->setBuddy(buddy);
        label->setFixedHeight(RowHeight);
        grid->addWidget(label, row, 0);
    };
    // The Ignored horizontal policy keeps a cell's size hint from widening its column, so the
    // column stretch alone splits the width. A null cell is skipped, which leaves the exclude
    // column of a row empty.
    auto addCells = [&](int row, QWidget* include, QWidget* exclude) {
        for (QWidget* cell : {include, exclude}) {
            if (!cell) continue;
            cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            cell->setFixedHeight(RowHeight - 2);
            grid->addWidget(cell, row, cell == include ? 1 : 2);
        }
    };

    auto* includeHeader = new QLabel(QStringLiteral("einschließen"), pnMain);
    includeHeader->setToolTip(QStringLiteral("einschließende Suchkriterien"));
    includeHeader->setAlignment(Qt::AlignCenter);
    auto* excludeHeader = new QLabel(QStringLiteral("ausschließen"), pnMain);
    excludeHeader->setToolTip(QStringLiteral("ausschließende Suchkriterien"));
    excludeHeader->setAlignment(Qt::AlignCenter);
    // Only the include header gets the fixed height; both stand in row 0 as column titles.
    includeHeader->setFixedHeight(RowHeight);
    grid->addWidget(includeHeader, 0, 1);
    grid->addWidget(excludeHeader, 0, 2);

    // Directories, across both columns.
    cbPaths = CheckedList(pnMain, "cbPaths",
                          QStringLiteral("Verzeichnisse durchsuchen") + MultiEntries +
                              QStringLiteral("Verzeichnisse pro Eintrag)"),
                          QString());
    bnSelectPath =
        Named(new QPushButton(QStringLiteral("..."), pnMain), "bnSelectPath",
              QStringLiteral("Verzeichnisse auswählen... (mit Shift-Taste Verzeichnisse hinzufügen)"));
    // A square button: as wide as a row is high.
    bnSelectPath->setFixedWidth(RowHeight);
    ckWithSubDirs =
        CheckBox(pnMain, "ckWithSubDirs", QString(), QStringLiteral("auch Unterverzeichnisse durchsuchen"));
    // The paths row spans both criteria columns and is placed directly, not through addCells, so
    // its controls keep their own size policies.
    auto* pathsRow = new QWidget(pnMain);
    auto* pathsLayout = new QHBoxLayout(pathsRow);
    pathsLayout->setContentsMargins(0, 0, 0, 0);
    pathsLayout->setSpacing(2);
    for (QWidget* w : std::initializer_list<QWidget*>{cbPaths, bnSelectPath, ckWithSubDirs})
        w->setParent(pathsRow);
    // Stretch 1 gives the paths list all width not taken by the button and the box.
    pathsLayout->addWidget(cbPaths, 1);
    pathsLayout->addWidget(bnSelectPath);
    pathsLayout->addWidget(ckWithSubDirs);
    pathsRow->setFixedHeight(RowHeight - 2);
    grid->addWidget(pathsRow, 1, 1, 1, 2);
    // Added after the row, as its label needs cbPaths as buddy.
    addLabel(1, "&Verzeichnisse", QStringLiteral("Verzeichnisse durchsuchen"), cbPaths);

    const QString nameMasks = MultiEntries + QStringLiteral("Masken pro Eintrag)");
    cbPathIncludeMask = CheckedList(
        pnMain, "cbPathIncludeMask",
        QStringLiteral("einzuschließende Masken für Verzeichnisnamen") + nameMasks, QStringLiteral("<alle>"));
    cbPathExcludeMask =
        CheckedList(pnMain, "cbPathExcludeMask",
                    QStringLiteral("auszuschließende Masken für Verzeichnisnamen") + nameMasks,
                    QStringLiteral("<Keine>"));
    addLabel(2, "&Pfad-Masken", QStringLiteral("Masken für Verzeichnisnamen"), cbPathIncludeMask);
    addCells(2, cbPathIncludeMask, cbPathExcludeMask);

    cbFileIncludeMask = CheckedList(pnMain, "cbFileIncludeMask",
                                    QStringLiteral("einzuschließende Masken für Dateinamen") + nameMasks,
                                    QStringLiteral("<alle>"));
    cbFileExcludeMask = CheckedList(pnMain, "cbFileExcludeMask",
                                    QStringLiteral("auszuschließende Masken für Dateinamen") + nameMasks,
                                    QStringLiteral("<Keine>"));
    addLabel(3, "&Datei-Masken", QStringLiteral("Masken für Dateinamen"), cbFileIncludeMask);
    addCells(3, cbFileIncludeMask, cbFileExcludeMask);

    cbAttributesInclude = CheckedList(
        pnMain, "cbAttributesInclude",
        QStringLiteral("einzuschließende Dateisystem-Attribute (leer für alle)"), QStringLiteral("<alle>"));
    cbAttributesExclude = CheckedList(
        pnMain, "cbAttributesExclude",
        QStringLiteral("auszuschließende Dateisystem-Attribute (leer für keine)"), QStringLiteral("<keine>"));
    // These two lists keep their drop-down at its normal size instead of maximizing it.
    for (TqimCheckedComboBox* list : {cbAttributesInclude, cbAttributesExclude})
        list->SetMaximizeDropDownList(false);
    addLabel(4, "&Attribute", QStringLiteral("Dateisystem-Attribute"), cbAttributesInclude);
    addCells(4, cbAttributesInclude, cbAttributesExclude);

    dpDateStartInclude =
        DatePicker(pnMain, "dpDateStartInclude", QStringLiteral("einzuschließendes Anfangsdatum"),
                   QStringLiteral("<alle>"));
    dpDateEndInclude = DatePicker(pnMain, "dpDateEndInclude", QStringLiteral("einzuschließendes Endedatum"),
                                  QStringLiteral("<alle>"));
    dpDateStartExclude =
        DatePicker(pnMain, "dpDateStartExclude", QStringLiteral("auszuschließendes Anfangsdatum"),
                   QStringLiteral("<keine>"));
    dpDateEndExclude = DatePicker(pnMain, "dpDateEndExclude", QStringLiteral("auszuschließendes Endedatum"),
                                  QStringLiteral("<keine>"));
    // A label's accelerator needs a control to go to: the row's first one.
    addLabel(5, "&Zeiträume", QStringLiteral("Datum der letzten Änderung"), dpDateStartInclude);
    // Each cell holds a start and an end picker; AtLeastItsContents runs before addCells, so the
    // minimum width is set while the size hint still counts.
    addCells(5, AtLeastItsContents(Pair(dpDateStartInclude, dpDateEndInclude)),
             AtLeastItsContents(Pair(dpDateStartExclude, dpDateEndExclude)));

    cbMinSizeInclude = SizeList(pnMain, "cbMinSizeInclude", QStringLiteral("einzuschließende Mindextgröße"),
                                QStringLiteral("<alle>"));
    cbMaxSizeInclude = SizeList(pnMain, "cbMaxSizeInclude", QStringLiteral("einzuschließende Maximalgröße"),
                                QStringLiteral("<alle>"));
    cbMinSizeExclude = SizeList(pnMain, "cbMinSizeExclude", QStringLiteral("auszuschließende Mindextgröße"),
                                QStringLiteral("<keine>"));
    cbMaxSizeExclude = SizeList(pnMain, "cbMaxSizeExclude", QStringLiteral("auszuschließende Maximalgröße"),
                                QStringLiteral("<keine>"));
    addLabel(6, "&Größen", QStringLiteral("Dateigröße"), cbMinSizeInclude);
    // Minimum and maximum size pickers share a cell like the dates, with the same minimum width.
    addCells(6, AtLeastItsContents(Pair(cbMinSizeInclude, cbMaxSizeInclude)),
             AtLeastItsContents(Pair(cbMinSizeExclude, cbMaxSizeExclude)));

    // TextCombo removes the completer, so the search texts are never changed while typing.
    cbSearchInclude = TextCombo(pnMain, "cbSearchInclude", QStringLiteral("einzuschließende Text-Funde"));
    cbSearchExclude = TextCombo(pnMain, "cbSearchExclude", QStringLiteral("auszuschließende Text-Funde"));
    addLabel(7, "&Suchtexte", QStringLiteral("Suchtexte für Dateiinhalte"), cbSearchInclude);
    addCells(7, cbSearchInclude, cbSearchExclude);

    const QString caseHint = QStringLiteral("Groß- und Kleinschreibung beachten?");
    const QString wordHint = QStringLiteral("Text muss als ganzes Wort gefunden werden (keine Wortteile)");
    ckCaseSensitiveInclude =
        CheckBox(pnMain, "ckCaseSensitiveInclude", QStringLiteral("Groß-/&Klein"), caseHint);
    ckWholeWordInclude = CheckBox(pnMain, "ckWholeWordInclude", QStringLiteral("&Wortweise"), wordHint);
    ckCaseSensitiveExclude =
        CheckBox(pnMain, "ckCaseSensitiveExclude", QStringLiteral("Groß-/&Klein"), caseHint);
    ckWholeWordExclude = CheckBox(pnMain, "ckWholeWordExclude", QStringLiteral("&Wortweise"), wordHint);
    // Placed by hand instead of through addLabel: it gets no tool tip or fixed height, but still
    // only moves focus to the first option box.
    auto* optionsLabel = new TRowLabel(QStringLiteral("&Optionen"), pnMain);
    optionsLabel->setBuddy(ckCaseSensitiveInclude);
    grid->addWidget(optionsLabel, 8, 0);
    // The include pair and the exclude pair follow the same columns as the search texts above
    // them.
    addCells(8, Pair(ckCaseSensitiveInclude, ckWholeWordInclude),
             Pair(ckCaseSensitiveExclude, ckWholeWordExclude));

    ckWithReplace = CheckBox(pnMain, "ckWithReplace", QString(), QStringLiteral("mit Text-Ersetzung?"));
    cbReplace = TextCombo(pnMain, "cbReplace", QStringLiteral("Ersatztext für den einschließenden Suchtext"));
    // The earlier texts that begin with what is typed drop down while typing; the typed text stays
    // as it is until one of them is chosen.
    auto* dropDown = new QCompleter(cbReplace->model(), cbReplace);
    dropDown->setCompletionMode(QCompleter::PopupCompletion);
    dropDown->setCaseSensitivity(Qt::CaseInsensitive);
    cbReplace->setCompleter(dropDown);
    // The accelerator lands on the check box; TRowLabel only focuses it and never toggles it.
    addLabel(9, "&Ersetzung", QStringLiteral("Ersetzung des einzuschließenden Suchtextes"), ckWithReplace);
    // Stretch 0 and 1 give the box its own width and the rest to the text; the exclude column
    // stays empty.
    addCells(9, Pair(ckWithReplace, cbReplace, 0, 1), nullptr);

    bnStart = Named(new QPushButton(QStringLiteral("Start"), pnMain), "bnStart",
                    QStringLiteral("startet die Suche\n\n(mit <F5> oder <F9>)"));
    // Row 10 is an empty spacer at least 4 pixels high that takes all spare height, so the Start
    // button stays at the bottom.
    grid->setRowMinimumHeight(10, 4);
    // Start spans all three columns, the label column included.
    grid->addWidget(bnStart, 11, 0, 1, 3);
    grid->setRowStretch(10, 1);
    return pnMain;
}

void TfmMain::BuildMenu() {
    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    pm->setToolTipsVisible(true);
    // The help context lets F1 open help for the menu while it is shown.
    pm->setProperty(HelpContextProperty, PopupMenuHelpContext);
    // Items with an empty hint keep the default tool tip, and a null click member connects
    // nothing.
    auto addItem = [this](const char* name, const QString& caption, const QString& hint,
                          void (TfmMain::*click)()) {
        QAction* item = pm->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) item->setToolTip(hint);
        if (click) connect(item, &QAction::triggered, this, click);
        return item;
    };
    // Created empty here; FormCreate fills it through FillStylesMenu.
    miStyles = pm->addMenu(QStringLiteral("Stile"));
    miStyles->setObjectName(QStringLiteral("miStyles"));
    pm->addSeparator();
    miRegisterContext =
        addItem("miRegisterContext", QStringLiteral("Kontextmenü im ") + FileManagerName,
                QStringLiteral("aktiviert/deaktiviert einen Kontextmenü-Eintrag im ") + FileManagerName,
                &TfmMain::miRegisterContextClick);
    pm->addSeparator();
    miOpenIni = addItem("miOpenIni", QStringLiteral("INI-Detei öffnen"),
                        QStringLiteral("öffnet die INI-Datei im Standard-Editor"), &TfmMain::miOpenIniClick);
    pm->addSeparator();
    miAutoUpdates = addItem("miAutoUpdates", QStringLiteral("Automatische Update-Prüfung"), QString(),
                            &TfmMain::miAutoUpdatesClick);
    miCheckUpdates = addItem("miCheckUpdates", QStringLiteral("jetzt Update prüfen"), QString(),
                             &TfmMain::miCheckUpdatesClick);
    pm->addSeparator();
    miOpenHelp = addItem("miOpenHelp", QStringLiteral("Hilfe (<F1>)"),
                         QStringLiteral("zeigt die Programm-Hilfe an"), &TfmMain::miOpenHelpClick);
    pm->addSeparator();
    miOpenInfo = addItem("miOpenInfo", QStringLiteral("Info"), QStringLiteral("zeigt Programm-Info"),
                         &TfmMain::miOpenInfoClick);
    // pmPopup runs each time just before the menu appears.
    connect(pm, &QMenu::aboutToShow, this, &TfmMain::pmPopup);
}

} // namespace Ostwerk
