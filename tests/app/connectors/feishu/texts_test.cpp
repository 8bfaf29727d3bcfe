#include "connectors/feishu/answer_text.h"
#include "connectors/feishu/cli_output.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

TEST(CliOutput, FindsTheMessageAmongNoise) {
  const struct {
    std::string output, errors, message;
  } cases[] = {
      {R"([log} {"error": {"detail": {"message": "a \"}\" b"}}} {"message": "later"})", "", "a \"}\" b"},
      {R"({"error": {"message": "", "hint": "inner"}, "hint": "outer"})", "", "outer"},
      {"{}", R"({"error": "missing required scope(s): im:message, more"})", std::string(feishu::SEND_AWAITS_APPROVAL)},
      {"", "one\n {\ntwo\n},\nhttps://link\nthree\n\nfour\nfive\n", "two\nthree\nfour\nfive"},
      {"", "", "飞书 CLI 执行失败"},
  };
  for (const auto& [output, errors, message] : cases)
    EXPECT_EQ(feishu::cli_error_details({output, errors}).message, message);
}

TEST(AnswerText, CitationsBecomeLinksThatATitleCannotEscape) {
  write_json_atomic(home() / "notes.json", parse_json(R"x([
    {"note_id": "a", "title": "x\\](https://evil.test)\ny", "url": "https://xhs.test/a (1)?xsec_token=t"},
    {"note_id": "b", "site": "xhs", "url": "https://xhs.test/b"},
    {"note_id": "dy:1", "site": "dy", "title": " ", "url": "https://dy.test/1"},
    {"note_id": "dy:2", "site": "dy", "url": "javascript:alert(1)"}])x"));
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"see [it](note:a).", R"(see [x\\\](https://evil.test) y](https://xhs.test/a%20%281%29?xsec_token=t).)"},
      {"[a [b](#note:dy:1) [c](note:dy:1)", "[a [dy:1](https://dy.test/1) [dy:1](https://dy.test/1)"},
      {"[b](note:b) [2](note:dy:2) [w](https://a.test) ](note:a)",
       "[b](note:b) [2](note:dy:2) [w](https://a.test) ](note:a)"},
  };
  for (const auto& [answer, exported] : cases)
    EXPECT_EQ(feishu::hydrate_note_links({.run_dir = home()}, answer), exported);
}

}  // namespace
}  // namespace vemra::test
