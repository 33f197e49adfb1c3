#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "controls/boxes/modal_result.h"

class QEventLoop;
class QScrollArea;

// A top-level form window: a plain window (no QDialog: Esc and Enter close nothing, no button is
// the default) in the form's font ("MS Sans Serif", else a sans-serif face, 11 pixels) on the
// button face colour. The controls live on Client(), a canvas inside a scroll area: when the window
// is made smaller than the area its controls cover, scroll bars reach them; controls keep their
// position and size when the window is resized.
//
// Closing: every way of closing the window (caption close box, Alt+F4, window menu, a TBitBtn, a
// close sent by the window manager or the taskbar, QWidget::close) ends in Close():
// - shown modally: ModalResult becomes mrCancel, nothing else (the modal loop then hides the form);
// - the main form: the end of the application is requested (queued behind the events already
//   waiting; the window stays on screen until the application's exit sequence hides it), even
//   when another form is shown modally at that moment;
// - any other form: hidden, never destroyed, so texts, position and size survive.
// End the application with RequestEnd() (or the main form's Close()), not QCoreApplication::quit(),
// which asks every window to close and gives up when one declines.
//
// Focus: when the form becomes active for the first time, the focus goes to the first control of
// the Tab cycle that is visible, enabled and a tab stop (an edit has its text selected), unless a
// control was given the focus before. Afterwards Qt gives the control that last had the focus back
// to it whenever the form becomes active again, its selection unchanged.
//
// One taskbar entry: the main form is the program's only window that a taskbar lists. Every other
// form, and every box (KeepWithMainForm; the main form is the control layer's main window,
// controls/boxes/main_window.h), is transient for the main form's native window
// (WM_TRANSIENT_FOR on X11), so the window manager keeps it with the main form and a taskbar lists
// the program once, with the main form's title and icon. On X11 only a dialog-type window carries
// WM_TRANSIENT_FOR, so a later form is a Qt::Dialog with the title bar, system menu, minimise,
// maximise and close buttons of a normal window; its size, position, modality and focus are those
// of any form.
class TForm : public QWidget {
    Q_OBJECT
public:
    // owner: the main form, for every later form (the QObject parent, which destroys the form
    // with it). The first TForm constructed while there is none becomes the main form.
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // The parent of the form's controls.
    QWidget* Client() const;

    // Opens the window with its frame's top-left corner at outerTopLeft and a client area of
    // clientSize. outerSize is the designed size including the frame; the frame is the window
    // manager's, so the client size is what is kept. Sizes and positions are logical pixels and
    // stay the same at every scale factor; where the outer rectangle would not fit into the
    // available area of the screen, showing the form moves it just far enough to fit (a form
    // larger than the area keeps its top-left corner inside).
    void SetDesignedGeometry(const QPoint& outerTopLeft, const QSize& outerSize,
                             const QSize& clientSize);

    // The whole Tab cycle: Tab and Shift+Tab move to the next or previous control in it that is
    // visible, enabled and a tab stop, wrapping around. A TRadioGroup stands for its items (only
    // the selected one is a tab stop); entries that are no tab stops (a group box) are skipped.
    // The arrow keys of check boxes and buttons take their siblings' order from it.
    void SetTabOrder(const QList<QWidget*>& order);
    // The cycle with radio groups replaced by their items.
    QList<QWidget*> TabCycle() const;

    // The close operation (see above).
    void Close();

    // Shows the form application-modal (every other window of the program is blocked, without
    // losing its focus or being greyed) and activates it; the focus goes to the control that had it
    // when the form was last closed (the first time: the first tab stop). Runs a local event loop
    // until ModalResult is non-zero or the application is told to end (then ModalResult becomes
    // mrCancel), hides the form, activates the previously active window again with its focus
    // widget, and returns ModalResult. Throws std::logic_error when the form is already visible.
    int ShowModal();
    bool IsShownModal() const;
    int ModalResult() const;
    // Non-zero while shown modally ends the modal loop once the current event is handled.
    void SetModalResult(int result);

    static TForm* MainForm();
    // Makes window, a top-level window of the program other than the main form, transient for the
    // main form's native window each time it is shown (while the main form has one), without
    // touching its QObject parent, position, modality or focus (KeepWithMainWindow). TForm does it
    // for every later form; the boxes module for every box.
    static void KeepWithMainForm(QWidget* window);
    // Queues the end of the application: when the event loop reaches it, every running event loop
    // (the main loop and any modal loop) ends.
    static void RequestEnd();
    // The font of every form and so of every control.
    static QFont FormFont();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* FirstTabStop() const;
    // Each time the form is shown: where the outer rectangle would be partly outside the available
    // area of its screen, the form moves just far enough to be fully inside (see
    // SetDesignedGeometry).
    void KeepOnScreen();

    QScrollArea* scroll_;
    QWidget* client_;
    QSize designedOuterSize_;
    QList<QPointer<QWidget>> tabOrder_;
    QEventLoop* modalLoop_ = nullptr;
    int modalResult_ = mrNone;
    bool firstFocusDone_ = false;
};
