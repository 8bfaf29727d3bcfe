/*
 * Checks the JSON layer: input is repaired where its text is not valid Unicode and refused where
 * it nests too deeply, output matches the library's printer byte for byte, and the readers answer
 * with an empty value instead of throwing when a type does not fit.
 */
#include "util/json.h"

#include <cmath>

#include "support/expectations.h"
#include "util/random.h"

namespace vemra::test {
namespace {

TEST(Json, RepairsWhatBrowsersAndFilesSend) {
  // A surrogate without its partner becomes one replacement character. In the third case the first
  // two stand alone and the last two join. An escaped backslash before "ud83d" makes it plain
  // text, not an escape.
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

// Stored records must not change by a byte, so our printer is held to the library's own output.
TEST(Json, PrintsAsTheLibraryDoes) {
  const auto library = [](const auto& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
  };
  // The length 13 is given because the text starts with a zero byte. After the valid characters
  // come an overlong form, a surrogate and a sequence cut short.
  const std::string awkward = std::string("\0\x01\b\t\n\f\r\x1f\x7f \"\\/", 13) + "é中😀\xC0\xAF\xED\xA0\x80\xF4\x90";
  Json documents = Json::array({
      Json(),
      true,
      false,
      0,
      INT64_MIN,
      UINT64_MAX,
      1.0,
      -0.0,
      0.1,
      1e300,
      NAN,
      "",
      "plain",
      "é中😀",
      "\xFF",
      "a\xE4\xB8",
      awkward,
      Json::object(),
      Json::array(),
      Json::binary({1, 2, 3}, 7),
      parse_json(R"({"a": [[], {}, [1, [2.5, {"b": null}]]], "é": {"": ""}})"),
  });
  // Puts a copy of the whole list so far under a key that needs escaping, so every earlier value
  // is also printed deeper and with more indentation.
  documents.push_back({{awkward, documents}, {"\xFF", "a key that needs repair"}});
  for (int round = 0; round < 200; ++round) documents.push_back({{random_bytes(3), random_bytes(12)}});
  // Plain text is passed over in blocks, so each byte that is not plain is tried at every place within one.
  for (const std::string_view odd : {"\"", "\\", "\n", "\x01", "\x1f", "\x7f", "é", "\xFF", "\xE4\xB8"}) {
    for (size_t place = 0; place < 24; ++place) {
      std::string text(24, 'a');
      documents.push_back(text.insert(place, odd));
    }
  }

  for (const Json& value : documents) {
    EXPECT_EQ(to_json_text(value), library(value, -1)) << library(value, -1);
    EXPECT_EQ(to_pretty_json(value), library(value, 2)) << library(value, -1);
  }
  // The keys are out of alphabetical order, so sorting them would show.
  const OrderedJson ordered = parse_ordered_json(R"({"z": 1, "a": [{"y": "\u0001", "b": {}}]})");
  EXPECT_EQ(to_pretty_json(ordered), library(ordered, 2));
}

TEST(Json, RefusesDeepNestingButNotBracketsInStrings) {
  const std::string opening(100'000, '[');
  EXPECT_THAT(error_of([&] { parse_json(opening + std::string(100'000, ']')); }), HasSubstr("nested"));
  // The escaped backslash does not escape the quote after it, so the string ends there and the
  // brackets count as nesting. In the next check the quote itself is escaped, and the brackets are
  // text.
  EXPECT_THAT(error_of([&] { parse_json(R"(["\\",)" + opening); }), HasSubstr("nested"));
  EXPECT_EQ(parse_json(R"("\")" + opening + '"'), '"' + opening);
}

TEST(Json, AnErrorGivesThePositionAndNoneOfTheInput) {
  // The input has 16 characters, so column 17 is the place just after its end.
  const std::string error = error_of([] { parse_json(R"({"key": "hunter2)"); });
  EXPECT_THAT(error, StartsWith("parse error at line 1, column 17"));
  EXPECT_THAT(error, Not(HasSubstr("hunter2")));
  // The view's length of 7 covers the zero byte and the text after it, which must not be ignored.
  EXPECT_FALSE(try_parse_json(std::string_view("{}\0junk", 7)));
}

TEST(Json, ReadersTakeAnotherTypeForAbsent) {
  // "huge" is the largest unsigned 64-bit value and does not fit a signed one.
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
