#pragma once
// The invalid-value message: the small modal dialog that a validated read shows for a text that
// is no number, built for each call and destroyed when it closes.
//
// Caption "Fehler"; the platform's critical icon, 32 x 32, at the top left margin ("Image"); the
// text right of it, word-wrapped within half the screen width ("Message"); one push button
// "&Wiederholen" centred below ("Retry"), the default button and the only control that takes the
// focus. The dialog is sized to its contents in units of the message font, cannot be resized,
// has a close box but no minimise or maximise box, and opens centred on the screen.
//
// Results: a click on the button, Enter, Space, W or Alt+W give mrRetry; the close box and
// Alt+F4 give mrCancel; Esc does nothing, since no button is a cancel button.

#include <QDialog>
#include <QString>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

class TMessageForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int mrCancel = 2;
    static constexpr int mrRetry = 4;

    explicit TMessageForm(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Anordnen();

    QLabel* Image;
    QLabel* Message;
    QPushButton* Retry;
};

// Shows "Ungültiger Wert!" in a TMessageForm modal over the whole application: no other window
// of the program takes keyboard or mouse input until it closes. Waits, destroys the dialog,
// gives the focus back to the widget that had it and returns the modal result: mrRetry or
// mrCancel (also when the application's end request ends the dialog's loop).
int ZeigeUngueltigerWert();
