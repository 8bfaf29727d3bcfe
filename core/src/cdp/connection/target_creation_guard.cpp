/*
 * Creates a tab in a task, which also registers it as owned, and closes it on destruction while
 * the guard is armed. The id is fetched from the task once and then kept.
 */
#include "cdp/connection/target_creation_guard.h"

#include "cdp/connection/cdp.h"
#include "cdp/connection/targets.h"

namespace vemra {

TargetCreationGuard::TargetCreationGuard(Cdp& cdp, std::string url, bool background)
    : cdp_(cdp), creation_([&cdp, url = std::move(url), background] {
        std::string id = create_target(*cdp.browser_client(), url, background);
        cdp.tabs().register_owned(id, url);
        return id;
      }) {}

TargetCreationGuard::~TargetCreationGuard() {
  // If the id was not fetched yet, this waits for the creation first, so a tab that is named late
  // is still closed.
  if (armed_) clean_up([this] { cdp_.close_owned_target(target_id()); });
}

const std::string& TargetCreationGuard::target_id() {
  try {
    if (!target_id_) target_id_ = creation_.get();
    return *target_id_;
  } catch (const std::exception&) {
    // There is no tab to close.
    disarm();
    throw;
  }
}

}  // namespace vemra
