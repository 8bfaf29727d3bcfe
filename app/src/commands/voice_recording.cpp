/*
 * Turns base64 audio into a checked temporary WAV file. The constructor decodes, validates and
 * only then writes, so input that fails a check leaves nothing on disk.
 */
#include "commands/voice_recording.h"

#include <fcntl.h>

#include "async/cancellation.h"
#include "formats/wav.h"
#include "util/encoding.h"
#include "util/files.h"
#include "util/random.h"

namespace vemra {
namespace {

// Four characters carry three bytes, so this admits about 4.19 million bytes of WAV.
constexpr size_t MAX_BASE64_CHARS = 5'592'422;

std::string decode(std::string_view base64) {
  if (base64.size() > MAX_BASE64_CHARS) throw Error("recorded audio is too large");
  auto bytes = base64.size() % 4 == 0 ? base64_decode(base64) : std::nullopt;
  if (!bytes) throw Error("recorded audio is not valid base64");
  return std::move(*bytes);
}

}  // namespace

VoiceRecording::VoiceRecording(std::string_view wav_base64) {
  const std::string wav = decode(wav_base64);
  length_ = validate_pcm_wav(wav);
  save(wav);
}

void VoiceRecording::save(std::string_view wav) {
  const Descriptor file = with_context("could not create temporary voice recording", [&] {
    path_ = fs::temp_directory_path() / fmt::format("vemra-voice-{}.wav", random_hex(6));
    return open_file(path_, O_WRONLY | O_CREAT | O_EXCL, FileAccess::OwnerOnly);
  });
  // A constructor that throws runs no destructor, so a failed write must delete the file here. The
  // guard follows the exclusive creation, so a file that already had this name is left alone.
  ScopeExit undo([this] { remove(); });
  with_context("could not save temporary voice recording", [&] { write_all(file, wav, path_); });
  undo.dismiss();
}

void VoiceRecording::remove() const {
  std::error_code already_gone;
  fs::remove(path_, already_gone);
}

}  // namespace vemra
