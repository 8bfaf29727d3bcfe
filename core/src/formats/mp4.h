#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "util/path.h"

struct AVFormatContext;
struct AVPacket;

namespace vemra {

struct AacTrack {
  int sample_rate = 0;
  // The AudioSpecificConfig of ISO/IEC 14496-3.
  std::string decoder_config;
};

// Reads the sound of a local MP4 file without decoding it. No other container is tried, so a playlist cannot lead it to
// another file.
class Mp4Reader {
 public:
  // Fails with "failed to open PATH: …" or "unsupported media container in PATH: …".
  explicit Mp4Reader(const Path& file);

  // Makes the first AAC track the one that is read.
  std::optional<AacTrack> select_aac_track();
  // The next access unit of that track, valid until the next call. Empty at the end.
  std::optional<std::string_view> next_frame();

 private:
  struct Release {
    void operator()(AVFormatContext* container) const;
    void operator()(AVPacket* packet) const;
  };

  std::unique_ptr<AVFormatContext, Release> container_;
  std::unique_ptr<AVPacket, Release> packet_;
  int track_ = -1;
};

}  // namespace vemra
