#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace vemra {

inline constexpr size_t MAX_RECORDING_BYTES = 4 << 20;
inline constexpr std::chrono::seconds MAX_RECORDING_LENGTH{120};

// Checks that a voice recording is a well-formed WAV file of 16-bit mono samples at 16 kHz, and gives its length,
// rounded up. The error says what is wrong in words for the user.
std::chrono::seconds validate_pcm_wav(std::string_view bytes);

}  // namespace vemra
