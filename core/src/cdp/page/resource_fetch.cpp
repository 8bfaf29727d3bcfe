// The page session's downloads through the page's own fetch.
#include <fcntl.h>

#include "async/cancellation.h"
#include "cdp/page/page_session.h"
#include "cdp/page/script_text.h"
#include "embedded/page_scripts.h"
#include "net/host_match.h"
#include "util/encoding.h"
#include "util/files.h"
#include "util/random.h"

namespace vemra {
namespace {

constexpr Duration TRANSFER_TIMEOUT = 120s;
constexpr Duration RELEASE_WAIT = 2s;

std::string fetch_call(std::string_view function, const Json::array_t& arguments = {}) {
  return script_call(embedded::PAGE_SCRIPTS.at("resource_fetch.js"), function, arguments);
}

// One download's state in the page, which ends with this object.
class Transfer {
 public:
  Transfer(PageJavascriptSession tab, uint64_t max_bytes) : tab_(std::move(tab)), max_bytes_(max_bytes) {}

  FetchedResource start(std::string_view url, const std::vector<std::string>& allowed_hosts) {
    const Json reply =
        tab_.evaluate_json(fetch_call("start", {key_, url, allowed_hosts, max_bytes_}), TRANSFER_TIMEOUT);
    const uint64_t status = unsigned_at(reply, "status").value_or(0);
    if (status != 200 && status != 206) throw Error("browser resource fetch returned HTTP {}", status);
    if (is_true_at(reply, "too_large")) throw too_large();
    if (const auto reason = string_at(reply, "error")) throw failed(*reason);

    FetchedResource resource{text_at(reply, "content_type"),
                             non_blank_at(reply, "final_url").value_or(std::string(url))};
    // The page has checked this too, but the page is not ours.
    if (!url_matches_https_host_suffixes(resource.final_url, allowed_hosts)) {
      throw Error("browser resource redirect left the allowed HTTPS host set");
    }
    return resource;
  }

  void save_body(const Path& destination) {
    const Descriptor file = with_context(fmt::format("failed to create browser resource file {}", destination),
                                         [&] { return open_file(destination, O_WRONLY | O_CREAT | O_TRUNC); });
    uint64_t written = 0;
    for (bool done = false; !done;) {
      const Json reply = tab_.evaluate_json(fetch_call("read", {key_, max_bytes_}), TRANSFER_TIMEOUT);
      const std::string piece = decode_piece(reply);
      if (piece.size() > max_bytes_ - written) throw too_large();
      write_all(file, piece, destination);
      written += piece.size();
      done = is_true_at(reply, "done");
    }
    if (written == 0) throw Error("browser resource fetch returned an empty body");
  }

 private:
  std::string decode_piece(const Json& reply) const {
    if (is_true_at(reply, "too_large")) throw too_large();
    if (!is_true_at(reply, "ok")) throw failed(string_at(reply, "error").value_or("browser resource stream failed"));
    if (!member(reply, "body").is_string()) throw Error("browser resource fetch omitted response bytes");
    auto bytes = base64_decode(text_at(reply, "body"));
    if (!bytes) throw Error("failed to decode browser resource bytes: invalid Base64");
    return std::move(*bytes);
  }

  Error too_large() const { return Error("browser resource exceeds the {} byte limit", max_bytes_); }
  static Error failed(std::string_view reason) { return Error("browser resource fetch failed: {}", reason); }

  const PageJavascriptSession tab_;
  const uint64_t max_bytes_;
  const std::string key_ = new_uuid();
  const ScopeExit release_{[this] { tab_.evaluate_best_effort(fetch_call("release", {key_}), RELEASE_WAIT); }};
};

}  // namespace

FetchedResource PageSession::fetch_file_with_browser(std::string_view url, const Path& destination,
                                                     const std::vector<std::string>& allowed_hosts,
                                                     uint64_t max_bytes) const {
  if (max_bytes == 0) throw Error("browser resource byte limit must be greater than zero");
  if (!url_matches_https_host_suffixes(url, allowed_hosts)) {
    throw Error("browser resource URL is outside the allowed HTTPS host set");
  }
  Transfer transfer(line(), max_bytes);
  FetchedResource resource = transfer.start(url, allowed_hosts);
  transfer.save_body(destination);
  return resource;
}

void PageSession::cancel_browser_resource_fetches() const {
  line().evaluate_best_effort(fetch_call("releaseAll"), RELEASE_WAIT);
}

}  // namespace vemra
