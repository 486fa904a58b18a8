// The texts of all system messages, looked up by their 16-bit keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace korv {

inline constexpr std::uint16_t kKeyRedoFromStart = 0x8000;
inline constexpr std::uint16_t kKeyHitAnyKey = 0x8007;
inline constexpr std::uint16_t kKeyIn = 0x8008;
inline constexpr std::uint16_t kKeyModule = 0x800B;
inline constexpr std::uint16_t kKeyAtAddress = 0x800C;
inline constexpr std::uint16_t kKeyTypeMismatch = 0x100D;
inline constexpr std::uint16_t kKeyUnprintable = 0x10FF;

// The text stored under the key; a key without an entry gives "Unprintable error".
std::string_view CatalogueText(std::uint16_t key);

// The text for a fault code: numbered faults n are kept under 0x1000 + n.
std::string_view FaultText(std::uint16_t code);

}  // namespace korv
