/*
 * Decides whether an address may be opened as a public page. The checks on scheme, credentials and
 * host name come first because they need no network. The host then becomes raw address bytes, read
 * from a literal or asked of the resolver, and both ways end in the same test, is_blocked_ip.
 * Refusals are thrown, and the parsed URL is returned only after the checks have passed.
 */
#include "sites/web/public_url.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "async/one_shot.h"
#include "async/work_queue.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::web {
namespace {

bool is_blocked_ipv4(std::span<const uint8_t, 4> ip) {
  const uint8_t a = ip[0];
  const uint8_t b = ip[1];
  return a == 0 || a == 10 || a == 127 || a >= 224 || (a == 100 && b >= 64 && b <= 127) || (a == 169 && b == 254) ||
         (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

// The prefix may hold at most sixteen bytes, which `first` requires.
bool starts_with_bytes(std::span<const uint8_t, 16> ip, std::initializer_list<uint8_t> prefix) {
  return std::ranges::equal(ip.first(prefix.size()), prefix);
}

bool is_blocked_ipv6(std::span<const uint8_t, 16> ip) {
  // The unspecified address :: and the loopback ::1 differ only in their last byte.
  const bool zeros_before_last = std::ranges::all_of(ip.first(15), [](uint8_t byte) { return byte == 0; });
  if (zeros_before_last && (ip[15] == 0 || ip[15] == 1)) return true;
  // Unique local, multicast, link-local and the old site-local range: fc00::/7, ff00::/8, fe80::/10, fec0::/10.
  if ((ip[0] & 0xfe) == 0xfc || ip[0] == 0xff || (ip[0] == 0xfe && (ip[1] & 0x80) == 0x80)) return true;
  // Forms that reach the IPv4 address they carry: IPv4-mapped and NAT64 (64:ff9b::/96) in their last four bytes, 6to4
  // (2002::/16) in the four after its prefix.
  if (starts_with_bytes(ip, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff}) ||
      starts_with_bytes(ip, {0, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0}))
    return is_blocked_ipv4(ip.subspan<12, 4>());
  return starts_with_bytes(ip, {0x20, 0x02}) && is_blocked_ipv4(ip.subspan<2, 4>());
}

// The bytes of an address literal, which may be IPv6 in brackets.
std::optional<std::vector<uint8_t>> address_literal(std::string_view host) {
  // Room for either family. The length of the returned vector, 4 or 16, is what later tells
  // is_blocked_ip which one it was.
  std::array<uint8_t, 16> bytes{};
  const std::string text(host);
  // inet_pton takes only the full dotted form. A shorthand such as 127.1 is no literal here and
  // goes on to the resolver, whose answer is checked.
  if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1)
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4);
  const std::string bare(trim(host, "[]"));
  if (inet_pton(AF_INET6, bare.c_str(), bytes.data()) == 1) return std::vector<uint8_t>(bytes.begin(), bytes.end());
  return std::nullopt;
}

// A non-empty `failure` means that the lookup failed. Both members can be empty, which the caller
// has to treat as a refusal of its own.
struct Resolution {
  std::vector<std::vector<uint8_t>> addresses;
  std::string failure;
};

Resolution resolve_now(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  // For EAI_SYSTEM the real reason is in errno, and gai_strerror would give only a general
  // message.
  if (status != 0) return {.failure = status == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(status)};
  // Frees the list on every way out, also when adding an address throws.
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
  Resolution resolution;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET) {
      const auto* ip =
          reinterpret_cast<const uint8_t*>(&reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
      // The address is stored in network order, so its first byte is the first octet, as the range
      // tests expect.
      resolution.addresses.emplace_back(ip, ip + 4);
    } else if (entry->ai_family == AF_INET6) {
      const auto* ip =
          reinterpret_cast<const uint8_t*>(&reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr);
      resolution.addresses.emplace_back(ip, ip + 16);
    }
  }
  return resolution;
}

// The resolver cannot be interrupted, so it runs on threads of its own and a cancelled caller leaves it behind.
Resolution resolve(const std::string& host, uint16_t port) {
  static WorkQueue resolvers("resolving a host name", 4);
  // Shared with the job, which also has its own copies of host and port, because the caller may be
  // gone when the answer is set.
  const auto outcome = std::make_shared<OneShot<Resolution>>();
  resolvers.post([outcome, host, port] { outcome->set(resolve_now(host, port)); });
  return outcome->wait();
}

// "LOCALHOST." names the same host as "localhost", so case and the final dot go before names are
// compared.
std::string normalized_host(const Url& url) {
  return to_ascii_lower(trim_end(url.host(), "."));
}

}  // namespace

// An address of any other length counts as blocked.
bool is_blocked_ip(std::span<const uint8_t> address) {
  if (address.size() == 4) return is_blocked_ipv4(address.first<4>());
  if (address.size() == 16) return is_blocked_ipv6(address.first<16>());
  return true;
}

Url validate_public_url(std::string_view text) {
  // The lambda keeps `url` const while the parser's error gets a prefix.
  const auto url = [&] {
    try {
      return Url::parse(text);
    } catch (const std::exception& failure) {
      throw Error("invalid URL: {}", failure.what());
    }
  }();
  if (!url.is_http_or_https()) throw Error("only public http and https URLs are supported");
  if (url.has_credentials()) throw Error("URLs containing credentials are not supported");
  if (url.host().empty()) throw Error("URL must include a host");

  const std::string host = normalized_host(url);
  // The suffixes include their dot, so "notlocalhost" is not caught by them. These names are
  // refused without asking the resolver.
  if (host == "localhost" || host.ends_with(".localhost") || host.ends_with(".local") || host.ends_with(".internal"))
    throw Error("local and internal hosts are blocked");
  if (const auto literal = address_literal(host)) {
    if (is_blocked_ip(*literal)) throw Error("private and local network addresses are blocked");
    return url;
  }

  const Resolution resolution = resolve(host, url.port_or_default().value_or(0));
  if (!resolution.failure.empty()) throw Error("could not resolve URL host: {}", resolution.failure);
  // An empty list would pass the loop below with nothing checked.
  if (resolution.addresses.empty()) throw Error("URL host did not resolve");
  for (const auto& address : resolution.addresses) {
    if (is_blocked_ip(address)) throw Error("URL host resolves to a private or local network address");
  }
  return url;
}

}  // namespace vemra::web
