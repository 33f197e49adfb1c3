#pragma once
// The invalid-value message: the small modal dialog that a validated read shows for a text that
// is no number, built for each call and destroyed when it closes.
//
// A message dialog of the control layer (controls/boxes/message_boxes.h) with caption "Fehler"; the
// platform's critical icon, 32 x 32, at the top left margin ("Image"); the text right of it,
// word-wrapped within half the screen width ("Message"); one push button "&Wiederholen" centred
// below ("Retry"), the default button and the only control that takes the focus. The dialog is
// sized to its contents in units of the message font.
//
// Results: a click on the button, Enter, Space, W or Alt+W give mrRetry; the close box and
// Alt+F4 give mrCancel; Esc does nothing, since no button is a cancel button.

#include <QString>

#include "controls/boxes/message_boxes.h"

class QLabel;
class QScreen;
class TButton;

class TMessageForm : public MessageDialog {
    Q_OBJECT

public:
    // screen: the screen the dialog opens on, whose width bounds the text.
    explicit TMessageForm(const QString& text, QScreen* screen = BoxScreen());

private:
    void LayOut();

    QLabel* Image;
    QLabel* Message;
    TButton* Retry;
};

// Shows "Ungültiger Wert!" in a TMessageForm modal over the whole application (ShowModalBox):
// no other window of the program takes keyboard or mouse input until it closes. Waits, destroys
// the dialog, gives the focus back to the widget that had it and returns the modal result:
// mrRetry or mrCancel (also when the application's end request ends the dialog's loop).
int ShowInvalidValue();
