#pragma once
// TSaverInput: what a binding tells the saver of its user, in the saver's own terms. Each
// binding turns its system's events into these (a Windows character message, an X key press),
// so the saver knows no system's key codes.

#include <cstdint>

#include "geometry.h"

enum TSaverInputKind : std::uint8_t {
    siCharacter,      // a character was typed: any one ends the run, or the password's last
    siForget,         // the key that forgets what was typed so far (Delete)
    siPointer,        // the pointer is at Pointer, in virtual-screen coordinates
    siClose,          // a close the saver did not ask for (Alt+F4, a window menu, a task bar)
    siDisplayChange,  // the display changed: a new resolution, a monitor added or removed
};

struct TSaverInput {
    TSaverInputKind Kind = siCharacter;
    char32_t Character = 0;  // siCharacter
    TPoint Pointer{};        // siPointer

    static TSaverInput Typed(char32_t Character) { return {siCharacter, Character, {}}; }
    static TSaverInput Forget() { return {siForget, 0, {}}; }
    static TSaverInput PointerAt(TPoint At) { return {siPointer, 0, At}; }
    static TSaverInput Close() { return {siClose, 0, {}}; }
    static TSaverInput DisplayChange() { return {siDisplayChange, 0, {}}; }
};
