/*
 * Pulls the AAC packets out of an MP4 file through libavformat, whose functions are looked up at
 * run time and shared through libav(). The constructor opens the container, select_aac_track picks
 * the stream, and next_frame then hands out its packets one by one. The selection has to come
 * first: until then track_ is -1, which no packet carries, and next_frame would run to the end of
 * the file.
 */
#include "formats/mp4.h"

#include <dlfcn.h>
#include <fcntl.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "async/cancellation.h"
#include "util/descriptor.h"

namespace vemra {
namespace {

// Linking libavformat would add about 60 ms to every start, so it is loaded on first use.
class Libav {
  static void* load() {
    // The name carries the major version of the headers used for the build, because the code reads
    // fields of the library's structs directly and their layout must agree.
    void* const library = ::dlopen("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), RTLD_LAZY | RTLD_LOCAL);
    if (!library) throw Error("failed to load the MP4 reader: {}", ::dlerror());
    return library;
  }

  // Must stay above the function members: members are initialised in the order of declaration, and
  // the lookups below use this handle.
  void* const library_ = load();

 public:
  Libav() { av_log_set_level(AV_LOG_QUIET); }

#define LIBAV_FUNCTION(name) \
  decltype(&::name) const name = reinterpret_cast<decltype(&::name)>(::dlsym(library_, #name))
  LIBAV_FUNCTION(av_find_input_format);
  LIBAV_FUNCTION(av_log_set_level);
  LIBAV_FUNCTION(av_packet_alloc);
  LIBAV_FUNCTION(av_packet_free);
  LIBAV_FUNCTION(av_packet_unref);
  LIBAV_FUNCTION(av_read_frame);
  LIBAV_FUNCTION(av_strerror);
  LIBAV_FUNCTION(avformat_close_input);
  LIBAV_FUNCTION(avformat_open_input);
#undef LIBAV_FUNCTION
};

const Libav& libav() {
  // Initialised once even when several threads arrive together. If loading throws, the next call
  // tries again.
  static const Libav functions;
  return functions;
}

std::string reason(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = "";
  libav().av_strerror(code, text, sizeof text);
  return text;
}

std::string_view bytes_of(const uint8_t* data, int size) {
  return {reinterpret_cast<const char*>(data), static_cast<size_t>(size)};
}

}  // namespace

void Mp4Reader::Release::operator()(AVFormatContext* container) const {
  libav().avformat_close_input(&container);
}

void Mp4Reader::Release::operator()(AVPacket* packet) const {
  libav().av_packet_free(&packet);
}

Mp4Reader::Mp4Reader(const Path& file) {
  // Opened just to see whether it can be, so that an unreadable file is reported as such and not
  // as an unsupported container.
  if (!Descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC)))
    throw SystemError(fmt::format("failed to open {}", file));
  // The prefix keeps a name with a colon from being read as an address.
  const std::string address = "file:" + file.native();
  AVFormatContext* container = nullptr;
  // Naming the format switches off the probing for others. On failure the library frees the
  // context itself, so container_ takes ownership after the check.
  const int code =
      libav().avformat_open_input(&container, address.c_str(), libav().av_find_input_format("mp4"), nullptr);
  if (code < 0) throw Error("unsupported media container in {}: {}", file, reason(code));
  container_.reset(container);
  packet_.reset(libav().av_packet_alloc());
}

std::optional<AacTrack> Mp4Reader::select_aac_track() {
  const std::span streams(container_->streams, container_->nb_streams);
  const auto found = std::ranges::find(streams, AV_CODEC_ID_AAC, [](AVStream* one) { return one->codecpar->codec_id; });
  if (found == streams.end()) return std::nullopt;

  // The bytes of a discarded track are not even read.
  for (AVStream* stream : streams) stream->discard = stream == *found ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  track_ = (*found)->index;
  const AVCodecParameters& codec = *(*found)->codecpar;
  // The configuration is copied, so the track's description does not depend on this reader staying
  // alive.
  return AacTrack{codec.sample_rate, std::string(bytes_of(codec.extradata, codec.extradata_size))};
}

std::optional<std::string_view> Mp4Reader::next_frame() {
  do {
    throw_if_cancelled();
    // Releases the data of the packet before, which is what ends the life of the view returned
    // last time.
    libav().av_packet_unref(packet_.get());
    const int code = libav().av_read_frame(container_.get(), packet_.get());
    if (code == AVERROR_EOF) return std::nullopt;
    if (code < 0) throw Error("failed to read the audio track: {}", reason(code));
  } while (packet_->stream_index != track_);
  return bytes_of(packet_->data, packet_->size);
}

}  // namespace vemra
