/*
 * Checks the rules for text that is to be typed into a page. A general check refuses control
 * characters other than the line feed, and a stricter one for comments also demands a string
 * without outer whitespace and within a length limit.
 */
#include "sites/common/typed_text.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

// The last case is U+0085, a control character outside ASCII, so a test for bytes below 0x20
// wouldn't be enough.
TEST(TypedText, RefusesEveryControlCharacterButALineFeed) {
  const struct {
    std::string_view text;
    bool typable;
  } cases[] = {
      {"first line\nsecond line", true}, {"emoji 👍 and 中文", true}, {"sent early\r", false},
      {"tab\tbetween", false},           {"escape \x1b[2J", false},  {"next line \u0085", false},
  };
  for (const auto& [text, typable] : cases) {
    EXPECT_EQ(error_of([&] { require_typable_text(text); }),
              typable ? "(no error)" : "text must not contain control characters other than line feeds")
        << text;
  }
}

// Text is refused, not trimmed, when it has outer whitespace. A number counts as a missing
// argument.
TEST(TypedText, AcceptsACommentOnlyAsGivenAndWithinItsLimit) {
  const struct {
    Json arguments;
    std::string_view error;
  } cases[] = {
      {Json::object(), "missing required argument: text"},
      {{{"text", 12}}, "missing required argument: text"},
      {{{"text", ""}}, "comment text must be non-empty and have no leading or trailing whitespace"},
      {{{"text", " hi"}}, "comment text must be non-empty and have no leading or trailing whitespace"},
      {{{"text", "hi\n"}}, "comment text must be non-empty and have no leading or trailing whitespace"},
      {{{"text", "12345👍"}}, "comment text must contain at most 5 characters"},
      {{{"text", "a\rb"}}, "comment text must not contain control characters other than line feeds"},
  };
  for (const auto& [arguments, error] : cases) {
    EXPECT_EQ(error_of([&] { comment_text_argument(arguments, 5); }), error) << arguments.dump();
  }
  // The limit counts characters, not bytes: four digits and one emoji make 5 characters but 8
  // bytes in UTF-8.
  EXPECT_EQ(comment_text_argument({{"text", "1234👍"}}, 5), "1234👍");
  EXPECT_EQ(comment_text_argument({{"text", "a\nb"}}, 5), "a\nb");
}

}  // namespace
}  // namespace vemra::test
