/*
 * Stamps events and trace resources with where they come from. An event gets the application's
 * facts, the account and the machine's facts in one flat object, while a trace gets a shorter list
 * of attributes on its resource. Both read the account at the moment of the call.
 */
#include "telemetry/enrichment.h"

#include "cloud/account.h"
#include "platform/launcher.h"
#include "platform/machine_info.h"
#include "telemetry/trace/attributes.h"
#include "telemetry/trace/trace_file.h"
#include "util/text.h"
#include "util/version.h"

namespace vemra {
namespace {

std::string_view source_of(const TelemetryOrigin& origin) {
  return origin.desktop ? "desktop" : "cli_daemon";
}

// A blank text or an absent number leaves its key out, so a missing fact is not mistaken for an
// empty one.
void add_device_facts(Json& properties, bool desktop) {
  const auto add_text = [&](const char* key, const std::string& fact) {
    if (!is_blank(fact)) properties[key] = fact;
  };
  const MachineInfo& machine = machine_info();
  properties["platform"] = machine.os;
  add_text("os_version", machine.os_version);
  add_text("os_kernel_version", machine.kernel_version);
  add_text("cpu_model", machine.cpu_model);
  if (machine.memory_total_mb) properties["memory_total_mb"] = *machine.memory_total_mb;
  if (machine.cpu_count) properties["cpu_count"] = *machine.cpu_count;
  if (desktop) return;

  // Static, so each is looked up once, at the first event that does not come from the desktop
  // application.
  static const std::string TERMINAL = terminal_app();
  static const std::string PARENT = parent_process_name();
  add_text("terminal_app", TERMINAL);
  add_text("parent_process", PARENT);
}

}  // namespace

Json enrich_properties(Json properties, const TelemetryOrigin& origin, int64_t created_at_ms) {
  // The update below needs an object: a bare 5 becomes {"value": 5}.
  if (!properties.is_object()) properties = Json{{"value", properties}};
  // Overwrites members of the same name that the caller has set, whereas `emplace` below keeps an
  // `account_phone` that is already there.
  properties.update({{"schema_version", 1},
                     {"app", "vemra"},
                     {"source", source_of(origin)},
                     {"app_version", app_version()},
                     {"session_id", origin.app_session_id},
                     {"created_at_ms", created_at_ms}});
  if (const auto account = telemetry_account_snapshot()) properties.emplace("account_phone", account->phone);
  add_device_facts(properties, origin.desktop);
  return properties;
}

void enrich_trace_resource(Json& trace, const TelemetryOrigin& origin) {
  Json::array_t* attributes = resource_attributes(trace);
  // A trace without a resource to write to stays as it is.
  if (!attributes) return;
  add_attribute(*attributes, "vemra.source", source_of(origin));
  add_attribute(*attributes, "vemra.install_id", origin.install_id);
  add_attribute(*attributes, "vemra.app_session_id", origin.app_session_id);
  if (const auto account = telemetry_account_snapshot())
    add_attribute(*attributes, "vemra.account_phone", account->phone);
}

}  // namespace vemra
