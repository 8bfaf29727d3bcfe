#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vemra {

class PageSession;

// Names one background tab. The session id may be empty.
struct PageKey {
  std::string site_id;
  std::string session_id;

  auto operator<=>(const PageKey&) const = default;
};

// The tabs that stay open between uses, one for each key.
class SitePages {
 public:
  using Pages = std::map<PageKey, std::shared_ptr<PageSession>>;

  // Null when there is none.
  std::shared_ptr<PageSession> find(const PageKey& key) const;
  // Gives the page that the key has afterwards, which is another if that was added first.
  std::shared_ptr<PageSession> add(const PageKey& key, const std::shared_ptr<PageSession>& page);
  // Both forget a page even when closing it fails. `close_all` tries every page before it reports a failure.
  void close(const PageKey& key);
  void close_all();
  // Forgets the pages without closing them.
  Pages take_all();

 private:
  mutable std::mutex mutex_;
  Pages pages_;
};

}  // namespace vemra
