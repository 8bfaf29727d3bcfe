#pragma once

#include <memory>

#include "cdp/page/page_session.h"
#include "support/chromium.h"

namespace vemra::test {

// A blank background tab in a Chromium of its own, whose hosts are those of `server`. It sets the platform "other" to
// instant, so that only a platform with a name is paced.
class TestTab {
 public:
  explicit TestTab(const TlsServer& server);

  const SharedPage& page() const { return page_; }
  const Chromium& browser() const { return browser_; }
  Chromium& browser() { return browser_; }

 private:
  Chromium browser_;
  std::shared_ptr<Cdp> cdp_;
  SharedPage page_;
};

}  // namespace vemra::test
