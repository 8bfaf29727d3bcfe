// The folder of a run that the last process left running, read back at start and then replayed for the window: its
// run record, its conversation, a tool call's record and output, and a model call's request and reply, apart by NUL
// bytes. No content of them may keep the program from starting, and what it repairs must read as ended.
#include "agent/records/run_dirs.h"
#include "stored_file.h"
#include "tasks/registry.h"
#include "tasks/timeline/recorded_events.h"
#include "util/json_file.h"
#include "util/text.h"

namespace {

constexpr std::string_view PARTS[] = {
    "session/turn-01/run.json",
    "session/conversation.json",
    "session/turn-01/tools/step-001-call-01-search/tool.json",
    "session/turn-01/tools/step-001-call-01-search/output.json",
    "session/turn-01/llm/001.response.json",
    "session/turn-01/llm/001.request.json",
};

bool says_running(const vemra::Path& record) {
  const auto stored = vemra::try_read_json_file(record);
  return stored && vemra::text_at(*stored, "status") == "running";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> texts = vemra::split(vemra::text_of(data, size), std::string_view("\0", 1));
  const vemra::Path folder = vemra::empty_store();
  for (size_t index = 0; index < texts.size() && index < std::size(PARTS); ++index) {
    vemra::make_directories((folder / PARTS[index]).parent_path());
    vemra::write_file(folder / PARTS[index], texts[index]);
  }
  const vemra::Json task = {{"task_id", "t"},
                            {"task", "go"},
                            {"status", "running"},
                            {"session_dir", (folder / "session").native()},
                            {"run_dir", (folder / "session/turn-01").native()}};
  vemra::write_json_atomic(folder / "app/tasks.json", vemra::Json::array({task}));

  const vemra::AgentTaskRegistry registry(folder / "app");
  if (registry.require("t").is_active()) abort();
  if (says_running(folder / PARTS[0]) || says_running(folder / PARTS[2])) abort();
  (void)vemra::recorded_events(folder / "session/turn-01");
  return 0;
}
