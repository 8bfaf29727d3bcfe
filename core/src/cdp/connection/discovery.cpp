/*
 * Looks for a running browser in two stages. An address named in the environment decides alone;
 * without one, the port files in the known profile folders are tried in order. A websocket address
 * is used as given, while an http address is first asked for its websocket address. The
 * reachability check takes the same path but stops at a TCP connection, and both can throw on a
 * bad variable or an unreadable profile.
 */
#include "cdp/connection/discovery.h"

#include "config/paths.h"
#include "net/http.h"
#include "net/tcp.h"
#include "platform/browser_locations.h"
#include "util/environment.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration PORT_LIMIT = 2s;
constexpr Duration VERSION_LIMIT = 10s;

bool is_websocket(const Url& url) {
  return is_one_of(url.scheme(), {"ws", "wss"});
}

bool is_listening(const Url& address) {
  return accepts_connections(address.host(), address.port_or_default().value(), PORT_LIMIT);
}

struct NamedAddress {
  std::string variable;
  Url url;
};

// The first variable that is set decides. If it is malformed the search ends with an error and
// does not go on to the second.
std::optional<NamedAddress> address_from_environment() {
  for (const char* variable : {"VEMRA_CDP_WS", "VEMRA_CDP_URL"}) {
    const auto text = env_value(variable);
    if (!text) continue;
    const auto url = Url::try_parse(*text);
    // The value is not repeated, since it may hold a token.
    if (!url || !(is_websocket(*url) || url->is_http_or_https()))
      throw Error("invalid chrome debugging endpoint: {} is not a ws or http address; correct or unset it", variable);
    return NamedAddress{variable, *url};
  }
  return std::nullopt;
}

HttpResponse ask_for_version(std::string url) {
  return http_send({.url = std::move(url), .timeout = VERSION_LIMIT, .max_body_bytes = 1 << 20, .max_redirects = 0});
}

Url websocket_address_behind(const Url& base) {
  const auto failure = [&](std::string_view cause) {
    return Error("failed to connect CDP at {}: {}", base.origin(), cause);
  };
  const std::string query = base.query() ? "?" + *base.query() : "";
  const Url version = base.resolve(fmt::format("{}/json/version{}", trim_end(base.path(), "/"), query)).value_or(base);
  try {
    const HttpResponse response = ask_for_version(version.str());
    if (!response.is_success()) throw failure("/json/version answered " + response.status_text());
    // A body that is not JSON becomes an empty value here, so it ends in the same error as a
    // missing or non-websocket address.
    const auto url = Url::try_parse(text_at(try_parse_json(response.body).value_or(Json()), "webSocketDebuggerUrl"));
    if (!url || !is_websocket(*url)) throw failure("/json/version names no debugger address");
    return *url;
  } catch (const TransportError& undelivered) {
    throw failure(undelivered.reason());
  }
}

std::optional<BrowserEndpoint> find_by_port_file() {
  std::vector<Path> folders = user_browser_profile_dirs();
  // Put in front, so that a browser in this folder wins over one in the usual places.
  if (const auto folder = env_value("VEMRA_CHROME_USER_DATA_DIR"))
    folders.insert(folders.begin(), expand_tilde_path(*folder));

  std::optional<Path> refused;
  for (const Path& folder : folders) {
    try {
      if (const auto url = active_port_address(folder))
        return BrowserEndpoint{.url = *url, .source = "active_port:" + folder.string(), .user_data_dir = folder};
    } catch (const SystemError& failure) {
      // A refused folder does not end the search, since a later one may hold a reachable browser.
      // Other system errors do end it.
      if (failure.code() != EACCES && failure.code() != EPERM) throw;
      if (!refused) refused = folder;
    }
  }
  // Reported only now that no folder gave an address, and for the first refused one.
  if (refused) throw ProfileAccessDenied(*refused);
  return std::nullopt;
}

}  // namespace

std::optional<BrowserEndpoint> find_existing_browser() {
  const auto named = address_from_environment();
  if (!named) return find_by_port_file();
  return BrowserEndpoint{.url = is_websocket(named->url) ? named->url : websocket_address_behind(named->url),
                         .source = "env:" + named->variable};
}

bool is_existing_browser_reachable() {
  const auto named = address_from_environment();
  // For an http address this proves just that the port accepts connections; finding the browser
  // may still fail at /json/version.
  return named ? is_listening(named->url) : find_by_port_file().has_value();
}

Path port_file_of(const Path& user_data_dir) {
  return user_data_dir / "DevToolsActivePort";
}

std::optional<Url> active_port_address(const Path& user_data_dir) {
  const auto url = parse_active_port(read_file_if_exists(port_file_of(user_data_dir)).value_or(""));
  // A missing file is read as empty text, which parses to no address, so no connection is tried.
  return url && is_listening(*url) ? url : std::nullopt;
}

// Built from the file's two lines, because /json/version is not served when the user switched debugging on by hand.
std::optional<Url> parse_active_port(std::string_view text) {
  const auto lines = split_lines(text);
  if (lines.size() < 2 || !lines[1].starts_with('/')) return std::nullopt;
  const auto port = parse_number<uint16_t>(trim(lines[0]));
  return port ? Url::try_parse(fmt::format("ws://127.0.0.1:{}{}", *port, lines[1])) : std::nullopt;
}

bool answers_requests(const Url& address) {
  try {
    ask_for_version(fmt::format("http://{}:{}/json/version", address.host(), address.port_or_default().value()));
    // The status is not looked at: even a 404 shows that the browser handles requests.
    return true;
  } catch (const TransportError&) {
    return false;
  }
}

}  // namespace vemra
