/*
 * Finds the helper program, runs it as a child process and talks to it over pipes, one line of
 * JSON for each request and one for each response. A response counts only if its protocol and id
 * match the request just sent. A failure can leave an unread response in the pipe, which is why a
 * worker is not reused after one.
 */
#include "media/local_speech/worker.h"

#include "platform/programs.h"
#include "util/environment.h"
#include "util/error.h"
#include "util/json.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr uint64_t PROTOCOL = 1;

struct WorkerResponse {
  uint64_t protocol;
  uint64_t id;
  bool ok;
  std::optional<std::string> transcript;
  std::optional<std::string> error;
};

WorkerResponse parse_response(const std::string& line) {
  const Json json = parse_json(line);
  const auto protocol = unsigned_at(json, "protocol");
  const auto id = unsigned_at(json, "id");
  const auto ok = bool_at(json, "ok");
  if (!protocol || !id || !ok) throw Error("protocol, id or ok is missing or of the wrong type");
  // A JSON null becomes an empty optional, so the helper can state that there is no transcript or
  // no error.
  const auto optional_text = [&](const char* key) { return member(json, key).get<std::optional<std::string>>(); };
  return {*protocol, *id, *ok, optional_text("transcript"), optional_text("error")};
}

ChildProcess start_helper(const Path& helper, const Path& model_dir) {
  return with_context(fmt::format("failed to start local ASR helper {}", helper), [&] {
    // Only standard output carries responses; the helper's error output goes straight to this
    // program's own.
    return ChildProcess({fs::absolute(helper), {"--serve", "--model-dir", model_dir.native()}},
                        {.input = Stream::Pipe, .output = Stream::Pipe, .errors = Stream::Inherit});
  });
}

}  // namespace

std::optional<Path> find_asr_helper() {
  // An unset variable becomes an empty path, which is no regular file, so the search moves on to
  // the second candidate.
  const Path candidates[] = {env_raw("VEMRA_ASR_HELPER").value_or(""), own_executable().parent_path() / "vemra-asr"};
  std::error_code unreadable;
  for (const Path& candidate : candidates) {
    if (fs::is_regular_file(candidate, unreadable)) return candidate;
  }
  return std::nullopt;
}

AsrWorker::AsrWorker(const Path& helper, const Path& model_dir) : process_(start_helper(helper, model_dir)) {}

std::string AsrWorker::transcribe(const Path& file, std::chrono::seconds max_audio) {
  // Ids start at 1 and rise with each request to this worker, so a late answer to request 1 cannot
  // pass for that to request 2.
  const uint64_t id = ++last_id_;
  const OrderedJson request{
      {"protocol", PROTOCOL}, {"id", id}, {"path", file.native()}, {"max_seconds", max_audio.count()}};
  // The newline ends the request. One inside the path is escaped by JSON and cannot end it early.
  process_.write_input(to_json_text(request) + "\n");

  // Blocks until the helper answers; no line means that its output has ended.
  const auto line = process_.output().read_line();
  if (!line) throw Error("local ASR helper exited without a response");
  const WorkerResponse response =
      with_context("invalid local ASR helper response: " + *line, [&] { return parse_response(*line); });
  if (response.protocol != PROTOCOL || response.id != id) {
    throw Error("local ASR protocol mismatch: expected v{} request {}, got v{} request {}", PROTOCOL, id,
                response.protocol, response.id);
  }
  if (!response.ok) throw Error(response.error.value_or("local ASR failed"));
  // Treats a missing transcript like a blank one, so the optional has a value when it is returned
  // below.
  if (is_blank(response.transcript.value_or(""))) throw Error("local ASR helper returned an empty transcript");
  return *response.transcript;
}

}  // namespace vemra
