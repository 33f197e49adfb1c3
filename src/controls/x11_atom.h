#pragma once
// The X server's number for an atom name, asked with a round trip; XCB_ATOM_NONE (0) when the
// server gives no answer.

#include <cstdint>
#include <xcb/xcb.h>

std::uint32_t InternX11Atom(xcb_connection_t* connection, const char* name);
