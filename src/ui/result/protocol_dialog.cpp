/*
 * Builds a tool dialog with an icon, a heading and a read-only, non-wrapping text area, then
 * fills, sizes and shows it on request. ShowMemoDialog creates the dialog, calls Setup to place
 * the lines and fit the width, centers it on the owner's screen, and either runs it modally or
 * shows it on top. ShowProtocol supplies the protocol's caption, fixed font and proposed log file.
 * The save button goes through SelectFile to SaveMemoLines, which writes the memo's lines with CR
 * LF endings in the chosen encoding. The dialog deletes itself when closed, so callers hold it
 * only through a QPointer.
 */
#include "ui/result/protocol_dialog.h"

#include "base/errors.h"
#include "engine/text_codec.h"
#include "platform/debugger.h"
#include "platform/file_utils.h"
#include "platform/safe_file_writer.h"
#include "ui/app/file_dialogs.h"
#include "ui/app/keyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace Ostwerk {

namespace {

// Fixed heights of the top and bottom panels. Setup also adds them up as the whole height of a
// dialog without lines.
constexpr int TopHeight = 42;
constexpr int BottomHeight = 35;
constexpr int MemoMargin = 10;

// mtCustom would fall to the information icon here, but Setup hides the icon for it and never
// asks.
QStyle::StandardPixmap PixmapOf(TMsgDlgType kind) {
    switch (kind) {
    case TMsgDlgType::mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError:
        return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(120, 25);
    // Not auto-default, so Enter goes to btnClose, the one default button, rather than to the
    // button that has the focus.
    button->setAutoDefault(false);
    return button;
}

// True for an empty list too, so Setup then hides the memo.
bool IsBlankText(const QStringList& lines) {
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty()) return false;
    return true;
}

} // namespace

