#include "util/json.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(Json, RepairsWhatBrowsersAndFilesSend) {
  const struct {
    std::string_view text;
    std::string value;
  } cases[] = {
      {R"("\ud83d\ude00")", "😀"},
      {R"("a\ud83d")", "a�"},
      {R"("\ude00\ud83d\ud83d\ude00")", "��😀"},
      {R"("\\ud83d \ud83d\n")", "\\ud83d �\n"},
      {"\"a\xFF\"", "a�"},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(parse_json(text), value) << text;
  EXPECT_EQ(to_json_text(Json("a\xFF")), "\"a�\"");
}

TEST(Json, RefusesDeepNestingButNotBracketsInStrings) {
  const std::string opening(100'000, '[');
  EXPECT_THAT(error_of([&] { parse_json(opening + std::string(100'000, ']')); }), HasSubstr("nested"));
  EXPECT_THAT(error_of([&] { parse_json(R"(["\\",)" + opening); }), HasSubstr("nested"));
  EXPECT_EQ(parse_json(R"("\")" + opening + '"'), '"' + opening);
}

TEST(Json, AnErrorGivesThePositionAndNoneOfTheInput) {
  const std::string error = error_of([] { parse_json(R"({"key": "hunter2)"); });
  EXPECT_THAT(error, StartsWith("parse error at line 1, column 17"));
  EXPECT_THAT(error, Not(HasSubstr("hunter2")));
  EXPECT_FALSE(try_parse_json(std::string_view("{}\0junk", 7)));
}

TEST(Json, ReadersTakeAnotherTypeForAbsent) {
  const Json value = parse_json(R"({"a": {"b": 1}, "negative": -1, "huge": 18446744073709551615, "half": 1.5})");
  EXPECT_EQ(member(value, "a", "b"), 1);
  EXPECT_TRUE(member(value, "half", "b", "c").is_null());
  EXPECT_EQ(integer_at(value, "negative"), -1);
  EXPECT_EQ(unsigned_at(value, "negative"), std::nullopt);
  EXPECT_EQ(integer_at(value, "huge"), std::nullopt);
  EXPECT_EQ(integer_at(value, "half"), std::nullopt);
  EXPECT_EQ(text_at(value, "a"), "");
  EXPECT_THAT(array_at(value, "a"), IsEmpty());
}

}  // namespace
}  // namespace vemra::test
