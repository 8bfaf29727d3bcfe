#include "cdp/page/script_text.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(WrapExpression, WrapsOnlyScriptsWithAReturnKeyword) {
  const struct {
    std::string script;
    bool wrapped;
  } cases[] = {
      {"  return document.title ", true},
      {"const a = 1;return", true},
      {R"(f("a\"b"); return 1)", true},
      {"// note\nreturn 1", true},
      {"/* a */return 1", true},
      {"items.map(function (x) { return x })", true},
      {R"(f("return", 'it"s return', `return`))", false},
      {R"(f("a\" return "))", false},
      {"1 // return", false},
      {"/*/ return */ 1", false},
      {"returned + x_return + return2 + 好return + return好", false},
      {" \n(() => { return 1 })()", false},
      {"'unfinished \\", false},
      {"", false},
  };
  for (const auto& [script, wrapped] : cases)
    EXPECT_EQ(wrap_expression(script), wrapped ? "(function(){" + script + "\n})()" : script);
}

}  // namespace
}  // namespace vemra::test
