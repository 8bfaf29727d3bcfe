/*
 * Turns a recording from the page into text, and reports which way that would go. A signed-in
 * user's recording goes to the cloud first; without a login, or when the cloud rejects the
 * account's access, it is transcribed locally. Other cloud errors reach the page and do not start
 * a local attempt. The page is told the route by an event before each attempt.
 */
#include "cloud/account.h"
#include "cloud/asr.h"
#include "commands/groups/groups.h"
#include "commands/voice_recording.h"
#include "formats/wav.h"
#include "media/local_speech/local_speech.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration CLOUD_LIMIT = 180s;
// The first local transcription also downloads the model.
constexpr Duration LOCAL_LIMIT = 30min;
constexpr const char* ROUTE_EVENT = "voice_input:route";

std::string transcribe(const VoiceRecording& recording, Desktop& desktop) {
  if (auth_session().logged_in) {
    desktop.emit(ROUTE_EVENT, "cloud");
    try {
      // The random id gives each upload a name of its own.
      return transcribe_audio_file({recording.path(), recording.length(), "voice-" + new_uuid()}, CLOUD_LIMIT)
          .transcript;
    } catch (const CloudAsrAccessRejected&) {
      // An account that may not use the service can still dictate.
    }
  }
  // After a rejection the page has already been told "cloud", and this second event corrects it.
  desktop.emit(ROUTE_EVENT, "local");
  return transcribe_local_file(recording.path(), {.limit = LOCAL_LIMIT, .max_audio = MAX_RECORDING_LENGTH});
}

LocalAsrStatus inspect_local_speech() {
  return with_context("failed to inspect local ASR", local_asr_status);
}

// A missing model does not make it unready: the next transcription installs it.
OrderedJson voice_input_status() {
  const bool in_cloud = auth_session().logged_in;
  // For the cloud route the local tools are not inspected and an empty status stands in. `ready`
  // then relies on the default state being something other than `HelperMissing`.
  const LocalAsrStatus local = in_cloud ? LocalAsrStatus{} : inspect_local_speech();
  return {
      {"ready", local.state != LocalAsrState::HelperMissing},
      {"route", in_cloud ? "cloud" : "local"},
      {"state", in_cloud ? "cloud_ready" : "login_required"},
      {"local_state", in_cloud ? "not_checked" : state_name(local.state)},
      {"downloaded_bytes", local.downloaded_bytes},
      {"total_bytes", local.total_bytes},
      {"error", local.error},
  };
}

}  // namespace

void add_voice_commands(Application& app) {
  app.commands.add("voice_input_status", Lane::Immediate, voice_input_status);
  app.commands.add("voice_input_local_status", Lane::Immediate, inspect_local_speech);
  app.commands.add("voice_input_transcribe", Lane::Immediate, [&app](const Arguments& given) {
    const VoiceRecording recording(given.string("audioBase64"));
    // The recording lives until `transcribe` has returned, which works from its path.
    return OrderedJson{{"text", trim(transcribe(recording, app.desktop))}};
  });
}

}  // namespace vemra
