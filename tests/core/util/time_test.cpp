/*
 * Checks that RFC 3339 times are read to the millisecond and written in UTC or with an offset, and
 * that impossible or incomplete ones give no value.
 */
#include "util/time.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(Rfc3339, ReadsOffsetsAndFractions) {
  // An offset is subtracted: 20:30 at -03:30 is midnight UTC of the next day. Digits after the
  // third decimal are dropped, not rounded.
  const struct {
    std::string_view text;
    std::optional<int64_t> millis;
  } cases[] = {
      {"2024-02-29T00:00:00Z", 1709164800000},
      {"2024-02-29T08:00:00.25+08:00", 1709164800250},
      {"2024-02-28 20:30:00.1234567891-03:30", 1709164800123},
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"2024-02-29T24:00:00Z", std::nullopt},
      {"2024-02-29T00:00:00", std::nullopt},
      {"2024-02-29T00:00:00.Z", std::nullopt},
      {"2024-02-29T00:00:00+8", std::nullopt},
      {"9999-01-01T00:00:00Z", std::nullopt},
  };
  for (const auto& [text, millis] : cases) {
    const auto time = parse_rfc3339(text);
    EXPECT_EQ(time ? std::optional(unix_millis(*time)) : std::nullopt, millis) << text;
  }
}

TEST(Rfc3339, WritesUtcOrAnOffset) {
  const Timestamp time = from_unix_millis(1709164800050);
  EXPECT_EQ(format_rfc3339(time), "2024-02-29T00:00:00.050Z");
  EXPECT_EQ(format_rfc3339(time, {.fraction_digits = 0, .offset = -210min}), "2024-02-28T20:30:00-03:30");
  // The largest input is held to 2262, the last year that 64-bit nanoseconds since 1970 can reach.
  EXPECT_THAT(format_rfc3339(from_unix_millis(INT64_MAX)), StartsWith("2262-"));
}

}  // namespace
}  // namespace vemra::test
