// What every event and every uploaded trace says of where it comes from.
#pragma once

#include <string>

#include "util/json.h"

namespace vemra {

struct TelemetryOrigin {
  std::string install_id;
  // New at every start.
  std::string app_session_id;
  // Whether the desktop application is the host.
  bool desktop = true;
};

// Adds the facts of the application, the machine and the account that is signed in now. The result is an object.
Json enrich_properties(Json properties, const TelemetryOrigin& origin, int64_t created_at_ms);
void enrich_trace_resource(Json& trace, const TelemetryOrigin& origin);

}  // namespace vemra
