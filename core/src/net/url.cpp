#include "net/url.h"

#include <algorithm>

#include "net/url_host.h"
#include "util/encoding.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

// The punctuation that a browser leaves unescaped in each part.
constexpr std::string_view KEPT_IN_USER_INFO = "!$%&'()*+,:";
constexpr std::string_view KEPT_IN_PATH = "!$%&'()*+,/:;=@[\\]";
constexpr std::string_view KEPT_IN_OPAQUE_PATH = " !\"$%&'()*+,/:;<=>@[\\]^`{|}";
constexpr std::string_view KEPT_IN_QUERY = "!$%&()*+,/:;=?@[\\]^`{|}";
constexpr std::string_view KEPT_IN_FRAGMENT = "!#$%&'()*+,/:;=?@[\\]^{|}";

std::optional<uint16_t> default_port(std::string_view scheme) {
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// In these schemes a browser reads a backslash as a slash.
bool is_special(std::string_view scheme) {
  return default_port(scheme) || scheme == "file";
}

std::string without_ignored_characters(std::string_view text) {
  const auto is_padding = [](unsigned char c) { return c <= ' '; };
  while (!text.empty() && is_padding(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_padding(text.back())) text.remove_suffix(1);
  std::string kept(text);
  std::erase_if(kept, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  return kept;
}

// Removes "SCHEME:" from the front of `text`, if it is there.
std::optional<std::string> take_scheme(std::string& text) {
  const auto end = std::ranges::find_if_not(
      text, [](char c) { return is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.'; });
  if (end == text.end() || *end != ':' || !is_ascii_letter(text.front())) return std::nullopt;
  std::string scheme = to_ascii_lower({text.begin(), end});
  text.erase(text.begin(), end + 1);
  return scheme;
}

// Removes the first `mark` and all after it from `text`, and gives what followed the mark.
std::optional<std::string> take_tail(std::string& text, char mark, std::string_view kept) {
  const size_t position = text.find(mark);
  if (position == text.npos) return std::nullopt;
  std::string tail = percent_encode(std::string_view(text).substr(position + 1), kept);
  text.resize(position);
  return tail;
}

std::optional<std::string_view> take_authority(std::string_view scheme, std::string_view& rest) {
  if (default_port(scheme)) {
    rest = trim_start(rest, "/");
  } else if (rest.starts_with("//") && (scheme == "file" || (rest.size() > 2 && rest[2] != '/'))) {
    rest.remove_prefix(2);
  } else {
    return std::nullopt;
  }
  const std::string_view authority = rest.substr(0, rest.find('/'));
  rest.remove_prefix(authority.size());
  return authority;
}

std::string normalise_path(std::string_view path) {
  std::vector<std::string_view> kept;
  bool names_folder = false;
  for (const std::string_view segment : split(strip_prefix(path, "/").value_or(path), "/")) {
    const std::string decoded = percent_decode(segment);
    names_folder = decoded == "." || decoded == "..";
    if (!names_folder) kept.push_back(segment);
    if (decoded == ".." && !kept.empty()) kept.pop_back();
  }
  if (names_folder) kept.emplace_back();
  return "/" + percent_encode(join(kept, "/"), KEPT_IN_PATH);
}

std::string encode_form_text(std::string_view text) {
  std::string encoded = replace_all(percent_encode(text, "* "), "~", "%7E");
  std::ranges::replace(encoded, ' ', '+');
  return encoded;
}

std::string decode_form_text(std::string_view text) {
  return repair_utf8(percent_decode(replace_all(text, "+", " ")));
}

}  // namespace

Url Url::parse(std::string_view text) {
  std::string remainder = without_ignored_characters(text);
  const auto scheme = take_scheme(remainder);
  if (!scheme) throw Error("relative URL without a base");

  Url url;
  url.scheme_ = *scheme;
  url.fragment_ = take_tail(remainder, '#', KEPT_IN_FRAGMENT);
  url.query_ = take_tail(remainder, '?', KEPT_IN_QUERY);
  if (is_special(*scheme)) std::ranges::replace(remainder, '\\', '/');

  std::string_view path = remainder;
  const auto authority = take_authority(*scheme, path);
  if (authority && (*scheme != "file" || !authority->empty())) url.read_authority(*authority);
  const bool has_segments = is_special(*scheme) || (authority && !path.empty());
  url.path_ = has_segments ? normalise_path(path) : percent_encode(path, KEPT_IN_OPAQUE_PATH);
  return url;
}

void Url::read_authority(std::string_view authority) {
  if (const size_t at = authority.rfind('@'); at != authority.npos) {
    user_info_ = percent_encode(authority.substr(0, at), KEPT_IN_USER_INFO);
    if (user_info_ == ":") user_info_.clear();
    authority.remove_prefix(at + 1);
  }
  if (const size_t colon = authority.rfind(':'); colon != authority.npos && !authority.ends_with(']')) {
    const std::string_view digits = authority.substr(colon + 1);
    port_ = parse_number<uint16_t>(digits);
    if (!digits.empty() && (!port_ || digits.starts_with('+'))) throw Error("invalid port number");
    if (port_ == default_port(scheme_)) port_.reset();
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) throw Error("empty host");
  const auto host = normalise_host(authority);
  if (!host || (scheme_ == "file" && (port_ || has_credentials()))) throw Error("invalid host");
  host_ = *host;
}

std::optional<Url> Url::try_parse(std::string_view text) {
  try {
    return parse(text);
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::optional<Url> Url::resolve(std::string_view reference) const {
  std::string rest = without_ignored_characters(reference);
  // "https:page" on an https page is relative.
  if (const auto scheme = take_scheme(rest); scheme && (scheme != scheme_ || !is_special(scheme_))) {
    return try_parse(reference);
  }
  if (rest.empty() || rest.starts_with('#')) return try_parse(without_fragment().str() + rest);
  if (host_.empty() && !path_.starts_with('/')) return std::nullopt;
  if (rest.starts_with('?')) return try_parse(before_path() + path_ + rest);

  const size_t slashes = rest.size() - trim_start(rest, is_special(scheme_) ? "/\\" : "/").size();
  if (slashes >= 2) return try_parse(scheme_ + ":" + rest);
  if (slashes == 1) return try_parse(before_path() + rest);
  return try_parse(before_path() + path_.substr(0, path_.rfind('/')) + "/" + rest);
}

std::string Url::before_path() const {
  if (host_.empty() && scheme_ != "file") return scheme_ + ":";
  std::string text = origin();
  if (has_credentials()) text.insert(text.find("//") + 2, user_info_ + "@");
  return text;
}

std::string Url::str() const {
  std::string text = before_path() + path_;
  if (query_) text += "?" + *query_;
  if (fragment_) text += "#" + *fragment_;
  return text;
}

std::string Url::origin() const {
  return scheme_ + "://" + host_ + (port_ ? fmt::format(":{}", *port_) : "");
}

std::optional<uint16_t> Url::port_or_default() const {
  return port_ ? port_ : default_port(scheme_);
}

std::vector<std::string> Url::path_segments() const {
  std::vector<std::string> segments;
  for (const std::string_view segment : split(path_, "/")) {
    if (!segment.empty()) segments.emplace_back(segment);
  }
  return segments;
}

QueryPairs Url::query_pairs() const {
  return form_decode(query_.value_or(""));
}

std::optional<std::string> Url::query_value(std::string_view name) const {
  for (const auto& [key, value] : query_pairs()) {
    if (key == name) return value;
  }
  return std::nullopt;
}

Url Url::with_query(const QueryPairs& pairs) const {
  Url url = *this;
  url.query_ = pairs.empty() ? std::nullopt : std::optional(form_encode(pairs));
  return url;
}

Url Url::without_fragment() const {
  Url url = *this;
  url.fragment_.reset();
  return url;
}

Url Url::without_credentials() const {
  Url url = *this;
  url.user_info_.clear();
  return url;
}

std::string form_encode(const QueryPairs& pairs) {
  std::vector<std::string> fields;
  for (const auto& [name, value] : pairs) fields.push_back(encode_form_text(name) + "=" + encode_form_text(value));
  return join(fields, "&");
}

QueryPairs form_decode(std::string_view text) {
  QueryPairs pairs;
  for (const std::string_view field : split(text, "&")) {
    if (field.empty()) continue;
    const auto [name, value] = split_once(field, "=").value_or(std::pair(field, std::string_view()));
    pairs.emplace_back(decode_form_text(name), decode_form_text(value));
  }
  return pairs;
}

}  // namespace vemra
