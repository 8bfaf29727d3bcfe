#include "media/local_speech/local_speech.h"

#include <csignal>

#include "async/task.h"
#include "media/local_speech/installation.h"
#include "support/expectations.h"
#include "support/forked_process.h"
#include "support/local_speech.h"
#include "support/temporary_home.h"
#include "util/environment.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

using testing::UnorderedElementsAre;

constexpr const char* LOCK_FILE = ".sherpa-onnx-whisper-small-int8.lock";
constexpr const char* MODEL_FOLDER = "sherpa-onnx-whisper-small-int8";

void install() {
  install_asr_model(local_speech_time(1h));
}

std::string transcribe(Duration limit = 1h) {
  return transcribe_local_file(home() / "manifest.json", {.limit = limit, .max_audio = 5s});
}

std::vector<std::string> names_beside_the_model() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(LocalSpeech::model_dir().parent_path())) {
    names.push_back(entry.path().filename());
  }
  return names;
}

Handler chunked(std::string body, bool then_stall = false) {
  return [=](const Request&, Response& response) {
    response.begin(200, "application/octet-stream");
    response.write(body);
    if (then_stall) response.stall();
  };
}

struct LocalAsr : testing::Test {
  TlsServer server;
  LocalSpeech local{server};
  const Path tokens = LocalSpeech::model_dir() / "small-tokens.txt";
};

TEST_F(LocalAsr, TheFirstUseInstallsTheModelAndOneHelperServesTheNext) {
  EXPECT_EQ(transcribe(), LocalSpeech::TRANSCRIPT);
  EXPECT_EQ(transcribe(), LocalSpeech::TRANSCRIPT);
  EXPECT_EQ(local.downloads(), 4);
  EXPECT_EQ(local.helpers().size(), 1);
  EXPECT_EQ(local.requests().at(1)["id"], 2);
  EXPECT_EQ(OrderedJson(local_asr_status()), (OrderedJson{{"ready", true},
                                                          {"state", "ready"},
                                                          {"model_name", "Whisper small"},
                                                          {"model_dir", LocalSpeech::model_dir().native()},
                                                          {"downloaded_bytes", 4000},
                                                          {"total_bytes", 4000},
                                                          {"error", nullptr}}));
}

TEST_F(LocalAsr, AFileThatChangedIsNoticedAndReplaced) {
  install();
  write_file(tokens, std::string(LocalSpeech::FILE_BYTES, 'x'));
  EXPECT_EQ(local_asr_status().state, LocalAsrState::ModelMissing);
  install();
  EXPECT_EQ(read_file(tokens), LocalSpeech::content());
}

TEST_F(LocalAsr, ABadDownloadIsReportedAndLeavesTheModelFolderAsItWas) {
  write_file(tokens, "earlier");
  const std::string good = LocalSpeech::content();
  const auto endless = [](const Request&, Response& response) {
    response.begin(200, "application/octet-stream");
    while (true) response.write(std::string(300, 'm'));
  };
  const std::pair<Handler, const char*> cases[] = {
      {chunked("x" + good.substr(1)), "checksum mismatch for {}: expected "},
      {chunked(good.substr(1)), "download size mismatch for {}: expected 1000 bytes, got 999"},
      {endless, "download exceeded pinned size for {}: expected at most 1000 bytes"},
      {[](auto&, Response& response) { response.send(200, "x"); }, "content length mismatch for {}: expected 1000"},
      {[](auto&, Response& response) { response.send(404, "x"); }, "HTTP status 404"},
  };
  for (const auto& [handler, pattern] : cases) {
    const Hosting spoilt(server, {LocalSpeech::DECODER_HOST}, handler);
    const std::string error = fmt::format(fmt::runtime(pattern), LocalSpeech::DECODER_URL);
    EXPECT_THAT(error_of([] { transcribe(); }),
                StartsWith("failed to prepare the default local Whisper small model on first use: " + error));
    EXPECT_EQ(local_asr_status().state, LocalAsrState::Failed);
    EXPECT_THAT(local_asr_status().error.value_or(""), StartsWith(error));
    EXPECT_THAT(names_beside_the_model(), UnorderedElementsAre(LOCK_FILE, MODEL_FOLDER));
    EXPECT_EQ(std::distance(fs::directory_iterator(LocalSpeech::model_dir()), {}), 1);
    EXPECT_EQ(read_file(tokens), "earlier");
  }
  EXPECT_THAT(local.helpers(), IsEmpty());
}

TEST_F(LocalAsr, ACancelledInstallationIsNeitherDownloadingNorFailed) {
  server.serve(LocalSpeech::DECODER_HOST, chunked("half", true));
  {
    const Task running([] { transcribe(); });
    ASSERT_TRUE(eventually([] { return local_asr_status().downloaded_bytes == 1004; }));
    EXPECT_EQ(local_asr_status().state, LocalAsrState::Downloading);
  }
  EXPECT_EQ(local_asr_status().state, LocalAsrState::ModelMissing);
  EXPECT_THAT(names_beside_the_model(), ElementsAre(LOCK_FILE));
}

