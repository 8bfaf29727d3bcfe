/*
 * Plays a speech helper and its model downloads through plain files in the test's home folder. The
 * constructor writes the manifest, points the two environment variables at it and at the script,
 * and stores a default reply. The running script logs its process id and every request line, then
 * sources `helper-reply`, which `on_request` overwrites. The accessors read those logs back, so a
 * test needs no channel to the helper itself.
 */
#include "support/local_speech.h"

#include <csignal>

#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/digest.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// The id is cut out as text, up to the first comma after it: `{"id":7,"x":1}` gives 7. Another
// member must therefore follow the id. The reply file is sourced anew for each request, so a
// change reaches a helper that already runs, and it can use `$id` and `answer`.
constexpr std::string_view HELPER = R"sh(
echo $$ >>"$HOME/helper-pids"
answer() { echo "{\"protocol\":1,\"id\":$id,$1}"; }
while read -r request; do
  printf '%s\n' "$request" >>"$HOME/helper-requests"
  id=${request#*'"id":'} && id=${id%%,*}
  . "$HOME/helper-reply"
done
)sh";

// All four files hold the same bytes, so one size and one digest fit them all. Only the decoder
// has a host of its own.
Json manifest() {
  Json files;
  for (const std::string name :
       {"small-encoder.int8.onnx", "small-decoder.int8.onnx", "small-tokens.txt", "silero_vad.onnx"}) {
    files[name] = {
        {"url", contains(name, "decoder") ? LocalSpeech::DECODER_URL : "https://files.models.example.test/" + name},
        {"size", LocalSpeech::FILE_BYTES},
        {"sha256", sha256_hex(LocalSpeech::content())},
    };
  }
  return files;
}

std::vector<Json> logged(const char* name) {
  const std::string log = read_file_if_exists(home() / name).value_or("");
  std::vector<Json> lines;
  for (const std::string_view line : split_lines(log)) lines.push_back(parse_json(line));
  return lines;
}

}  // namespace

LocalSpeech::LocalSpeech(TlsServer& server)
    : host_(server, {"*.models.example.test"},
            [](const Request&, Response& response) { response.send(200, content()); }) {
  write_json_atomic(home() / "manifest.json", manifest());
  set_env("VEMRA_ASR_MODEL_MANIFEST", home() / "manifest.json");
  set_env("VEMRA_ASR_HELPER", install_script("scripted-asr", HELPER));
  on_request(fmt::format(R"(answer '"ok":true,"transcript":"{}"')", TRANSCRIPT));
}

// Waits for the killed process to be gone, so that it does not outlive the test's use of it.
LocalSpeech::~LocalSpeech() {
  const std::vector<pid_t> started = helpers();
  // Only the newest can still be in use.
  if (started.empty() || !is_process_alive(started.back())) return;
  ::kill(started.back(), SIGKILL);
  EXPECT_TRUE(eventually([&] { return !is_process_alive(started.back()); }));
}

Path LocalSpeech::model_dir() {
  return home() / ".vemra/models/sherpa-onnx-whisper-small-int8";
}

void LocalSpeech::on_request(std::string_view shell_code) {
  write_file(home() / "helper-reply", shell_code);
}

// A process id on a line is also a JSON number, so both logs go through the same parser.
std::vector<pid_t> LocalSpeech::helpers() const {
  return Json(logged("helper-pids")).get<std::vector<pid_t>>();
}

std::vector<Json> LocalSpeech::requests() const {
  return logged("helper-requests");
}

}  // namespace vemra::test
