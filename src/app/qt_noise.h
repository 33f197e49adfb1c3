#pragma once
// Qt's messages that tell the user of the program nothing, which the program drops so that a
// normal run writes nothing to standard error:
// - qt.accessibility.atspi, 'AtSpiAdaptor::applicationInterface does not implement
//   "GetApplicationBusAddress" ...': every assistive-technology client over AT-SPI (Orca, and
//   libatspi under every such client) asks each application it meets for a bus of its own to
//   talk over (GetApplicationBusAddress of org.a11y.atspi.Application). Qt's AT-SPI bridge offers
//   none and answers with an error, and the client goes on over the shared accessibility bus, as
//   it does with every toolkit that offers none. Qt 6.11 warns each time it is asked; Qt 6.4 and
//   6.8 answer the same without a word.
// - qt.qpa.wayland, "wl_output.name received after output has been initialized, ...": the
//   compositor names a screen once more after it has described it (weston 16 of Debian
//   unstable does). Qt 6.11 keeps the name it had and goes on; the user can do nothing about it.
// Every other message, of that category too, goes on as Qt would print it.

#include <QString>
#include <QtMessageHandler>

// Whether Qt's message of this type, context and text is one of the above.
bool IsQtNoise(QtMsgType type, const QMessageLogContext& context, const QString& text);

// Installs, once for the process, a message handler that drops Qt's noise and passes every other
// message on to the handler installed before it. Before the application object is made.
void DropQtNoise();