TformDlgMemo::TformDlgMemo(QWidget* owner) : QDialog(owner, Qt::Tool) {
    setObjectName(QStringLiteral("formDlgMemo"));
    // The dialog deletes itself on close; a QPointer held by ShowMemoDialog's caller then turns
    // null.
    setAttribute(Qt::WA_DeleteOnClose);
    if (owner) setFont(owner->font());
    resize(400, 300);
    setMinimumWidth(288);

    auto* pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    pnTop->setFixedHeight(TopHeight);
    imIcon = new QLabel(pnTop);
    imIcon->setObjectName(QStringLiteral("imIcon"));
    imIcon->setFixedSize(32, 32);
    imIcon->setScaledContents(true);
    lText = new QLabel(QStringLiteral("Bitte beachten Sie nachfolgende Hinweise:"), pnTop);
    lText->setObjectName(QStringLiteral("lText"));
    lText->setTextFormat(Qt::PlainText);
    lText->setWordWrap(true);
    lText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* top = new QHBoxLayout(pnTop);
    top->setContentsMargins(10, 5, 10, 0);
    top->setSpacing(10);
    top->addWidget(imIcon);
    top->addWidget(lText, 1);

    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setMinimumHeight(40);
    // A placeholder, shown only until Setup replaces it with non-blank lines. With blank lines the
    // memo is hidden instead.
    memo->setPlainText(QStringLiteral("kein Eintrag"));
    // Routes the memo's key presses through eventFilter, which turns Enter into a click on
    // btnClose.
    memo->installEventFilter(this);

    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(BottomHeight);
    btnSaveAs = MakeButton(QStringLiteral("&Speichern unter"), "btnSaveAs", Panel1);
    btnClose = MakeButton(QStringLiteral("S&chließen"), "btnClose", Panel1);
    btnClose->setDefault(true);
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(10, 0, 10, 10);
    bottom->addWidget(btnSaveAs);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    connect(btnSaveAs, &QPushButton::clicked, this, &TformDlgMemo::btnSaveAsExecute);
    connect(btnClose, &QPushButton::clicked, this, &TformDlgMemo::btnCloseExecute);
    // The Enter or Esc that closed the dialog must not reach the window below when let go.
    connect(this, &QDialog::finished, this, [] { DiscardHeldKeys(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnTop);
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(MemoMargin, MemoMargin, MemoMargin, MemoMargin);
    middle->addWidget(memo);
    layout->addLayout(middle, 1);
    layout->addWidget(Panel1);
}

void TformDlgMemo::Setup(TMsgDlgType iconKind, const QString& caption, const QString& text, bool fixedFont,
                         const QString& defaultFileExt, const QString& defaultFilename,
                         const QStringList& lines) {
    // An empty caption or text keeps the current title or the preset heading.
    if (!caption.isEmpty()) setWindowTitle(caption);
    if (!text.isEmpty()) lText->setText(text);
    FIconKind = iconKind;
    if (iconKind == TMsgDlgType::mtCustom)
        imIcon->hide();
    else
        imIcon->setPixmap(style()->standardIcon(PixmapOf(iconKind), nullptr, this).pixmap(32, 32));

    if (!IsBlankText(lines)) {
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        FDefaultFilename = defaultFilename;
        FDefaultFileExt = defaultFileExt;
        // "-" as the file name hides saving; any other name, even an empty one, keeps the button.
        btnSaveAs->setVisible(FDefaultFilename != QStringLiteral("-"));
        // The font is set before FitWidthToLines, so the widths are measured in the font that is
        // shown.
        if (fixedFont) memo->setFont(MemoFixedFont(QFontDatabase::families()));
        FitWidthToLines(lines);
    } else {
        memo->hide();
        btnSaveAs->hide();
        // Without lines the dialog shrinks to the two panels and keeps its width: 42 + 35 = 77
        // pixels high, and it cannot be resized.
        setFixedSize(width(), TopHeight + BottomHeight);
    }
}

void TformDlgMemo::FitWidthToLines(const QStringList& lines) {
    // Wide enough for the longest line, up to most of the screen; longer lines scroll.
    const QFontMetrics metrics(memo->font());
    int longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // Before the first show nothing is laid out yet: the parts around the text are added up.
    const int chrome = 2 * MemoMargin + 2 * memo->frameWidth() +
                       memo->verticalScrollBar()->sizeHint().width() +
                       int(2 * memo->document()->documentMargin()) + metrics.averageCharWidth();
    const QScreen* screen = this->screen();
    // The upper limit is nine tenths of the screen's available width, or 1200 pixels when there is
    // no screen.
    const int limit = screen ? screen->availableGeometry().width() * 9 / 10 : 1200;
    // The current width is the lower bound, so the dialog only grows; std::max keeps the upper
    // bound at least as large, as std::clamp requires. Example: at width 400 on a screen 1920 wide
    // (limit 1728), lines needing 2000 pixels in all give 1728, and lines needing 300 leave 400.
    resize(std::clamp(longest + chrome, width(), std::max(width(), limit)), height());
}

QStringList TformDlgMemo::Lines() const {
    // Splitting at '\n' gives one empty line for an empty memo, and a final empty line when the
    // text ends with a line break.
    return memo->toPlainText().split(QLatin1Char('\n'));
}

void TformDlgMemo::TakeFocus() {
    // isVisibleTo(this) reflects Setup's explicit hide of the memo, whether or not the dialog
    // itself is shown yet.
    if (memo->isVisibleTo(this))
        memo->setFocus();
    else
        btnClose->setFocus();
}

void TformDlgMemo::ScrollToEnd() {
    memo->moveCursor(QTextCursor::End);
    // The cursor goes to the end and the scroll bar to its maximum, so the last lines are in view.
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
}

void TformDlgMemo::btnSaveAsExecute() {
    const QString extension = FDefaultFileExt.isEmpty() ? QStringLiteral("log") : FDefaultFileExt;
    TEncodingType encodingType = TEncodingType::etANSI;
    const TEncodingTypes offered{TEncodingType::etASCII,   TEncodingType::etANSI,
                                 TEncodingType::etUTF8,    TEncodingType::etUTF8NoBOM,
                                 TEncodingType::etUnicode, TEncodingType::etUnicodeBE};
    const QString fileName = SelectFile(FDefaultFilename, extension, TFileDialogKind::fdSave, offered,
                                        encodingType, TEncodingType::etANSI, windowTitle());
    // An empty name means the selection was cancelled; nothing is written.
    if (fileName.isEmpty()) return;
    // encodingType was handed to SelectFile with the six offered encodings and ANSI as the
    // default; its value now picks the encoding that is written.
    const TTextEncoding* encoding = GetEncoding(encodingType);
    EnsureEncoding(encoding);
    try {
        SaveMemoLines(fileName, Lines(), *encoding);
    } catch (const EFyndraError& e) {
        MsgDlg(true, e.Message(), QString(), TMsgDlgType::mtError, this);
    }
}

bool TformDlgMemo::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the memo presses the default button, as everywhere else in the dialog.
    if (watched == memo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Return and Enter are taken here; other keys, Esc included, go on to the dialog's
        // normal handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnClose->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TformDlgMemo::keyReleaseEvent(QKeyEvent* event) {
    // A picture of the dialog for bug reports, only during development.
    if (event->key() == Qt::Key_I && event->modifiers() == Qt::ControlModifier && IsDebuggerAttached())
        QApplication::clipboard()->setPixmap(grab());
    QDialog::keyReleaseEvent(event);
}

QPointer<TformDlgMemo> ShowMemoDialog(TMsgDlgType iconKind, const QString& caption, const QString& text,
                                      bool fixedFont, bool modal, const QString& defaultFileExt,
                                      const QString& defaultFilename, const QStringList& lines,
                                      QWidget* owner) {
    // activeWindow may be null as well; the dialog is then ownerless and centered on the primary
    // screen.
    if (!owner) owner = QApplication::activeWindow();
    QPointer<TformDlgMemo> dialog = new TformDlgMemo(owner);
    dialog->Setup(iconKind, caption, text, fixedFont, defaultFileExt, defaultFilename, lines);
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Centered in the available area of the owner's screen, using the frame size before showing.
    if (screen) dialog->move(CenteredOver(screen->availableGeometry(), dialog->frameGeometry().size()));
    if (modal) {
        // exec blocks until the dialog closes; in this case the lines are not scrolled to the end.
        dialog->exec();
        return dialog;
    }
    // Set before show, so the flag is in place when the window first appears.
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog->show();
    // Scrolled only once shown, so the newest lines are the ones in view.
    dialog->ScrollToEnd();
    // A tool window is not always given the focus; Esc must close the dialog, not act on the window
    // that opened it.
    dialog->raise();
    dialog->activateWindow();
    dialog->TakeFocus();
    return dialog;
}

QFont MemoFixedFont(const QStringList& installedFamilies) {
    const QString preferred = QStringLiteral("Source Code Pro");
    // Only an exact match of the family name counts.
    QFont font = installedFamilies.contains(preferred) ? QFont(preferred)
                                                       : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    // Font configurations may map the generic fixed family to a proportional font; the protocol's
    // columns need a real fixed-pitch one.
    if (!QFontInfo(font).fixedPitch()) {
        // Falls back to the first installed family that the font database reports as fixed pitch.
        // When there is none, the font is kept as it is.
        const auto fixed =
            std::find_if(installedFamilies.begin(), installedFamilies.end(),
                         [](const QString& family) { return QFontDatabase::isFixedPitch(family); });
        if (fixed != installedFamilies.end()) font.setFamily(*fixed);
    }
    // Whichever family is chosen, the point size follows the system's general font.
    font.setPointSizeF(QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
    return font;
}

QByteArray MemoFileBytes(const QStringList& lines, const TTextEncoding& encoding) {
    QString text;
    // Every line gets CR LF, the last one included: the lines a and b give "a\r\nb\r\n".
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return EncodeFile(text, encoding);
}

void SaveMemoLines(const QString& fileName, const QStringList& lines, const TTextEncoding& encoding) {
    TSafeFileWriter writer(fileName);
    writer.Write(MemoFileBytes(lines, encoding));
    writer.Commit();
}

QString ProtocolFileName(const QString& folder, const QDate& date) {
    // The date is written as year, month and day joined by underscores, followed by the fixed
    // log-file suffix, inside folder.
    return QDir(folder).filePath(date.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(" Fyndra.log"));
}

TMsgDlgType ProtocolIconKind(qint64 countDirectoriesError, qint64 countFilesError,
                             qint64 countFilesContentError, bool endedByError) {
    // An error end outranks the counters. Otherwise any non-zero sum gives a warning: counts 0, 2
    // and 0 give mtWarning, and all zero give mtInformation.
    if (endedByError) return TMsgDlgType::mtError;
    return countDirectoriesError + countFilesError + countFilesContentError > 0 ? TMsgDlgType::mtWarning
                                                                                : TMsgDlgType::mtInformation;
}

QString ProtocolText(bool withReplace) {
    return withReplace ? QStringLiteral("Suche und Ersetzung ausgeführt:")
                       : QStringLiteral("Suche ausgeführt:");
}

QPointer<TformDlgMemo> ShowProtocol(TMsgDlgType iconKind, bool withReplace, const QStringList& log,
                                    QWidget* mainWindow) {
    // Always uses a fixed font, non-modal, with "log" as the extension. The proposed file sits in
    // the desktop folder and carries today's date.
    return ShowMemoDialog(iconKind, QStringLiteral("Protokoll"), ProtocolText(withReplace), true, false,
                          QStringLiteral("log"), ProtocolFileName(GetDesktopFolder(), QDate::currentDate()),
                          log, mainWindow);
}

} // namespace Ostwerk
