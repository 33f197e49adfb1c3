// A keyboard for the Wayland tests: a client of the compositor's virtual keyboard protocol
// (zwp_virtual_keyboard_v1) that types what it reads on standard input, one command a line:
//
//   key NAME...   presses and releases each key in turn; NAME is a keysym name ("Tab",
//                 "Return", "s") with any modifiers before it ("alt+s", "shift+Tab", "ctrl+a")
//   type TEXT     types every character of TEXT (the rest of the line)
//
// Before the first command it prints "ready"; after each command, once the compositor has
// handled every event of it (a round trip), "ok", or "error REASON" for a name it cannot type.
// The keymap is the US layout; the compositor sends it on to the client that has the focus.
#include "virtual-keyboard-unstable-v1-client.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        globals->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

// A key of the keymap and whether Shift gives the wanted symbol on it.
struct KeyPosition {
    xkb_keycode_t code = 0;
    bool shifted = false;
};

class Keyboard {
public:
    Keyboard(wl_display* display, zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap)
        : display_(display), keyboard_(keyboard), keymap_(keymap), state_(xkb_state_new(keymap)) {}
    ~Keyboard() { xkb_state_unref(state_); }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Finds the key that gives `sym` on the first or the shifted level of the first layout.
    bool find(xkb_keysym_t sym, KeyPosition& position) const {
        for (int level = 0; level < 2; ++level) {
            for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_);
                 code <= xkb_keymap_max_keycode(keymap_); ++code) {
                const xkb_keysym_t* syms = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(
                    keymap_, code, 0, static_cast<xkb_level_index_t>(level), &syms);
                for (int i = 0; i < count; ++i) {
                    if (syms[i] == sym) {
                        position = {code, level == 1};
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // Presses the modifiers in order, taps the key, releases the modifiers in reverse.
    void chord(const std::vector<xkb_keycode_t>& modifiers, xkb_keycode_t code) {
        for (xkb_keycode_t modifier : modifiers) {
            send(modifier, true);
        }
        send(code, true);
        send(code, false);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
            send(*it, false);
        }
    }

    void roundTrip() { wl_display_roundtrip(display_); }

private:
    void send(xkb_keycode_t code, bool pressed) {
        // Wayland's key codes are the kernel's, eight below the XKB ones.
        zwp_virtual_keyboard_v1_key(keyboard_, now(), code - 8,
                                    pressed ? WL_KEYBOARD_KEY_STATE_PRESSED
                                            : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(state_, code, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(
            keyboard_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
            xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
            xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
    }

    static uint32_t now() {
        timespec time{};
        clock_gettime(CLOCK_MONOTONIC, &time);
        return static_cast<uint32_t>(time.tv_sec * 1000 + time.tv_nsec / 1000000);
    }

    wl_display* display_;
    zwp_virtual_keyboard_v1* keyboard_;
    xkb_keymap* keymap_;
    xkb_state* state_;
};

// "alt+shift+Tab" -> the modifier keys and the key; false with a reason when a part is unknown.
bool parseChord(const Keyboard& keyboard, const std::string& text,
                std::vector<xkb_keycode_t>& modifiers, xkb_keycode_t& code, std::string& reason) {
    static const struct {
        const char* name;
        const char* keysym;
    } modifierNames[] = {
        {"alt", "Alt_L"}, {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"super", "Super_L"}};
    std::string rest = text;
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos && plus > 0;) {
        const std::string part = rest.substr(0, plus);
        rest = rest.substr(plus + 1);
        const char* keysym = nullptr;
        for (const auto& modifier : modifierNames) {
            if (part == modifier.name) {
                keysym = modifier.keysym;
            }
        }
        KeyPosition position;
        if (!keysym ||
            !keyboard.find(xkb_keysym_from_name(keysym, XKB_KEYSYM_NO_FLAGS), position)) {
            reason = "unknown modifier " + part;
            return false;
        }
        modifiers.push_back(position.code);
    }
    const xkb_keysym_t sym = xkb_keysym_from_name(rest.c_str(), XKB_KEYSYM_NO_FLAGS);
    KeyPosition position;
    if (sym == XKB_KEY_NoSymbol || !keyboard.find(sym, position)) {
        reason = "no key for " + rest;
        return false;
    }
    if (position.shifted) {
        KeyPosition shift;
        keyboard.find(XKB_KEY_Shift_L, shift);
        modifiers.push_back(shift.code);
    }
    code = position.code;
    return true;
}

std::string runCommand(Keyboard& keyboard, const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
    std::vector<std::pair<std::vector<xkb_keycode_t>, xkb_keycode_t>> chords;
    std::string reason;
    if (verb == "key") {
        std::istringstream names(argument);
        for (std::string name; names >> name;) {
            std::vector<xkb_keycode_t> modifiers;
            xkb_keycode_t code = 0;
            if (!parseChord(keyboard, name, modifiers, code, reason)) {
                return "error " + reason;
            }
            chords.emplace_back(modifiers, code);
        }
    } else if (verb == "type") {
        for (char character : argument) {
            const auto c = static_cast<unsigned char>(character);
            if (c >= 0x80) {
                return "error only ASCII can be typed";
            }
            KeyPosition position;
            if (!keyboard.find(xkb_utf32_to_keysym(c), position)) {
                return std::string("error no key for ") + static_cast<char>(c);
            }
            std::vector<xkb_keycode_t> modifiers;
            if (position.shifted) {
                KeyPosition shift;
                keyboard.find(XKB_KEY_Shift_L, shift);
                modifiers.push_back(shift.code);
            }
            chords.emplace_back(modifiers, position.code);
        }
    } else {
        return "error unknown command " + verb;
    }
    for (const auto& [modifiers, code] : chords) {
        keyboard.chord(modifiers, code);
        keyboard.roundTrip();
    }
    return "ok";
}

int fail(const char* reason) {
    std::fprintf(stderr, "virtual_keyboard: %s\n", reason);
    return 1;
}

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        return fail("no Wayland display (WAYLAND_DISPLAY)");
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) {
        return fail("the compositor offers no seat or no zwp_virtual_keyboard_manager_v1");
    }

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap =
        context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (!keymap) {
        return fail("the US keymap does not compile");
    }
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) {
        return fail("cannot write the keymap");
    }
    std::free(text);

    zwp_virtual_keyboard_v1* device =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.manager, globals.seat);
    zwp_virtual_keyboard_v1_keymap(device, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<uint32_t>(size));
    close(fd);
    Keyboard keyboard(display, device, keymap);
    keyboard.roundTrip();
    if (wl_display_get_error(display) != 0) {
        return fail("the compositor refused the virtual keyboard");
    }

    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::string answer = runCommand(keyboard, line);
        if (wl_display_get_error(display) != 0) {
            return fail("the connection to the compositor broke");
        }
        std::cout << answer << std::endl;
    }
    zwp_virtual_keyboard_v1_destroy(device);
    wl_display_roundtrip(display);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    wl_display_disconnect(display);
    return 0;
}
