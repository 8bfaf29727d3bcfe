/*
 * Turns the counts and dates shown on the site into numbers. A date without a time is placed at a
 * fixed hour of its day in Beijing, and a note's exact publication time is preferred to such a
 * guess. Texts that cannot be read give zero for a count and nothing for a date.
 */
#include "sites/xhs/entities/labels.h"

#include <cmath>

#include "sites/common/publication.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

using namespace std::chrono;

// A fixed offset is enough, because China keeps no daylight saving time.
constexpr hours BEIJING_OFFSET{8};
constexpr hours ASSUMED_TIME_OF_DAY{20};
constexpr std::pair<std::string_view, double> COUNT_UNITS[] = {{"k", 1e3}, {"w", 1e4}, {"万", 1e4}, {"亿", 1e8}};

std::optional<sys_days> calendar_day(std::optional<int> year_number, std::string_view month_text,
                                     std::string_view day_text) {
  const auto month_number = parse_number<uint8_t>(month_text);
  const auto day_number = parse_number<uint8_t>(day_text);
  if (!year_number || *year_number < 2000 || *year_number > 2100 || !month_number || !day_number) return std::nullopt;
  const year_month_day date{year(*year_number), month(*month_number), day(*day_number)};
  // `ok` turns down days that the calendar lacks, such as 02-30.
  return date.ok() ? std::optional<sys_days>(date) : std::nullopt;
}

std::optional<sys_days> latest_day(std::string_view month_text, std::string_view day_text, Timestamp moment) {
  // The offset is added before rounding down, so the day changes at midnight in Beijing: 17:00 UTC
  // on 1 March is already 2 March.
  const sys_days today = floor<days>(moment + BEIJING_OFFSET);
  const int this_year = static_cast<int>(year_month_day(today).year());
  const auto candidate = calendar_day(this_year, month_text, day_text);
  // On 2024-01-05, "12-30" would first be 2024-12-30, which lies ahead, so it becomes 2023-12-30.
  return candidate && *candidate > today ? calendar_day(this_year - 1, month_text, day_text) : candidate;
}

}  // namespace

int64_t parse_count_text(std::string_view text) {
  const std::string cleaned = replace_all(replace_all(to_ascii_lower(trim(text)), "+", ""), ",", "");
  double count = 0;
  if (cleaned.empty() || !(is_ascii_digit(cleaned[0]) || cleaned[0] == '.')) return 0;
  const char* end = cleaned.data() + cleaned.size();
  // The fixed format reads no exponent, and parsing stops at the first character that is not part
  // of the number: "1.2万" gives 1.2 and leaves the unit, which makes 12000.
  const std::string_view rest(std::from_chars(cleaned.data(), end, count, std::chars_format::fixed).ptr, end);
  for (const auto& [unit, factor] : COUNT_UNITS) {
    if (rest.starts_with(unit)) count *= factor;
  }
  // Rounding a value beyond the range of `int64_t` would have no defined result, so it is capped
  // first.
  return count >= static_cast<double>(INT64_MAX) ? INT64_MAX : std::llround(count);
}

std::optional<int64_t> parse_posted_at_ms(std::string_view date, Timestamp today) {
  const auto parts = split(trim(date), "-");
  std::optional<sys_days> posted;
  if (parts.size() == 2) posted = latest_day(parts[0], parts[1], today);
  if (parts.size() == 3) posted = calendar_day(parse_number<int>(parts[0]), parts[1], parts[2]);
  if (!posted) return std::nullopt;
  // 20:00 in Beijing is 12:00 UTC on the same day.
  return unix_millis(*posted + ASSUMED_TIME_OF_DAY - BEIJING_OFFSET);
}

std::optional<PostedAt> note_posted_at_ms(const Json& entity) {
  const auto published = PublicationTime::from_value(member(entity, "published"));
  if (published && published->at) {
    // A publication time that does not parse falls through to the day in "date".
    if (const auto at = parse_rfc3339(trim(*published->at)))
      return PostedAt{.unix_ms = unix_millis(*at), .exact = true};
  }
  if (const auto on_day = parse_posted_at_ms(text_at(entity, "date"))) return PostedAt{.unix_ms = *on_day};
  return std::nullopt;
}

}  // namespace vemra::xhs
