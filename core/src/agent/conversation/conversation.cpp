/*
 * Keeps a chat's turns in one JSON file inside the conversation's directory. Loading builds the
 * whole conversation in memory, and recording a turn appends to it and rewrites the whole file.
 * The next turn's directory is numbered from the runs in memory, so it has to be chosen before
 * that turn is recorded, and from a freshly loaded conversation.
 */
#include "agent/conversation/conversation.h"

#include "agent/records/run_dirs.h"
#include "agent/records/safe_names.h"
#include "telemetry/redaction.h"
#include "util/error.h"
#include "util/json_file.h"
#include "util/log.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra {
namespace {

constexpr std::string_view CONVERSATION_FILE = "conversation.json";
// Its older name.
constexpr std::string_view SESSION_FILE = "session.json";
constexpr size_t MAX_SLUG_CHARS = 40;

std::string dir_id(const Path& dir) {
  // A path such as "chats/a/" has no filename, so its parent supplies "a". The root yields an
  // empty name and becomes "session".
  const std::string name = (dir.has_filename() ? dir : dir.parent_path()).filename();
  return is_one_of(name, {"", ".."}) || !is_valid_utf8(name) ? "session" : name;
}

OrderedJson stored_run(const Conversation::Run& run) {
  OrderedJson stored = {{"user", run.user},
                        {"run_dir", run.run_dir.native()},
                        {"status", run.status},
                        {"timestamp_ms", run.timestamp_ms}};
  // Written only when set, because on replay a stored fallback takes the place of the report.
  if (run.assistant_fallback) stored["assistant_fallback"] = *run.assistant_fallback;
  return stored;
}

Conversation parse_conversation(const Path& dir, const Json& stored) {
  Conversation conversation{.id = dir_id(dir),
                            .dir = dir,
                            .model = string_at(stored, "model"),
                            .created_at_ms = stored.at("created_at_ms"),
                            .updated_at_ms = stored.at("updated_at_ms")};
  // A missing key or a value of the wrong type throws here, and load() adds the file's path to the
  // message.
  for (const Json& run : stored.at("runs").get_ref<const Json::array_t&>()) {
    conversation.runs.push_back({run.at("user"), run.at("run_dir").get<std::string>(), run.at("status"),
                                 run.at("timestamp_ms"), string_at(run, "assistant_fallback")});
  }
  return conversation;
}

void persist(const Conversation& conversation) {
  OrderedJson stored = {{"model", conversation.model},
                        {"created_at_ms", conversation.created_at_ms},
                        {"updated_at_ms", conversation.updated_at_ms},
                        {"runs", OrderedJson::array()}};
  for (const Conversation::Run& run : conversation.runs) stored["runs"].push_back(stored_run(run));
  write_json_atomic(conversation.dir / CONVERSATION_FILE, stored);

  // The old file goes only after the new one is written, so a failed write loses nothing. If the
  // removal fails, load() still prefers the new file.
  std::error_code ignored;
  fs::remove(conversation.dir / SESSION_FILE, ignored);
}

}  // namespace

Conversation Conversation::create_at(const Path& dir, std::optional<std::string> model) {
  const uint64_t created = unix_millis();
  Conversation conversation{dir_id(dir), dir, std::move(model), created, created};
  persist(conversation);
  return conversation;
}

Conversation Conversation::load(const Path& dir) {
  // The older file must not stand in for a newer one that merely cannot be read: the next write would lose turns.
  std::error_code failure;
  const bool is_older = !fs::exists(dir / CONVERSATION_FILE, failure) && fs::exists(dir / SESSION_FILE, failure);
  const Path path = dir / (is_older ? SESSION_FILE : CONVERSATION_FILE);
  const Json stored = read_json_file(path);
  return with_context(fmt::format("failed to parse {}", path), [&] { return parse_conversation(dir, stored); });
}

Path Conversation::next_turn_dir(std::string_view user) const {
  // Secrets are redacted before the cut to 40 characters, since a secret cut in half might no
  // longer be recognised and would stay in the directory name. With one run recorded, the name
  // starts with "turn-02_".
  return first_free_path(dir /
                         fmt::format("turn-{:02}_{}", runs.size() + 1,
                                     first_chars(sanitize_label(redact_secrets(user), "message"), MAX_SLUG_CHARS)));
}

void Conversation::record_run(std::string user, std::string assistant_fallback, const Path& run_dir,
                              std::string status) {
  std::error_code counts_as_missing;
  // An error while looking counts as no report, so the fallback answer is kept rather than
  // dropped.
  const bool report_has_answer = status == "completed" && fs::is_regular_file(run_dir / REPORT_FILE, counts_as_missing);

  updated_at_ms = unix_millis();
  runs.push_back({std::move(user), run_dir, std::move(status), updated_at_ms});
  if (!report_has_answer && !assistant_fallback.empty()) runs.back().assistant_fallback = std::move(assistant_fallback);
  // The turn stays in memory when the write fails, so a later successful write from this object
  // includes it.
  log_failure("failed to persist conversation.json", [this] { persist(*this); });
}

}  // namespace vemra
