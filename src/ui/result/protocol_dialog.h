#pragma once
// The protocol dialog: shows lines of text (the protocol of a search) and saves them as a log file.
#include "engine/text_encoding.h"
#include "ui/app/message_dialog.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Ostwerk {

class TformDlgMemo : public QDialog {
    Q_OBJECT
public:
    explicit TformDlgMemo(QWidget* owner);

    QString FDefaultFilename; // "-": saving is not offered
    QString FDefaultFileExt;  // empty: "log"
    TMsgDlgType FIconKind = TMsgDlgType::mtCustom;

    // Icon, texts and lines; without lines only the icon and the text remain, in a fixed size.
    void Setup(TMsgDlgType iconKind, const QString& caption, const QString& text, bool fixedFont,
               const QString& defaultFileExt, const QString& defaultFilename, const QStringList& lines);
    // The memo's lines, as they are saved.
    QStringList Lines() const;
    void ScrollToEnd();
    // The memo, or the close button when there is no memo.
    void TakeFocus();
    void btnSaveAsExecute();
    void btnCloseExecute() { close(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void FitWidthToLines(const QStringList& lines);

    QLabel* imIcon = nullptr;
    QLabel* lText = nullptr;
    QPlainTextEdit* memo = nullptr;
    QPushButton* btnSaveAs = nullptr;
    QPushButton* btnClose = nullptr;
};

// Icon kinds: mtWarning, mtError, mtInformation, mtConfirmation (question) and mtCustom (none).
// The dialog belongs to owner (the application's main window; null: the active window) and frees
// itself when closed. A modal dialog is gone, or about to go, when this returns.
QPointer<TformDlgMemo> ShowMemoDialog(TMsgDlgType iconKind, const QString& caption, const QString& text,
                                      bool fixedFont, bool modal, const QString& defaultFileExt,
                                      const QString& defaultFilename, const QStringList& lines,
                                      QWidget* owner = nullptr);

// "Source Code Pro" when it is among the installed families, else the system's fixed-pitch font;
// in the size of the system's general font.
QFont MemoFixedFont(const QStringList& installedFamilies);

// Each line ends with carriage return and line feed; the encoding's preamble comes first.
QByteArray MemoFileBytes(const QStringList& lines, const TTextEncoding& encoding);
// Replaces the file as a whole; throws EInOutError.
void SaveMemoLines(const QString& fileName, const QStringList& lines, const TTextEncoding& encoding);

// The protocol of one search in the result window.
// "2023_07_03 Fyndra.log" in the given folder.
QString ProtocolFileName(const QString& folder, const QDate& date);
// Error when the search ended by an error; warning when a directory, a file or a file's content
// could not be read (the error counters of the search's results); else information.
TMsgDlgType ProtocolIconKind(qint64 countDirectoriesError, qint64 countFilesError,
                             qint64 countFilesContentError, bool endedByError = false);
QString ProtocolText(bool withReplace);
// Opens a new non-modal protocol dialog each time, proposing today's log file on the desktop.
QPointer<TformDlgMemo> ShowProtocol(TMsgDlgType iconKind, bool withReplace, const QStringList& log,
                                    QWidget* mainWindow = nullptr);

} // namespace Ostwerk
