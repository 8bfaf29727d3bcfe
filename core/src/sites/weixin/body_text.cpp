/*
 * Turns an HTTP body into UTF-8. The charset comes from the content type, or is UTF-8 when none is
 * named, and a byte order mark overrides it. UTF-8 bodies are repaired, others go through iconv,
 * and a charset that iconv does not know is treated as UTF-8.
 */
#include "sites/weixin/body_text.h"

#include <iconv.h>

#include "util/text.h"

namespace vemra::weixin {
namespace {

std::string charset_of(const HttpResponse& response) {
  const std::string content_type = response.header("content-type").value_or("");
  // In `text/html; charset="gbk"` the first part has no "=" and is passed over; the second gives
  // GBK, without its quotes.
  for (const std::string_view parameter : split(content_type, ";")) {
    const auto [name, value] = split_once(parameter, "=").value_or(std::pair(parameter, std::string_view()));
    if (to_ascii_lower(trim(name)) == "charset") return to_ascii_upper(trim(trim(value), "\"'"));
  }
  return "UTF-8";
}

// Through iconv, one replacement character for each byte that does not decode. Empty when it knows no such charset.
std::optional<std::string> converted(std::string_view bytes, const std::string& charset) {
  const iconv_t converter = iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string text;
  std::string buffer(4096, '\0');
  char* input = const_cast<char*>(bytes.data());
  size_t input_left = bytes.size();
  while (input_left > 0) {
    char* output = buffer.data();
    size_t output_left = buffer.size();
    const size_t done = iconv(converter, &input, &input_left, &output, &output_left);
    // iconv advances its pointers even when it stops with an error, so what it has written is kept
    // before the error is looked at.
    text.append(buffer.data(), buffer.size() - output_left);
    // E2BIG only means that the buffer is full, so the next round goes on with an empty one. After
    // other errors one byte is skipped, which keeps the loop moving.
    if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
    text += "\uFFFD";
    ++input;
    --input_left;
  }
  iconv_close(converter);
  return text;
}

}  // namespace

std::string body_text(const HttpResponse& response) {
  std::string_view bytes = response.body;
  std::string charset = charset_of(response);
  if (const auto rest = strip_prefix(bytes, "\xEF\xBB\xBF")) {
    bytes = *rest;
    charset = "UTF-8";
  } else if (const auto little = strip_prefix(bytes, "\xFF\xFE")) {
    bytes = *little;
    charset = "UTF-16LE";
  } else if (const auto big = strip_prefix(bytes, "\xFE\xFF")) {
    bytes = *big;
    charset = "UTF-16BE";
  }
  if (is_one_of(charset, {"UTF-8", "UTF8"})) return repair_utf8(bytes);
  return converted(bytes, charset).value_or(repair_utf8(bytes));
}

}  // namespace vemra::weixin
