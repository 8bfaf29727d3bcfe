#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cdp/connection/browser_events.h"

namespace vemra {

enum class TabFate {
  Open,
  // Vemra is done with it, but it may not be closed yet.
  Dismissed,
  // It did not outlast a reconnect.
  Lost,
  ClosedByUser,
};

struct TabRecord {
  // Whether Vemra opened it. Only such a tab is ever closed.
  bool owned = false;
  TabFate fate = TabFate::Open;
  // Where it was when the connection was last lost.
  std::string last_url;
};

// What Vemra knows of the tabs that it drives. It outlives each connection, so that a recovery can tell what became
// of them.
class TabLedger {
 public:
  void register_owned(const std::string& target_id, std::string url);
  // No effect on a tab that is known already.
  void register_borrowed(const std::string& target_id);
  void unregister(const std::string& target_id);
  std::optional<TabRecord> find(const std::string& target_id) const;
  std::vector<std::string> owned_tabs(TabFate fate) const;

  // Answers whether the caller is to close the tab. Any other is forgotten, unless it was dismissed before.
  bool dismiss(const std::string& target_id);
  void dismiss_all();
  // Answers whether this was the user closing a tab of Vemra's.
  bool note_destroyed(const std::string& target_id);
  void note_addresses(const PageList& pages);
  // After a reconnect: the tabs that are not among `pages` are lost.
  void note_survivors(const PageList& pages);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, TabRecord> tabs_;
};

}  // namespace vemra
