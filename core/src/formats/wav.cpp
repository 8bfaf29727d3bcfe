/*
 * Accepts a voice recording if its bytes form a complete WAV file in the one required format, and
 * measures its length. validate_pcm_wav first checks the outer header, then read_chunks walks the
 * chunks and keeps views of the format and the audio data. Those views point into the caller's
 * bytes, so nothing is copied. The first rule broken ends the check with an error.
 */
#include "formats/wav.h"

#include "util/byte_order.h"
#include "util/error.h"

namespace vemra {
namespace {

using namespace std::string_view_literals;

// The RIFF header of 12 bytes, a format chunk of 8 + 16 and the header of a data chunk, 8.
constexpr size_t MIN_FILE_BYTES = 44;
constexpr size_t RIFF_HEADER_BYTES = 12;
constexpr size_t CHUNK_HEADER_BYTES = 8;
constexpr size_t BYTES_PER_SECOND = 32000;
// The sv suffix is needed because the text contains zero bytes, at the first of which a plain
// literal would end.
constexpr std::string_view REQUIRED_FORMAT =
    "\x01\x00"          // PCM
    "\x01\x00"          // one channel
    "\x80\x3E\x00\x00"  // 16,000 samples a second
    "\x00\x7D\x00\x00"  // 32,000 bytes a second
    "\x02\x00"          // 2 bytes a sample
    "\x10\x00"sv;       // 16 bits

struct Chunks {
  std::optional<std::string_view> format;
  std::optional<std::string_view> data;

  // Chunks with other names are passed over. A second format or data chunk is an error, as it
  // would be unclear which one counts.
  void add(std::string_view id, std::string_view content) {
    if (id == "data") {
      if (data) throw Error("recorded WAV has duplicate audio data chunks");
      data = content;
    } else if (id == "fmt ") {
      if (format) throw Error("recorded WAV has duplicate format chunks");
      if (content.size() < REQUIRED_FORMAT.size()) throw Error("recorded WAV format chunk is too short");
      format = content;
    }
  }
};

void check_riff_header(std::string_view bytes) {
  if (bytes.size() < MIN_FILE_BYTES || bytes.size() > MAX_RECORDING_BYTES) {
    throw Error("recorded audio has an invalid size");
  }
  if (!bytes.starts_with("RIFF") || bytes.substr(8, 4) != "WAVE") throw Error("recorded audio is not a WAV file");
  // The declared length leaves out the first 8 bytes, so a file of 44 bytes must say 36.
  if (little_endian(bytes.substr(4, 4)) != bytes.size() - CHUNK_HEADER_BYTES) {
    throw Error("recorded WAV length does not match its header");
  }
}

Chunks read_chunks(std::string_view bytes) {
  Chunks chunks;
  size_t at = RIFF_HEADER_BYTES;
  while (at + CHUNK_HEADER_BYTES <= bytes.size()) {
    const size_t size = little_endian(bytes.substr(at + 4, 4));
    // substr stops at the end of the file, so content shorter than declared shows a truncated
    // chunk.
    const std::string_view content = bytes.substr(at + CHUNK_HEADER_BYTES, size);
    if (content.size() < size) throw Error("recorded WAV chunk is truncated");
    chunks.add(bytes.substr(at, 4), content);
    // Chunks are padded to an even length: 5 bytes of content take 8 + 5 + 1 = 14.
    at += CHUNK_HEADER_BYTES + size + size % 2;
  }
  // `at` falls short when fewer than 8 bytes are left over, and lies one past the end when the
  // last padding byte is absent.
  if (at != bytes.size()) throw Error("recorded WAV has trailing or incomplete chunk data");
  return chunks;
}

}  // namespace

std::chrono::seconds validate_pcm_wav(std::string_view bytes) {
  check_riff_header(bytes);
  const auto [format, data] = read_chunks(bytes);
  if (!format) throw Error("recorded WAV has no format chunk");
  // Compares the beginning alone, so a longer format chunk with extra fields passes.
  if (!format->starts_with(REQUIRED_FORMAT)) throw Error("recorded audio must be mono 16 kHz PCM WAV");
  if (!data) throw Error("recorded WAV has no audio data");
  if (data->size() % 2 != 0) throw Error("recorded WAV audio data is not sample-aligned");
  if (data->empty()) throw Error("recorded audio is empty");

  // Rounds up: 32,002 bytes give 2 seconds. Exactly 120 seconds pass the limit below, and one more
  // sample makes 121.
  const std::chrono::seconds length((data->size() + BYTES_PER_SECOND - 1) / BYTES_PER_SECOND);
  if (length > MAX_RECORDING_LENGTH) throw Error("recorded audio is longer than two minutes");
  return length;
}

}  // namespace vemra
