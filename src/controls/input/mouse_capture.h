#pragma once

class QWidget;

// The control that holds the mouse capture: the one on which the left button went down and has not
// yet come up. Qt keeps its implicit grab to itself, so the controls report press and release here;
// CancelMode() (controls/dispatch.h) ends the capture through ReleaseMouseCapture, and so does any
// modal window that opens and blocks the holder's window: the release would never reach the
// holder, so a held spin button stops repeating and a held button does not click.

// The left button went down on control.
void NoteMouseCapture(QWidget* control);

// The left button came up on control (or the control is going away): it no longer holds the
// capture. Does nothing when another control holds it.
void EndMouseCapture(QWidget* control);

// The control that holds the capture, or nullptr.
QWidget* MouseCaptureHolder();

// Sends the holder a left-button release outside its area (so no click results) and forgets it.
void ReleaseMouseCapture();
