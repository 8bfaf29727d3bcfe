#include "formats/workbook/number_formats.h"

#include "formats/xml.h"
#include "util/text.h"

namespace vemra {
namespace {

struct BuiltInFormats {
  unsigned first_id;
  unsigned last_id;
  NumberKind kind;
};

constexpr BuiltInFormats BUILT_IN_FORMATS[] = {
    {46, 46, NumberKind::Duration},
    {14, 22, NumberKind::Date},
    {45, 47, NumberKind::Date},
    // Chinese, Japanese and Korean.
    {27, 36, NumberKind::Date},
    {50, 58, NumberKind::Date},
};

NumberKind built_in_kind(unsigned id) {
  for (const auto& [first_id, last_id, kind] : BUILT_IN_FORMATS) {
    if (id >= first_id && id <= last_id) return kind;
  }
  return NumberKind::Plain;
}

// Removes and gives what stands before `closer`, and drops the closer too.
std::string_view take_until(std::string_view& code, std::string_view closer) {
  const auto [taken, rest] = split_once(code, closer).value_or(std::pair(code, std::string_view()));
  code = rest;
  return taken;
}

// Other brackets hold a colour, a condition or a locale.
bool is_elapsed_time(std::string_view bracketed) {
  return is_one_of(bracketed, {"h", "hh", "m", "mm", "s", "ss"});
}

}  // namespace

NumberKind number_kind_of(std::string_view format_code) {
  const std::string lowered = to_ascii_lower(format_code);
  // The later sections are for negative numbers, zero and text.
  for (std::string_view code = lowered; !code.empty() && !code.starts_with(';');) {
    const std::string_view symbol = code.substr(0, 1);
    code.remove_prefix(1);
    if (contains("ymdhs", symbol)) return NumberKind::Date;
    if (symbol == "[" && is_elapsed_time(take_until(code, "]"))) return NumberKind::Duration;
    if (symbol == "\"") take_until(code, "\"");
    if (contains("\\_*", symbol) && !code.empty()) pop_char(code);
  }
  return NumberKind::Plain;
}

std::vector<NumberKind> read_style_kinds(const ByteSource& styles) {
  std::map<unsigned, NumberKind> custom;
  std::vector<NumberKind> kinds;
  // Both elements also occur in other lists, where they do not concern cells.
  std::string list;
  read_xml(styles, [&](const XmlEvent& event) {
    if (event.kind != XmlEvent::Kind::Start) return true;
    if (event.depth == 1) list = event.name;
    const unsigned id = parse_number<unsigned>(event.attribute("numFmtId").value_or("")).value_or(0);
    if (list == "numFmts" && event.name == "numFmt")
      custom[id] = number_kind_of(event.attribute("formatCode").value_or(""));
    if (list == "cellXfs" && event.name == "xf") kinds.push_back(custom.contains(id) ? custom[id] : built_in_kind(id));
    return true;
  });
  return kinds;
}

}  // namespace vemra
