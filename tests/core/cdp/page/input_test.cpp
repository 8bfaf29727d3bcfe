#include "page_test.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

class Input : public PageTest {
 protected:
  Input() {
    show(R"(
      <button style="position: fixed; left: 0; top: 0; width: 100px; height: 40px">Press</button>
      <form style="margin-top: 60px" onsubmit="event.preventDefault(); submits++"><input id="line" value="old"></form>
      <textarea id="area">old</textarea>
      <div id="rich" contenteditable>old <b>text</b></div>
      <div id="host"></div>
      <input id="upload" type="file" multiple>
      <script>
        var submits = 0, events = [];
        host.attachShadow({mode: "open"}).innerHTML = "<textarea></textarea>";
        for (const type of ["mousemove", "mousedown", "mouseup", "click"])
          document.querySelector("button").addEventListener(type, (e) => e.isTrusted && events.push(type));
        addEventListener("input", (e) => e.isTrusted || events.push("untrusted input"));
      </script>)");
  }
};

TEST_F(Input, ABackgroundTabSeesTrustedMouseEvents) {
  page.mouse_move(300, 300);
  page.click(50.5, 20.5);
  EXPECT_EQ(page.evaluate_json("events"), Json::array({"mousemove", "mousedown", "mouseup", "click"}));
}

TEST_F(Input, TypedTextArrivesWholeAndNeverSubmits) {
  const struct {
    std::string_view selector;
    std::string_view reading;
    std::string_view expected;
  } fields[] = {
      {"#area", "area.value", "你好😀\na.b\n(c)"},
      {"#rich", "rich.innerText", "你好😀\na.b\n(c)"},
      {"#line", "line.value", "你好😀a.b(c)"},
  };
  for (const auto& [selector, reading, expected] : fields) {
    page.focus_and_select(selector);
    page.type_chars("你好😀\na.b\n(c)");
    EXPECT_EQ(page.evaluate_json(reading), expected) << selector;
  }
  EXPECT_EQ(page.evaluate_json("[submits, events]"), parse_json("[0, []]"));
}

TEST_F(Input, LineFeedsReachAFieldInAShadowRoot) {
  page.evaluate_json("host.shadowRoot.firstChild.focus()");
  page.type_chars("a\nb");
  EXPECT_EQ(page.evaluate_json("host.shadowRoot.firstChild.value"), "a\nb");
}

TEST_F(Input, KeysTypeEditAndSubmit) {
  page.focus_and_select("#line");
  page.type_text("zx");
  for (const char* key : {"Backspace", "Home", "a", "7", " ", ".", "\"", "#", "$", "%", "&", "'", "(", "NoSuchKey"})
    page.press_key(key);
  EXPECT_EQ(page.evaluate_json("line.value"), "a7 .\"#$%&'(z");
  page.press_key("Enter");
  EXPECT_EQ(page.evaluate_json("submits"), 1);
}

TEST_F(Input, AttachesFilesByTheirRealPaths) {
  write_file(home() / "real.jpg", "12345");
  fs::create_symlink(home() / "real.jpg", home() / "link.jpg");
  page.set_file_input_files("#upload", {home() / "link.jpg"});
  EXPECT_EQ(page.evaluate_json("[...upload.files].map((f) => `${f.name} ${f.size}`)"), Json::array({"real.jpg 5"}));
}

TEST_F(Input, RefusesMissingFieldsAndBadUploads) {
  const Path file = fs::canonical(home()) / "a.jpg";
  write_file(file, "x");
  const auto upload = [&](std::string_view selector, const std::vector<Path>& files) {
    return error_of([&] { page.set_file_input_files(selector, files); });
  };
  EXPECT_EQ(upload("#upload", {}), "at least one upload file is required");
  EXPECT_THAT(upload("#upload", {file, "/no/such"}), StartsWith("upload file does not exist: /no/such: "));
  EXPECT_EQ(upload("#upload", {file.parent_path()}), "upload path is not a file: " + file.parent_path().string());
  EXPECT_EQ(upload("#none", {file}), "file input not found for selector: #none");
  EXPECT_EQ(page.evaluate_json("upload.files.length"), 0);
  EXPECT_EQ(error_of([&] { page.focus_and_select("#none"); }), "editable field not found for selector: #none");
}

}  // namespace
}  // namespace vemra::test
