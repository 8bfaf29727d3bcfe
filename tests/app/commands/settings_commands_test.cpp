#include "support/application/test_application.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

TEST(ConfigCommands, ShowWhatIsStoredBesideWhatAppliesWithoutIt) {
  TestApplication app;
  Json expected = {{"chrome_source", "existing"},
                   {"chrome_profile_dir", ""},
                   {"chrome_profile_dir_default", home() / ".vemra/chrome-profile"},
                   {"output_dir", ""},
                   {"output_dir_default", home() / ".vemra/runs"}};
  EXPECT_EQ(app.invoke("config_get"), expected);

  app.invoke("config_set", {{"key", "chrome.profile"}, {"value", "managed"}});
  app.invoke("config_set", {{"key", "runs.dir"}, {"value", "~/research"}});
  expected.update({{"chrome_source", "managed"}, {"output_dir", home() / "research"}});
  EXPECT_EQ(app.invoke("config_get"), expected);

  app.invoke("config_unset", {{"key", "runs.dir"}});
  EXPECT_EQ(app.invoke("config_get")["output_dir"], "");
}

TEST(OpenExternal, HandsOnlyWebAddressesToTheOpenerAsOneArgument) {
  Clock::set_speed(0.1);
  install_script("xdg-open", R"(printf '%s\n' "$@" >>"$HOME/opened"; case $1 in *refused) exit 4 ;; esac)");
  TestApplication app;
  const auto open = [&](const std::string& url) {
    return error_of([&] { app.invoke("open_external", {{"url", url}}); });
  };

  for (const std::string url :
       {"HTTPS://a.test/", " https://a.test/", "file:///etc/passwd", "mailto:a@a.test", "--help"})
    EXPECT_EQ(open(url), "refusing to open non-web url: " + url);
  EXPECT_EQ(open("https://a.test/a b?c=$(d)&e"), "(no error)");
  EXPECT_EQ(open("http://a.test/refused"), "failed to open http://a.test/refused: exit status: 4");

  EXPECT_EQ(read_file(home() / "opened"), "https://a.test/a b?c=$(d)&e\nhttp://a.test/refused\n");
}

}  // namespace
}  // namespace vemra::test
