#pragma once
// The state of the display the saver draws on, as the system reports it. The saver draws while
// the display shows a picture (on, or dimmed) and rests while it is off: frames nobody can see
// only cost power.

#include <cstdint>

enum TDisplayState : std::uint8_t {
    dsOff,
    dsOn,
    dsDimmed,
};

// The state a setting value of the system names: 0 off, 1 on, 2 dimmed. A value it does not know
// counts as on: drawing for a dark display costs a little power, while resting in front of a
// lit one would leave a frozen picture.
constexpr TDisplayState DisplayStateFromSetting(std::uint32_t Value) {
    switch (Value) {
        case 0:
            return dsOff;
        case 2:
            return dsDimmed;
        default:
            return dsOn;
    }
}

constexpr bool DisplayShows(TDisplayState State) {
    return State != dsOff;
}
