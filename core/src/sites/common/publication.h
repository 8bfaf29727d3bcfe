#pragma once

#include <optional>
#include <string>

#include "util/json.h"

namespace vemra {

enum class Precision { Second, Minute, Hour, Day, Unknown };

// When a post was published or edited, claiming no more than the page told.
struct PublicationTime {
  // RFC 3339. Present exactly when the precision is finer than a day.
  std::optional<std::string> at;
  // "YYYY-MM-DD". Present unless the precision is unknown.
  std::optional<std::string> date;
  std::string timezone;
  Precision precision = Precision::Unknown;
  std::string source;
  std::string label;

  // Reads what a page script reports, and makes it consistent. Empty when it has another shape.
  static std::optional<PublicationTime> from_value(const Json& value);
};

void to_json(OrderedJson& json, const PublicationTime& time);
void to_json(Json& json, const PublicationTime& time);

}  // namespace vemra
