#pragma once
// Lets a control accept files and folders dragged from a file manager.
#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

namespace Ostwerk {

// Hooks into the event handling of one control: an event filter owned by the control, so that it
// goes with it. Its handler sees every event before the control does.
class TWindowProcHook : public QObject {
public:
    explicit TWindowProcHook(QWidget* aControl);

protected:
    QWidget* Control() const { return FCtrl; }
    // The control's look was built anew (a style change); what the hook set up must hold again.
    virtual void WindowCreated() {}
    // True when the event is handled and must not reach the control.
    virtual bool WindowProc(QObject* aWatched, QEvent* aEvent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FCtrl;
};

using TOnFilesDropped = std::function<void(QWidget* aSender, const QStringList& aFiles)>;

// Accepts drops of local files and folders (text/uri-list) on the control and its editor and
// reports their full paths in drop order; a drop without a local file is left to the control.
class TDropFilesActivator : public TWindowProcHook {
public:
    TDropFilesActivator(QWidget* aControl, TOnFilesDropped aCallback);

protected:
    void WindowCreated() override;
    bool WindowProc(QObject* aWatched, QEvent* aEvent) override;

private:
    void Register();

    TOnFilesDropped FCallback;
};

// Makes a control a drop target for files with the given handler.
TDropFilesActivator* ActivateDropFiles(QWidget* aControl, TOnFilesDropped aCallback);

} // namespace Ostwerk
