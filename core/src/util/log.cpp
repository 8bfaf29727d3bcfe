/*
 * Writes messages to standard error through one spdlog logger, which the first call builds with
 * the threshold from VEMRA_LOG and later calls share.
 */
#include "util/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "util/environment.h"

namespace vemra {
namespace {

spdlog::logger* make_logger() {
  auto* logger = new spdlog::logger("vemra", std::make_shared<spdlog::sinks::stderr_sink_mt>());
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %l: %v");
  logger->set_level(spdlog::level::from_str(env_value("VEMRA_LOG").value_or("warn")));
  return logger;
}

}  // namespace

void write_log(LogLevel level, fmt::string_view format, fmt::format_args arguments) {
  // Indexed by the numeric value of `LogLevel`, so the entries must keep the order of that enum.
  constexpr spdlog::level::level_enum LEVELS[] = {spdlog::level::debug, spdlog::level::info, spdlog::level::warn,
                                                  spdlog::level::err};
  // Never destroyed, so that the destructors of other statics can still log.
  static spdlog::logger* const logger = make_logger();
  const auto severity = LEVELS[static_cast<size_t>(level)];
  // Checking first spares the cost of formatting a message that would be dropped.
  if (logger->should_log(severity)) logger->log(severity, fmt::vformat(format, arguments));
}

}  // namespace vemra
