// Where runs are kept, and where a run directory keeps each of its records.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>

#include "util/path.h"

namespace vemra {

inline constexpr std::string_view RUN_RECORD_FILE = "run.json";
inline constexpr std::string_view REPORT_FILE = "report.md";
// These two are in the directory of a tool call.
inline constexpr std::string_view TOOL_MANIFEST_FILE = "tool.json";
inline constexpr std::string_view TOOL_OUTPUT_FILE = "output.json";

// VEMRA_RUNS_DIR, else the `runs.dir` setting, else ~/.vemra/runs.
Path default_runs_root();

// A path such as "20260502_140309_LABEL" under the runs root. It creates nothing, but never gives a path twice.
Path make_run_dir(std::string_view label);

// The first of "WANTED", "WANTED_2", "WANTED_3", … that neither exists nor is reserved.
Path first_free_path(const Path& wanted, const std::set<Path>& reserved = {});

// "llm/007.request.json" and "llm/007.response.json"
Path llm_request_path(const Path& run_dir, uint32_t number);
Path llm_response_path(const Path& run_dir, uint32_t number);
// "tools/step-004-call-01-read_file"
Path tool_call_dir(const Path& run_dir, uint32_t step, uint32_t sequence, std::string_view tool_name);

}  // namespace vemra
