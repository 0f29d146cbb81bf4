#pragma once
// TDGDebugOption: the device layer's three debug options, a set kept in one byte with one bit
// per option (the byte the component's DebugOption property stores).

#include <cstdint>
#include <initializer_list>

// The options, numbered by their bit in the byte.
enum TDGDebugOptionItem : std::uint8_t {
    dgoHaltOnError = 0,   // a reported error ends the program
    dgoDebugMessage = 1,  // the log file is written at all
    dgoDetailedLog = 2,   // progress lines are written too
};

class TDGDebugOption {
  public:
    constexpr TDGDebugOption() = default;
    constexpr TDGDebugOption(std::initializer_list<TDGDebugOptionItem> Items) {
        for (TDGDebugOptionItem item : Items) {
            Bits_ = static_cast<std::uint8_t>(Bits_ | BitOf(item));
        }
    }

    // Bits above the three options are not part of the set and are dropped.
    static constexpr TDGDebugOption FromByte(std::uint8_t Byte) {
        TDGDebugOption option;
        option.Bits_ = static_cast<std::uint8_t>(Byte & AllBits);
        return option;
    }
    constexpr std::uint8_t Byte() const { return Bits_; }

    constexpr bool Contains(TDGDebugOptionItem Item) const { return (Bits_ & BitOf(Item)) != 0; }

    friend constexpr bool operator==(TDGDebugOption, TDGDebugOption) = default;

  private:
    static constexpr std::uint8_t AllBits = 0x07;
    static constexpr std::uint8_t BitOf(TDGDebugOptionItem Item) {
        return static_cast<std::uint8_t>(1u << Item);
    }

    std::uint8_t Bits_ = 0;
};

// The device component's default: all three (byte 7).
inline constexpr TDGDebugOption DefaultDGDebugOption{dgoHaltOnError, dgoDebugMessage,
                                                     dgoDetailedLog};
