/*
 * Sets up port files and environment variables in a temporary home and checks which browser is
 * found and how its source is described. Probing reports a status, while finding gives the address
 * to connect to, and the two must agree on which candidates count. Failed lookups are checked for
 * what they reveal of a configured address. The last test covers how the managed profile's folder
 * is worked out.
 */
#include "cdp/connection/discovery.h"

#include <unistd.h>

#include "cdp/connection/connect_options.h"
#include "cdp/connection/remote_debugging.h"
#include "support/dead_ports.h"
#include "support/expectations.h"
#include "support/forked_process.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// The file holds the port on its first line and the path on its second. The folder returned is the
// full one under the home, ready for use as a setting.
Path announce_port(const Path& profile, uint16_t port, std::string_view path = "/devtools/browser/id") {
  write_file(port_file_of(home() / profile), fmt::format("{}\n{}", port, path));
  return home() / profile;
}

TEST(Discovery, TakesTheFirstPortFileThatIsSoundAndAlive) {
  const ClosedPort stale;
  const SilentPort alive;
  announce_port(".config/google-chrome", stale.port());
  // The port is alive, but this path is not sound: put after the host and port, it would turn them
  // into user information and lead to another host.
  announce_port(".config/chromium", alive.port(), "@elsewhere.test/");
  EXPECT_EQ(probe_remote_debugging(), ChromeDebuggingStatus::Waiting);

  const Path edge = announce_port(".config/microsoft-edge", alive.port());
  // Two sound candidates now exist, and the earlier one in the search order wins.
  announce_port(".config/BraveSoftware/Brave-Browser", alive.port());
  EXPECT_EQ(probe_remote_debugging(), ChromeDebuggingStatus::Ready);
  EXPECT_EQ(find_existing_browser()->url.str(), alive.url("ws") + "/devtools/browser/id");
  EXPECT_EQ(find_existing_browser()->source, "active_port:" + edge.string());

  set_env("VEMRA_CHROME_USER_DATA_DIR", announce_port("named", alive.port()));
  EXPECT_EQ(find_existing_browser()->user_data_dir, home() / "named");
}

TEST(Discovery, TheEnvironmentComesFirstAndTheProbeSendsNothing) {
  const LoopbackServer browser([](const Request& request, Response& response) {
    if (request.path == "/json/version") response.send_json({{"webSocketDebuggerUrl", "ws://127.0.0.1:9/told"}});
  });
  announce_port(".config/chromium", browser.port());
  // The port file above names the same server with another path, so "/told" below shows that the
  // variable came first.
  set_env("VEMRA_CDP_URL", browser.url("/"));
  EXPECT_EQ(probe_remote_debugging(), ChromeDebuggingStatus::Ready);
  EXPECT_THAT(browser.requests(), IsEmpty());
  EXPECT_EQ(find_existing_browser()->url.path(), "/told");

  // VEMRA_CDP_URL is still set, so this also shows which of the two variables wins.
  set_env("VEMRA_CDP_WS", "ws://127.0.0.1:9/named");
  EXPECT_EQ(find_existing_browser()->url.path(), "/named");
  EXPECT_EQ(find_existing_browser()->source, "env:VEMRA_CDP_WS");
}

TEST(Discovery, ErrorsShowNoMoreOfAnAddressThanItsOrigin) {
  const ClosedPort closed;
  set_env("VEMRA_CDP_URL", closed.url() + "/secret?token=secret");
  EXPECT_THAT(error_of(find_existing_browser), AllOf(HasSubstr(closed.url()), Not(HasSubstr("secret"))));
  set_env("VEMRA_CDP_WS", "secret");
  EXPECT_THAT(error_of(probe_remote_debugging),
              AllOf(StartsWith("invalid chrome debugging endpoint: "), Not(HasSubstr("secret"))));
}

TEST(Discovery, AnUnreadableProfileAsksForPermission) {
  fs::permissions(port_file_of(announce_port(".config/chromium", 9)), fs::perms::none);
  // Root can read the file whatever its permissions, and a process that gives up root can't take
  // it back. The check therefore runs in a child, which reports a wrong status by failing.
  ForkedProcess ordinary_user([] {
    constexpr uid_t NOBODY = 65534;
    if (::geteuid() == 0 && ::setuid(NOBODY) != 0) throw SystemError("setuid");
    if (probe_remote_debugging() != ChromeDebuggingStatus::PermissionRequired) throw Error("another status");
  });
  EXPECT_TRUE(ordinary_user.succeeded());
}

TEST(ManagedProfileFolder, ExpandsTheHomeAndVariables) {
  EXPECT_EQ(managed_chrome_user_data_dir(), home() / ".vemra/chrome-profile");
  set_env("PLACE", "desk");
  // The braces end the name before the "s", which gives "desks".
  set_env("VEMRA_HOME", "~/${PLACE}s");
  EXPECT_EQ(managed_chrome_user_data_dir(), home() / "desks/chrome-profile");
  // This names the whole folder, so nothing is added to it. A dollar sign with no name after it
  // stays as it is.
  set_env("VEMRA_CHROME_PROFILE_DIR", "/$PLACE/5$");
  EXPECT_EQ(managed_chrome_user_data_dir(), "/desk/5$");
  set_env("PLACE", std::nullopt);
  EXPECT_THAT(error_of(managed_chrome_user_data_dir), HasSubstr("$PLACE is not set"));
}

}  // namespace
}  // namespace vemra::test
