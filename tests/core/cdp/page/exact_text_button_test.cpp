#include "page_test.h"

namespace vemra::test {
namespace {

using ExactTextButton = PageTest;

TEST_F(ExactTextButton, IsFoundAndClickedFarDownAScrolledPage) {
  show(R"(
    <button class="bg-redder">发布</button><button class="bg-red">发布笔记</button>
    <div id="host" style="margin: 6000px 0 2000px 3000px; width: 2000px"></div>
    <script>
      const root = host.attachShadow({mode: "closed"});
      root.innerHTML = `<button class="big  bg-red" aria-disabled="false"><span>\n 发布 </span></button>`;
      root.firstChild.onclick = (e) => (window.clicked = e.isTrusted);
      window.reveal = () => root.firstChild.scrollIntoView({block: "center", inline: "center"});
    </script>)");
  EXPECT_EQ(page.flattened_exact_text_button("发布", "bg-red")["hit_owned"], false);

  page.evaluate_json("reveal()");
  const Json button = page.flattened_exact_text_button("发布", "bg-red");
  EXPECT_EQ(button["class_name"], "big  bg-red");
  EXPECT_EQ(button["disabled"], false);
  ASSERT_EQ(button["hit_owned"], true);
  page.click(button["x"], button["y"]);
  EXPECT_EQ(page.evaluate_json("window.clicked"), true);
}

TEST_F(ExactTextButton, TellsWhetherItIsDisabledCoveredOrMissing) {
  show(R"(
    <p><button disabled>off</button> <button aria-disabled="true">grey</button></p>
    <p style="position: relative"><button>covered</button><i style="position: absolute; inset: 0"></i></p>
    <a>link</a>
    <button><i><i><i><i><i><i><i>near</i></i></i></i></i></i></i></button>
    <button><i><i><i><i><i><i><i><i>deep</i></i></i></i></i></i></i></i></button>)");
  const struct {
    std::string_view text;
    std::string key;
    Json expected;
  } cases[] = {
      {"off", "disabled", true},
      {"grey", "disabled", true},
      {"covered", "hit_owned", false},
      {"near", "hit_owned", true},
      {"deep", "ok", false},
      {"OFF", "ok", false},
      {"link", "reason", "exact rendered button not found"},
  };
  for (const auto& [text, key, expected] : cases)
    EXPECT_EQ(page.flattened_exact_text_button(text)[key], expected) << text;
}

}  // namespace
}  // namespace vemra::test
