#include "sites/common/publication.h"

#include <algorithm>

#include "util/error.h"
#include "util/json_fields.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra {
namespace {

constexpr std::string_view PRECISION_NAMES[] = {"second", "minute", "hour", "day", "unknown"};

std::optional<PublicationTime> read_fields(const Json& value) {
  try {
    const auto* name = std::ranges::find(PRECISION_NAMES, required_text(value, "precision"));
    if (name == std::end(PRECISION_NAMES)) return std::nullopt;
    const auto at = optional_text(value, "at");
    const auto date = optional_text(value, "date");
    const auto label = optional_text(value, "label");
    const std::string& timezone = required_text(value, "timezone");
    const std::string& source = required_text(value, "source");
    return PublicationTime{
        at, date, timezone, static_cast<Precision>(name - PRECISION_NAMES), source, label.value_or("")};
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<PublicationTime> PublicationTime::from_value(const Json& value) {
  auto time = read_fields(value);
  if (!time) return std::nullopt;

  const std::string instant(trim(time->at.value_or("")));
  const bool has_instant = parse_rfc3339(instant).has_value();
  if (!time->date || !parse_rfc3339(*time->date + "T00:00:00Z")) {
    // The day on which it was stated, which in UTC may be another.
    time->date = has_instant ? std::optional(instant.substr(0, 10)) : std::nullopt;
  }
  if (!has_instant || time->precision >= Precision::Day) {
    time->at.reset();
    time->precision = time->date ? std::max(time->precision, Precision::Day) : Precision::Unknown;
  }
  return time;
}

void to_json(OrderedJson& json, const PublicationTime& time) {
  json = OrderedJson::object();
  if (time.at) json["at"] = *time.at;
  if (time.date) json["date"] = *time.date;
  json["timezone"] = time.timezone;
  json["precision"] = PRECISION_NAMES[static_cast<size_t>(time.precision)];
  json["source"] = time.source;
  if (!time.label.empty()) json["label"] = time.label;
}

void to_json(Json& json, const PublicationTime& time) {
  json = OrderedJson(time);
}

}  // namespace vemra