TEST_F(LocalAsr, OnlyAValidManifestIsUsed) {
  Json manifest = read_json_file(home() / "manifest.json");
  manifest["silero_vad.onnx"]["sha256"] = "";
  write_json_atomic(home() / "manifest.json", manifest);
  EXPECT_THAT(error_of(install), HasSubstr("silero_vad.onnx needs a sha256"));
  EXPECT_EQ(local.downloads(), 0);
  set_env("VEMRA_ASR_MODEL_MANIFEST", std::nullopt);
  EXPECT_EQ(local_asr_status().total_bytes, 376'129'181);
}

TEST_F(LocalAsr, WithoutAHelperNothingIsDownloaded) {
  set_env("VEMRA_ASR_HELPER", home());
  EXPECT_THAT(error_of([] { transcribe(); }), StartsWith("local ASR helper is unavailable"));
  EXPECT_EQ(local_asr_status().state, LocalAsrState::HelperMissing);
  EXPECT_EQ(local.downloads(), 0);
}

TEST_F(LocalAsr, AHelperThatMisbehavesFailsOneRequestAndIsReplaced) {
  const std::pair<const char*, const char*> cases[] = {
      {"exit 1", "local ASR helper exited without a response"},
      {"echo loading; answer '\"ok\":true'", "invalid local ASR helper response: loading"},
      {"id=9; answer '\"ok\":false'", "local ASR protocol mismatch: expected v1 request 2, got v1 request 9"},
      {R"(answer '"ok":true,"transcript":" "')", "local ASR helper returned an empty transcript"},
      {R"(answer '"ok":false,"error":"too quiet"')", "too quiet"},
      {R"(answer '"ok":false,"error":null')", "local ASR failed"},
      {"sleep 1000", "local Whisper small timed out after 2s"},
  };
  for (const auto& [behaviour, error] : cases) {
    local.on_request(R"(answer '"ok":true,"transcript":" fine "')");
    EXPECT_EQ(transcribe(), " fine ");
    local.on_request(behaviour);
    const Duration limit = std::string_view(behaviour).starts_with("sleep") ? 2s : 1h;
    EXPECT_THAT(error_of([&] { transcribe(limit); }), StartsWith(error));
    EXPECT_FALSE(is_process_alive(local.helpers().back()));
  }
  EXPECT_EQ(local.helpers().size(), std::size(cases));
}

TEST_F(LocalAsr, AHelperThatDiedInBetweenIsReplacedWithoutAnError) {
  transcribe();
  ::kill(local.helpers().at(0), SIGKILL);
  ASSERT_TRUE(eventually([&] { return !is_process_alive(local.helpers().at(0)); }));
  EXPECT_EQ(transcribe(), LocalSpeech::TRANSCRIPT);
}

// Processes are forked before the server exists, so they learn of it through a file.
void install_once_told() {
  const Path note = home() / "environment.json";
  if (!eventually([&] { return fs::exists(note); })) throw Error("never told");
  for (const auto& [name, value] : read_json_file(note).get<std::map<std::string, std::string>>()) set_env(name, value);
  install();
}

void tell_the_other_processes() {
  Json environment;
  for (const char* name : {"https_proxy", "SSL_CERT_FILE", "VEMRA_ASR_MODEL_MANIFEST"})
    environment[name] = env_raw(name);
  write_json_atomic(home() / "environment.json", environment);
}

TEST(LocalAsrAcrossProcesses, TwoThatInstallAtOnceDownloadOnce) {
  ForkedProcess first(install_once_told), second(install_once_told);
  TlsServer server;
  const LocalSpeech local(server);
  tell_the_other_processes();
  EXPECT_TRUE(first.succeeded());
  EXPECT_TRUE(second.succeeded());
  EXPECT_EQ(local.downloads(), 4);
}

TEST(LocalAsrAcrossProcesses, WhatAKilledOneLeftIsRemovedAndNothingElse) {
  ForkedProcess doomed(install_once_told);
  TlsServer server;
  const LocalSpeech local(server);
  {
    const Hosting slow(server, {LocalSpeech::DECODER_HOST}, chunked("half", true));
    tell_the_other_processes();
    ASSERT_TRUE(eventually([&] { return !slow.requests().empty(); }));
    doomed.kill();
  }
  EXPECT_THAT(names_beside_the_model(), UnorderedElementsAre(LOCK_FILE, HasSubstr(".install-")));
  const std::string unmarked = ".sherpa-onnx-whisper-small-int8.install-" + std::string(32, 'a');
  make_directories(LocalSpeech::model_dir().parent_path() / unmarked);

  install();
  EXPECT_THAT(names_beside_the_model(), UnorderedElementsAre(LOCK_FILE, MODEL_FOLDER, unmarked));
}

}  // namespace
}  // namespace vemra::test
