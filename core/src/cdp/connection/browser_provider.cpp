/*
 * Gets a browser in the way the profile asks for and shakes hands with it. A local one is either
 * found running or reached through the managed browser, while a remote one comes from a hosted
 * session that is kept, so that a later `open` can return to it. What is held for one set of
 * options is given back when the options change.
 */
#include "cdp/connection/browser_provider.h"

#include "cdp/connection/discovery.h"
#include "cdp/connection/raw_client.h"
#include "util/log.h"

namespace vemra {
namespace {

// The browser may hold the handshake until the user consents.
constexpr Duration HANDSHAKE_LIMIT = 60s;

BrowserLink shake_hands(const BrowserEndpoint& endpoint) {
  // The context wraps the time limit, so a timeout names the browser too. Only the origin is
  // given, since the rest of the address may be a secret.
  return with_context("failed to connect CDP websocket at " + endpoint.url.origin(), [&] {
    return with_timeout(HANDSHAKE_LIMIT, "handshake timed out", [&] {
      return BrowserLink{endpoint, std::make_shared<RawCdpClient>(endpoint.url)};
    });
  });
}

BrowserEndpoint require_existing_browser() {
  if (const auto endpoint = find_existing_browser()) return *endpoint;
  throw Error(
      "failed to connect CDP: no running browser allows remote debugging; switch it on at "
      "chrome://inspect/#remote-debugging");
}

}  // namespace

BrowserLink BrowserProvider::open(const ChromeConnectOptions& options) {
  // Gives back what the old options held, which would otherwise be kept beside the new browser.
  if (options != options_) release(nullptr);
  options_ = options;
  return options.profile == ChromeProfile::Remote ? open_hosted() : shake_hands(find_local_browser());
}

void BrowserProvider::release(RawCdpClient* client) {
  managed_.close(client);
  release_hosted();
}

BrowserEndpoint BrowserProvider::find_local_browser() {
  if (options_.profile == ChromeProfile::Existing) return require_existing_browser();
  std::optional<BrowserEndpoint> existing;
  // A managed browser that is already running comes before the user's own, so a reconnect returns
  // to it. If the search fails, that is logged and the managed browser is used.
  if (options_.profile == ChromeProfile::Auto && !managed_.is_running())
    log_failure("passing over the user's browser", [&] { existing = find_existing_browser(); });
  if (existing) return *existing;
  return managed_.reach(options_.user_data_dir ? *options_.user_data_dir : managed_chrome_user_data_dir());
}

BrowserLink BrowserProvider::open_hosted() {
  std::optional<BrowserLink> link;
  if (hosted_ && !hosted_->term.is_over())
    log_failure("failed to return to the hosted session", [&] { link = shake_hands_with(*hosted_); });
  if (link) return *link;

  // The old session is kept until there is a new one: if only the network is down, the next try returns to it.
  const Instant start = Clock::now();
  const RemoteBrowserSession session = create_remote_browser_session();
  release_hosted();
  // Counted from before the request, so the time the request took is part of the term. The cap
  // keeps `start + length` from overflowing when the timeout is huge.
  const Duration length = std::min(from_seconds(static_cast<double>(session.timeout_seconds)), NEVER - start);
  hosted_ = Hosted{session, {.timeout_seconds = session.timeout_seconds, .ends_at = start + length}};
  // The session is stored before this handshake, so if it fails, the session can still be tried
  // again or released.
  return shake_hands_with(*hosted_);
}

BrowserLink BrowserProvider::shake_hands_with(const Hosted& hosted) {
  return with_context("failed to reach the remote browser", [&] {
    return shake_hands(
        {.url = Url::parse(hosted.session.connect_url), .source = "remote:cloud", .hosted = hosted.term});
  });
}

void BrowserProvider::release_hosted() {
  // Emptied before the call, so that a release that throws is not repeated for the same session.
  if (const auto hosted = std::exchange(hosted_, std::nullopt)) release_remote_browser_session(hosted->session);
}

}  // namespace vemra
