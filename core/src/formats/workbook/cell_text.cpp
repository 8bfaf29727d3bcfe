/*
 * Turns the stored value of a cell into the text to show. cell_text goes by the cell's type: it
 * looks up shared strings, spells out booleans, and sends numbers through number_text, which uses
 * the kind given by the cell's style. Values of other types stay as they are. StringCollector
 * works apart from this and gathers the text of a string from XML events, keeping its place
 * between calls.
 */
#include "formats/workbook/cell_text.h"

#include <cmath>

#include "util/text.h"

namespace vemra {
namespace {

using namespace std::chrono;

constexpr double MILLIS_A_DAY = 86'400'000;
// Past the year 9999 in either date system.
constexpr double LAST_DAY = 3'000'000;

// The fewest digits that read back as `number`, without an exponent.
std::string plain_decimal(double number) {
  const std::string shortest = fmt::format("{}", std::abs(number));
  const std::string_view sign = number < 0 ? "-" : "";
  const auto scientific = split_once(shortest, "e");
  if (!scientific) return fmt::format("{}{}", sign, shortest);

  const std::string digits = replace_all(scientific->first, ".", "");
  const int exponent = parse_number<int>(scientific->second).value();
  // For 1.5e-07 the digits are "15" and the width is 2 + 7 - 1 = 8, which gives 0.00000015.
  if (exponent < 0) return fmt::format("{}0.{:0>{}}", sign, digits, std::ssize(digits) - exponent - 1);
  // For 1.5e+20 the digits "15" are filled with zeros on the right to 21 places.
  return fmt::format("{}{:0<{}}", sign, digits, exponent + 1);
}

// In the 1900 system, 1 is 1 January 1900 and 61 is 1 March 1900. From 60 on, day zero lies a day
// earlier to make up for the day that did not exist.
sys_days day_zero(milliseconds elapsed, bool counts_from_1904) {
  if (counts_from_1904) return 1904y / January / 1;
  // The system of 1900 gives the number 60 to a 29 February that never was.
  return elapsed < days(60) ? 1899y / December / 31 : 1899y / December / 30;
}

// Empty for a number that is no date.
std::optional<std::string> date_text(double serial, bool counts_from_1904) {
  // Checked before the multiplication, so that the rounded milliseconds fit their type.
  if (serial < 0 || serial > LAST_DAY) return std::nullopt;
  // Rounds to milliseconds before day and time are split, so that a tiny error in the fraction
  // cannot show a time just short of the full second. 45000.75 becomes 2023-03-15 18:00:00.
  const milliseconds elapsed(std::llround(serial * MILLIS_A_DAY));
  const year_month_day date(day_zero(elapsed, counts_from_1904) + floor<days>(elapsed));
  if (date.year() > 9999y) return std::nullopt;

  const hh_mm_ss time(elapsed % days(1));
  std::string text = fmt::format("{:04}-{:02}-{:02}", int{date.year()}, unsigned{date.month()}, unsigned{date.day()});
  // Midnight is left out, so a whole number shows as a date alone.
  if (time.to_duration() > 0ms)
    text += fmt::format(" {:02}:{:02}:{:02}", time.hours().count(), time.minutes().count(), time.seconds().count());
  if (time.subseconds() > 0ms) text += fmt::format(".{:03}", time.subseconds().count());
  return text;
}

std::string number_text(double number, NumberKind kind, bool counts_from_1904) {
  if (kind == NumberKind::Date) {
    // A number outside the range of dates falls through and is shown as a plain number.
    if (auto date = date_text(number, counts_from_1904)) return std::move(*date);
  }
  if (kind == NumberKind::Duration && std::abs(number) <= LAST_DAY)
    number = std::round(number * MILLIS_A_DAY) / MILLIS_A_DAY;
  return plain_decimal(number);
}

const std::string& shared_string(std::string_view index_text, const CellTables& tables) {
  const auto index = parse_number<size_t>(index_text);
  if (index && *index < tables.shared_strings.size()) return tables.shared_strings[*index];
  throw Error("there is no shared string {}", truncate_chars(index_text, 20));
}

}  // namespace

std::optional<std::string_view> cell_text(StoredCell& cell, const CellTables& tables) {
  if (cell.value.empty()) return std::nullopt;
  if (cell.type == "s") return shared_string(trim(cell.value), tables);
  if (cell.type == "b") return is_one_of(trim(cell.value), {"0", "false"}) ? "false" : "true";

  // Text that is no number, or not a finite one, keeps its stored form.
  const auto number = cell.type == "n" ? parse_number<double>(trim(cell.value)) : std::nullopt;
  if (number && std::isfinite(*number)) {
    const NumberKind kind = cell.style < tables.style_kinds.size() ? tables.style_kinds[cell.style] : NumberKind::Plain;
    // The text is stored in the cell so that the returned view has something to point into after
    // this call.
    cell.value = number_text(*number, kind, tables.counts_from_1904);
  }
  return cell.value;
}

// Events must come in document order, as the two flags remember which elements are open. Text
// counts inside "t" but not while an "rPh" is open.
void StringCollector::add(const XmlEvent& event) {
  if (event.name == "t") in_text_ = event.kind == XmlEvent::Kind::Start;
  if (event.name == "rPh") in_phonetic_run_ = event.kind == XmlEvent::Kind::Start;
  if (event.is_text() && in_text_ && !in_phonetic_run_) text_ += event.text;
}

std::string StringCollector::take() {
  // Empties text_ but leaves the flags alone, so call it between strings.
  return std::exchange(text_, {});
}

}  // namespace vemra
