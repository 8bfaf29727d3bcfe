/*
 * Checks the model, the account and the browser settings, and turns each failure into an error
 * with a code. `run_preflight` makes these checks from the raw selection, while a run calls
 * `checked_backend` again for the backend it will use.
 */
#include "tasks/run/preflight.h"

#include "cdp/connection/connect_options.h"
#include "cloud/account.h"
#include "cloud/browser_sessions.h"
#include "sites/registry.h"
#include "tasks/run/site_selection.h"

namespace vemra {
namespace {

constexpr std::string_view MODEL_CONFIG = "preflight_model_config";

ChromeProfile configured_profile() {
  return preflight("preflight_browser_config", ChromeConnectOptions::from_config).profile;
}

}  // namespace

Error preflight_error(std::string_view code, std::string_view detail) {
  return Error(to_json_text(OrderedJson{{"code", code}, {"detail", detail}}));
}

SharedBackend checked_backend(const ModelWish& wish, std::string_view task_id) {
  const Provider provider = preflight(MODEL_CONFIG, [&] { return resolve_provider(wish); });
  if (provider == Provider::Vemra && !auth_session().logged_in)
    throw preflight_error("preflight_auth", "sign in to use the hosted model");
  return preflight(MODEL_CONFIG, [&] { return create_llm_provider_for_task(wish, task_id); });
}

ModelChoice run_preflight(const ModelWish& wish, const std::vector<std::string>& sites) {
  checked_backend(wish);
  // Called only for the failure it throws when the browser settings cannot be read.
  if (sites_need_browser(expand_sites(sites))) configured_profile();
  return resolve_model(wish);
}

Error browser_preflight_error(const std::exception& failure) {
  // The quota comes first, since it has a code of its own. After it the profile is read, and if
  // that fails, its configuration error is thrown in place of this one.
  if (find_cause<RemoteBrowserQuotaExceeded>(failure))
    return preflight_error("preflight_browser_remote_quota", failure.what());
  const bool is_remote = configured_profile() == ChromeProfile::Remote;
  return preflight_error(is_remote ? "preflight_browser_remote" : "preflight_browser", failure.what());
}

}  // namespace vemra
