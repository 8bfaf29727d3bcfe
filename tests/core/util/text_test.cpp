/*
 * Checks the text helpers on multi-byte characters, damaged UTF-8 and empty pieces, where work by
 * bytes would go wrong.
 */
#include "util/text.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(Text, RepairsInvalidUtf8AsABrowserDoes) {
  // A sequence that starts well and is cut short gives one mark, as F0 9F 98 does; bytes that
  // can't begin or continue a valid one give a mark each.
  const struct {
    std::string_view bytes;
    std::string_view text;
  } cases[] = {
      {"咖啡😀", "咖啡😀"},
      {"a\xFFz", "a�z"},
      {"cut \xE5\x92", "cut �"},
      {"\xF0\x9F\x98z", "�z"},
      {"overlong \xC0\xAF \xE0\x80\xAF", "overlong �� ���"},
      {"surrogate \xED\xA0\xBD", "surrogate ���"},
      {"too high \xF4\x90\x80\x80", "too high ����"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(repair_utf8(bytes), text);
    // Text is valid exactly when the repair leaves it unchanged.
    EXPECT_EQ(is_valid_utf8(bytes), bytes == text) << text;
  }
}

TEST(Text, CountsAndCutsByCodePoint) {
  EXPECT_EQ(count_chars("a咖😀"), 3);
  EXPECT_EQ(first_chars("a咖😀", 2), "a咖");
  EXPECT_EQ(last_chars("a咖😀", 2), "咖😀");
  EXPECT_EQ(last_chars("\x80\x80", 9), "\x80\x80");
  // The characters take 1, 3 and 4 bytes. Seven bytes would split the last, so the cut falls after
  // 4.
  EXPECT_EQ(first_bytes("a咖😀", 7), "a咖");
  EXPECT_EQ(truncate_chars("a咖😀", 3), "a咖😀");
  EXPECT_EQ(truncate_chars("a咖😀", 2), "a咖…");
}

TEST(Text, KnowsUnicodeWhitespaceAndCase) {
  EXPECT_EQ(trim("\u3000\u00A0 a b\u2028\n"), "a b");
  // The last byte of "à" is that of a no-break space.
  EXPECT_EQ(trim("voilà"), "voilà");
  EXPECT_EQ(collapse_whitespace(" 咖\u3000\t啡 \n"), "咖 啡");
  EXPECT_EQ(non_blank("\u3000"), std::nullopt);
  EXPECT_EQ(to_lower("ÄB咖"), "äb咖");
}

TEST(Text, SplitsKeepEmptyPiecesButNoLineAfterTheLastEnding) {
  EXPECT_THAT(split(",a,,", ","), ElementsAre("", "a", "", ""));
  EXPECT_THAT(split_lines("a\r\n\nb\n"), ElementsAre("a", "", "b"));
  // The result of a replacement is not searched again.
  EXPECT_EQ(replace_all("aaa", "aa", "a"), "aa");
}

TEST(Text, QuotesLeaveNoControlCharacter) {
  EXPECT_EQ(in_quotes("咖\"\\\n\x1B"), R"("咖\"\\\n\u{1b}")");
}

TEST(Text, ParsesOnlyWholeNumbersThatFit) {
  EXPECT_EQ(parse_number<int>("+12"), 12);
  // The last number is too large for a 32-bit int.
  for (const auto* text : {"", " 1", "1x", "+-1", "99999999999"})
    EXPECT_EQ(parse_number<int>(text), std::nullopt) << text;
}

}  // namespace
}  // namespace vemra::test
