#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vemra {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// An absolute URL in normalised form. It decides hosts for allow-lists, so it reads an address as the browser does
// or refuses it.
class Url {
 public:
  // The error says what is wrong without repeating the address.
  static Url parse(std::string_view text);
  static std::optional<Url> try_parse(std::string_view text);
  // The address that `reference` names when it stands on a page at this URL.
  std::optional<Url> resolve(std::string_view reference) const;

  // The normalised form, which is the only one to send anywhere.
  std::string str() const;
  // "SCHEME://HOST", with the port unless it is the default: all of an endpoint that is safe to show.
  std::string origin() const;

  // Lower case.
  const std::string& scheme() const { return scheme_; }
  bool is_http_or_https() const { return scheme_ == "http" || scheme_ == "https"; }
  bool has_credentials() const { return !user_info_.empty(); }
  // Lower-case ASCII, with an IPv6 address in brackets. Empty for the likes of "about:blank".
  const std::string& host() const { return host_; }
  // Empty when it is the scheme's default.
  std::optional<uint16_t> port() const { return port_; }
  std::optional<uint16_t> port_or_default() const;
  // Percent-encoded, as are the query and the fragment, which come without their "?" and "#".
  const std::string& path() const { return path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }

  // The non-empty segments of the path, still encoded.
  std::vector<std::string> path_segments() const;
  // Decoded, in order.
  QueryPairs query_pairs() const;
  // The first value of that name.
  std::optional<std::string> query_value(std::string_view name) const;

  // Replaces the query; no pairs remove it.
  Url with_query(const QueryPairs& pairs) const;
  Url without_fragment() const;
  Url without_credentials() const;

  bool operator==(const Url&) const = default;

 private:
  Url() = default;

  void read_authority(std::string_view authority);
  std::string before_path() const;

  std::string scheme_;
  std::string user_info_;
  std::string host_;
  std::optional<uint16_t> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// application/x-www-form-urlencoded, for queries and form bodies.
std::string form_encode(const QueryPairs& pairs);
QueryPairs form_decode(std::string_view text);

}  // namespace vemra
