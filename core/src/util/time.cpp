/*
 * Converts between timestamps, Unix counts and text. Formatting splits a time into calendar fields
 * for strftime, and `format_rfc3339` adds the fraction and offset itself. Parsing cuts the text
 * into date and time, fraction and offset, checks each part, and joins them only if all are valid.
 * Counts out of range are clamped, which `parse_rfc3339` detects and refuses.
 */
#include "util/time.h"

#include <algorithm>
#include <ctime>

#include "util/text.h"

namespace vemra {
namespace {

using namespace std::chrono;

template <typename Unit>
Timestamp from_unix(int64_t count) {
  // A day's margin leaves room for a time zone's offset.
  constexpr int64_t LIMIT = duration_cast<Unit>(Timestamp::duration::max() - days(1)).count();
  // Clamping happens in the count's own unit, before the conversion to finer ticks could overflow.
  return Timestamp(Unit(std::clamp(count, -LIMIT, LIMIT)));
}

// `split_fields` is `gmtime_r` or `localtime_r`, which fill the caller's struct and not shared
// storage. strftime returns 0 if the result does not fit the buffer, and the text is then empty.
std::string format_with(std::tm* (*split_fields)(const std::time_t*, std::tm*), Timestamp time, const char* pattern) {
  const std::time_t seconds = unix_seconds(time);
  std::tm fields{};
  split_fields(&seconds, &fields);
  char text[128];
  return {text, std::strftime(text, sizeof text, pattern, &fields)};
}

// In `shape`, a "0" stands for any digit and a "T" for any separator of date and time.
bool has_shape(std::string_view text, std::string_view shape) {
  return std::ranges::equal(text, shape, [](char actual, char wanted) {
    if (wanted == 'T') return actual == 'T' || actual == 't' || actual == ' ';
    return wanted == '0' ? is_ascii_digit(actual) : actual == wanted;
  });
}

// Dereferences without a check, so callers must first make sure that these positions hold digits.
int field(std::string_view text, size_t position, size_t size = 2) {
  return *parse_number<int>(text.substr(position, size));
}

std::optional<sys_seconds> parse_date_and_time(std::string_view text) {
  if (!has_shape(text, "0000-00-00T00:00:00")) return std::nullopt;
  const year_month_day date = year(field(text, 0, 4)) / field(text, 5) / field(text, 8);
  // `ok` rejects days such as 30 February. Second 60 is allowed for leap seconds and runs into the
  // next minute.
  if (!date.ok() || field(text, 11) > 23 || field(text, 14) > 59 || field(text, 17) > 60) return std::nullopt;
  return sys_days(date) + hours(field(text, 11)) + minutes(field(text, 14)) + seconds(field(text, 17));
}

// "", or a point and digits.
std::optional<nanoseconds> parse_fraction(std::string_view text) {
  if (text.empty()) return 0ns;
  const auto digits = strip_prefix(text, ".");
  if (!digits || digits->empty() || !std::ranges::all_of(*digits, is_ascii_digit)) return std::nullopt;
  // Padding on the right makes the digits count nanoseconds: ".25" becomes 250000000. Digits past
  // the ninth are dropped.
  return nanoseconds(field(fmt::format("{:0<9}", *digits), 0, 9));
}

// Begins with "Z", "z", "+" or "-".
std::optional<minutes> parse_offset(std::string_view text) {
  if (text[0] == 'Z' || text[0] == 'z') return text.size() == 1 ? std::optional(0min) : std::nullopt;
  if (!has_shape(text.substr(1), "00:00") || field(text, 1) > 23 || field(text, 4) > 59) return std::nullopt;
  return (text[0] == '-' ? -1 : 1) * (hours(field(text, 1)) + minutes(field(text, 4)));
}

}  // namespace

Timestamp now() {
  return system_clock::now();
}

int64_t unix_millis(Timestamp time) {
  // Floor, unlike a plain cast, rounds down before 1970 too: half a millisecond before the epoch
  // gives -1, not 0.
  return floor<milliseconds>(time.time_since_epoch()).count();
}

int64_t unix_seconds(Timestamp time) {
  return floor<seconds>(time.time_since_epoch()).count();
}

Timestamp from_unix_millis(int64_t millis) {
  return from_unix<milliseconds>(millis);
}

Timestamp from_unix_seconds(int64_t seconds) {
  return from_unix<std::chrono::seconds>(seconds);
}

std::string format_utc(Timestamp time, const char* pattern) {
  return format_with(gmtime_r, time, pattern);
}

std::string format_local(Timestamp time, const char* pattern) {
  return format_with(localtime_r, time, pattern);
}

std::string format_rfc3339(Timestamp time, Rfc3339Style style) {
  std::string text = format_utc(time + style.offset.value_or(0min), "%Y-%m-%dT%H:%M:%S");
  if (style.fraction_digits > 0) {
    // Taken from the floor, the fraction is never negative, even before 1970. Extra digits are cut
    // off, not rounded.
    const nanoseconds fraction = time - floor<seconds>(time);
    text += fmt::format(".{:09}", fraction.count()).substr(0, 1 + style.fraction_digits);
  }
  if (!style.offset) return text + 'Z';
  // The sign is written separately, so that -90 minutes gives "-01:30".
  const auto distance = abs(*style.offset).count();
  return fmt::format("{}{}{:02}:{:02}", text, *style.offset < 0min ? '-' : '+', distance / 60, distance % 60);
}

std::optional<Timestamp> parse_rfc3339(std::string_view text) {
  constexpr size_t FRACTION_START = 19;
  // Starting behind the seconds skips the hyphens of the date. A shorter text finds nothing and is
  // refused here, before it is cut up.
  const size_t offset_start = text.find_first_of("Zz+-", FRACTION_START);
  if (offset_start == text.npos) return std::nullopt;
  const auto local = parse_date_and_time(text.substr(0, FRACTION_START));
  const auto fraction = parse_fraction(text.substr(FRACTION_START, offset_start - FRACTION_START));
  const auto offset = parse_offset(text.substr(offset_start));
  if (!local || !fraction || !offset) return std::nullopt;

  // Local time less its offset is UTC: 08:15 at +08:00 is 00:15.
  const int64_t whole_seconds = (*local - *offset).time_since_epoch().count();
  const Timestamp time = from_unix_seconds(whole_seconds);
  // A difference means that the time was clamped, so it is refused instead of being silently
  // moved.
  if (unix_seconds(time) != whole_seconds) return std::nullopt;
  return time + *fraction;
}

}  // namespace vemra
