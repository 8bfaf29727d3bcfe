// Browsers hosted by the cloud service. Every failure's text holds "remote browser", by which it is classified.
#pragma once

#include <cstdint>
#include <string>

#include "cloud/client.h"
#include "util/error.h"

namespace vemra {

struct RemoteBrowserSession {
  std::string session_id;
  // A secret: whoever has it drives the browser. Show no more than its origin.
  std::string connect_url;
  // How long after its creation the service ends the session.
  int64_t timeout_seconds = 0;
  // Who created it, since the settings or the account may change before it is released.
  CloudAccess owner;
};

// The account has used up its hosted browser time for the day.
class RemoteBrowserQuotaExceeded : public Error {
 public:
  RemoteBrowserQuotaExceeded() : Error("the daily remote browser time is used up") {}
};

// Needs an account. The caller must release what it gets.
RemoteBrowserSession create_remote_browser_session();

// Ends the session, and logs how that went. It is fit for a destructor: it runs in cancelled work too, takes at most
// five seconds, and never fails, because the service reaps the session in the end.
void release_remote_browser_session(const RemoteBrowserSession& session) noexcept;

}  // namespace vemra
