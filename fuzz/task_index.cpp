// tasks.json, the index of every task, read at start. No content of it may keep the program from starting.
#include "stored_file.h"
#include "tasks/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vemra::Path file = vemra::store_input(data, size, "tasks.json");
  const vemra::AgentTaskRegistry registry(file.parent_path());
  for (const vemra::AgentTaskSnapshot& task : registry.list()) {
    if (task.is_active()) abort();
  }
  // What it wrote back must read again as the same tasks.
  if (vemra::AgentTaskRegistry(file.parent_path()).list().size() != registry.list().size()) abort();
  return 0;
}
