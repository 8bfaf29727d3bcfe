#include "sites/common/call_stats.h"

#include "media/ocr.h"
#include "sites/common/results.h"
#include "util/json_file.h"
#include "util/log.h"

namespace vemra {
namespace {

Path stats_file(const ToolContext& context, std::string_view name) {
  return call_directory(context) / "stats" / name;
}

}  // namespace

void write_call_stats(const ToolContext& context, std::string_view name, const Json& value) {
  log_failure("failed to write call statistics", [&] { write_json_atomic(stats_file(context, name), value); });
}

void append_call_stats(const ToolContext& context, std::string_view name, const Json& line) {
  log_failure("failed to append to call statistics",
              [&] { append_to_file(stats_file(context, name), to_json_text(line) + '\n'); });
}

void write_cover_ocr_stats(const ToolContext& context, size_t covers, Duration predict, Duration wall) {
  if (covers == 0) return;
  const Json summary = {{"covers", covers}, {"ocr_predict_ms", to_millis(predict)}, {"ocr_wall_ms", to_millis(wall)}};
  write_call_stats(context, "ocr.json", {{"ocr", ocr_diagnostics()}, {"summary", summary}});
}

}  // namespace vemra
