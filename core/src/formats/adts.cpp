/*
 * Repackages AAC frames from an MP4 file as an ADTS stream without decoding them. The track's
 * decoder config is checked and reduced to a rate index and a channel count, which go into the
 * header put before each frame. Output is gathered in blocks and committed only once at least one
 * frame was copied.
 */
#include "formats/adts.h"

#include "formats/mp4.h"
#include "util/byte_order.h"
#include "util/error.h"
#include "util/files.h"

namespace vemra {
namespace {

constexpr size_t HEADER_BYTES = 7;
constexpr size_t MAX_FRAME_BYTES = 8191;
constexpr size_t WRITE_BYTES = 64 << 10;
constexpr int64_t SAMPLES_PER_FRAME = 1024;
constexpr uint32_t ESCAPED_OBJECT_TYPE = 31;
constexpr int64_t SAMPLE_RATES[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                    22050, 16000, 12000, 11025, 8000,  7350};

struct AdtsFormat {
  uint32_t rate_index;
  uint32_t channels;
};

AdtsFormat adts_format(const AacTrack& track) {
  if (track.sample_rate <= 0) throw Error("AAC track has no sample rate");
  if (track.decoder_config.empty()) throw Error("AAC track has no decoder config");
  if (track.decoder_config.size() < 2) throw Error("AAC decoder config is too short");

  // The first 16 bits hold 5 for the object type, 4 for the rate index and 4 for the channels. For
  // example 0x1210 gives type 2, index 4 (44100 Hz) and 2 channels.
  const uint32_t bits = big_endian(track.decoder_config.substr(0, 2));
  const AdtsFormat format{.rate_index = bits >> 7 & 0xF, .channels = bits >> 3 & 0xF};
  if (bits >> 11 == ESCAPED_OBJECT_TYPE) throw Error("unsupported AAC object type {}", ESCAPED_OBJECT_TYPE);
  if (format.rate_index >= std::size(SAMPLE_RATES)) {
    throw Error("AAC stream uses an explicit sample rate, unsupported in ADTS");
  }
  // The ADTS field has three bits, so 8 or more would spill into the rate index.
  if (format.channels < 1 || format.channels > 7) {
    throw Error("unsupported AAC channel configuration {}", format.channels);
  }
  return format;
}

// The profile is always LC: a decoder finds the extensions of HE-AAC in the frames themselves.
void append_frame(std::string& stream, AdtsFormat format, std::string_view payload) {
  // The length counts the header too and has 13 bits, so a payload can have at most 8184 bytes.
  const uint64_t length = HEADER_BYTES + payload.size();
  if (length > MAX_FRAME_BYTES) throw Error("AAC frame too large for ADTS: {} bytes", payload.size());
  constexpr uint64_t FIXED_BITS = 0xFF'F1'40'00'00'1F'FC;
  const uint64_t header =
      FIXED_BITS | uint64_t{format.rate_index} << 34 | uint64_t{format.channels} << 30 | length << 13;
  // Seven bytes, the most significant first; the cast keeps the low eight bits of each shift.
  for (int shift = 48; shift >= 0; shift -= 8) stream += static_cast<char>(header >> shift);
  stream += payload;
}

int64_t copy_frames(Mp4Reader& reader, AdtsFormat format, int64_t max_frames, AtomicFile& output) {
  std::string unwritten;
  int64_t frames = 0;
  for (; frames < max_frames; ++frames) {
    const auto payload = reader.next_frame();
    if (!payload) break;
    append_frame(unwritten, format, *payload);
    if (unwritten.size() < WRITE_BYTES) continue;
    output.write(unwritten);
    unwritten.clear();
  }
  // Writes what is left below the block size.
  output.write(unwritten);
  return frames;
}

}  // namespace

Duration demux_aac_to_adts(const Path& input, const Path& output, std::chrono::seconds limit) {
  Mp4Reader reader(input);
  const auto track = reader.select_aac_track();
  if (!track) throw Error("no AAC audio track in {}", input);
  const AdtsFormat format = adts_format(*track);
  // Not the track's own rate: for HE-AAC that is twice the one at which a frame has its 1024 samples.
  const int64_t rate = SAMPLE_RATES[format.rate_index];

  AtomicFile file(output);
  // Rounded down to whole frames: 10 s at 44100 Hz is 441000 samples, hence 430 frames, or about
  // 9.98 s.
  const int64_t frames = copy_frames(reader, format, limit.count() * rate / SAMPLES_PER_FRAME, file);
  if (frames == 0) throw Error("AAC track in {} contains no audio packets", input);
  file.commit();
  // Converted to Duration before the division, so the fraction of a second is kept as finely as
  // that type allows.
  return Duration(std::chrono::seconds(frames * SAMPLES_PER_FRAME)) / rate;
}

}  // namespace vemra
