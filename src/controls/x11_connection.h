#pragma once
// The program's connection to the X server, for what Qt's xcb platform does not say itself.

#include <cstdint>
#include <xcb/xcb.h>

// The connection of Qt's xcb platform; null on every other platform (Wayland, offscreen).
xcb_connection_t* X11Connection();

// The X server's number for an atom name, asked with a round trip; XCB_ATOM_NONE (0) when the
// server gives no answer.
std::uint32_t InternX11Atom(xcb_connection_t* connection, const char* name);
