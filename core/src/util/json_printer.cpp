#include "util/json_printer.h"

#include <cstdint>
#include <cstring>

#include "util/text.h"

namespace vemra {
namespace {

// Whether any of eight bytes needs a look of its own: a control character, a quote, a backslash or a byte of a
// multibyte sequence. It may answer true for a plain byte beside one that does, but never false for one that does.
bool needs_a_look(uint64_t bytes) {
  constexpr uint64_t EACH = 0x0101010101010101;
  constexpr uint64_t HIGH_BITS = EACH * 0x80;
  const auto has_zero_byte = [](uint64_t word) { return (word - EACH) & ~word; };
  return ((bytes - EACH * 0x20) | has_zero_byte(bytes ^ (EACH * '"')) | has_zero_byte(bytes ^ (EACH * '\\')) | bytes) &
         HIGH_BITS;
}

// Writes exactly what the library's `dump` writes with `ensure_ascii` off and invalid UTF-8 replaced, but copies each
// run of plain text whole: escaping byte by byte, as the library does, was most of the cost of a run's records.
template <typename AnyJson>
class Printer {
 public:
  Printer(std::string& out, int indent) : out_(out), indent_(indent) {}

  void print(const AnyJson& value, int depth) {
    switch (value.type()) {
      case nlohmann::json::value_t::object:
        print_object(*value.template get_ptr<const typename AnyJson::object_t*>(), depth);
        break;
      case nlohmann::json::value_t::array:
        print_array(*value.template get_ptr<const typename AnyJson::array_t*>(), depth);
        break;
      case nlohmann::json::value_t::string:
        print_string(*value.template get_ptr<const std::string*>(), value, depth);
        break;
      case nlohmann::json::value_t::boolean:
        out_ += value.template get<bool>() ? "true" : "false";
        break;
      case nlohmann::json::value_t::null:
        out_ += "null";
        break;
      case nlohmann::json::value_t::number_integer:
        out_ += std::to_string(value.template get<int64_t>());
        break;
      case nlohmann::json::value_t::number_unsigned:
        out_ += std::to_string(value.template get<uint64_t>());
        break;
      default:
        print_by_library(value, depth);
    }
  }

 private:
  bool pretty() const { return indent_ >= 0; }

  void break_line(int depth) {
    out_ += '\n';
    out_.append(static_cast<size_t>(depth * indent_), ' ');
  }

  template <typename Object>
  void print_object(const Object& object, int depth) {
    if (object.empty()) {
      out_ += "{}";
      return;
    }
    out_ += '{';
    bool first = true;
    for (const auto& [key, member] : object) {
      if (!first) out_ += ',';
      first = false;
      if (pretty()) break_line(depth + 1);
      if (!try_print_string(key)) print_by_library(AnyJson(key), depth + 1);
      out_ += pretty() ? ": " : ":";
      print(member, depth + 1);
    }
    if (pretty()) break_line(depth);
    out_ += '}';
  }

  void print_array(const typename AnyJson::array_t& array, int depth) {
    if (array.empty()) {
      out_ += "[]";
      return;
    }
    out_ += '[';
    bool first = true;
    for (const AnyJson& item : array) {
      if (!first) out_ += ',';
      first = false;
      if (pretty()) break_line(depth + 1);
      print(item, depth + 1);
    }
    if (pretty()) break_line(depth);
    out_ += ']';
  }

  void print_string(const std::string& text, const AnyJson& value, int depth) {
    if (!try_print_string(text)) print_by_library(value, depth);
  }

  // Leaves the output as it was and answers false when the text is not valid UTF-8.
  bool try_print_string(std::string_view text) {
    const size_t mark = out_.size();
    out_ += '"';
    size_t plain = 0;
    for (size_t index = 0; index < text.size();) {
      // Most text is plain, and is let through eight bytes at a time.
      if (uint64_t bytes = 0; index + sizeof bytes <= text.size()) {
        std::memcpy(&bytes, text.data() + index, sizeof bytes);
        if (!needs_a_look(bytes)) {
          index += sizeof bytes;
          continue;
        }
      }
      const auto byte = static_cast<unsigned char>(text[index]);
      if (byte >= 0x80) {
        // A valid sequence holds no ASCII byte, so the run up to the next one is checked whole.
        size_t end = index + 1;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
        if (!is_valid_utf8(text.substr(index, end - index))) {
          out_.resize(mark);
          return false;
        }
        index = end;
      } else if (byte >= 0x20 && byte != '"' && byte != '\\') {
        ++index;
      } else {
        out_.append(text.substr(plain, index - plain));
        escape(byte);
        plain = ++index;
      }
    }
    out_.append(text.substr(plain));
    out_ += '"';
    return true;
  }

  void escape(unsigned char byte) {
    constexpr std::string_view NAMED = "\b\t\n\f\r\"\\";
    constexpr std::string_view NAMES = "btnfr\"\\";
    if (const size_t named = NAMED.find(static_cast<char>(byte)); named != NAMED.npos) {
      out_ += '\\';
      out_ += NAMES[named];
    } else {
      out_ += fmt::format("\\u{:04x}", byte);
    }
  }

  // Numbers with a fraction, binary values, and strings whose invalid bytes the library repairs.
  void print_by_library(const AnyJson& value, int depth) {
    nlohmann::detail::serializer<AnyJson> serializer(nlohmann::detail::output_adapter<char>(out_), ' ',
                                                     nlohmann::json::error_handler_t::replace);
    serializer.dump(value, pretty(), false, static_cast<unsigned>(std::max(indent_, 0)),
                    static_cast<unsigned>(depth * std::max(indent_, 0)));
  }

  std::string& out_;
  int indent_;
};

}  // namespace

void print_json(std::string& out, const Json& value, int indent) {
  Printer<Json>(out, indent).print(value, 0);
}

void print_json(std::string& out, const OrderedJson& value, int indent) {
  Printer<OrderedJson>(out, indent).print(value, 0);
}

}  // namespace vemra
