#pragma once

#include <memory>
#include <string>

namespace vemra {

class Cdp;
class PageSession;

// Hands out tabs of the connected browser as page sessions.
class PageSessionManager {
 public:
  explicit PageSessionManager(std::shared_ptr<Cdp> cdp) : cdp_(std::move(cdp)) {}

  // Both open an owned target. Unless `url` is empty or "about:blank", that is a paced action which waits for the
  // document. A call that fails or is cancelled leaves no tab.

  // In the foreground. The tab outlives its session.
  std::shared_ptr<PageSession> create_page(const std::string& url) const;
  // The tab closes with its session.
  std::shared_ptr<PageSession> create_background_page(const std::string& url) const;

  // A session on a tab that is open already. The tab outlives it.
  std::shared_ptr<PageSession> attach_page(const std::string& target_id) const;

 private:
  std::shared_ptr<PageSession> create(const std::string& url, bool background) const;

  std::shared_ptr<Cdp> cdp_;
};

}  // namespace vemra
