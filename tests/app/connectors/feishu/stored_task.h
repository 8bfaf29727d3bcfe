#pragma once

#include "config/paths.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {

// Lays a finished task with the id "t1" into the home, with one post in its archive.
inline void store_finished_task(const std::string& answer) {
  const Path run_dir = home() / "run";
  write_json_atomic(run_dir / "notes.json",
                    parse_json(R"([{"note_id": "dy:1", "site": "dy", "title": "Cats", "url": "https://a.test/1"}])"));
  const Json task = {{"task_id", "t1"}, {"task", "猫 <question>"}, {"status", "completed"},
                     {"run_id", "r1"},  {"run_dir", run_dir},      {"final_text", answer}};
  write_json_atomic(app_data_dir() / "tasks.json", Json::array({task}));
}

}  // namespace vemra::test
