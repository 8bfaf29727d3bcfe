#include "net/http_hop.h"

#include <unistd.h>

#include <algorithm>

#include "net/curl_session.h"
#include "net/host_match.h"
#include "util/environment.h"
#include "util/text.h"

namespace vemra {
namespace {

using Kind = TransportError::Kind;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

HeaderList header_list(const HttpHeaders& headers) {
  HeaderList list(nullptr, curl_slist_free_all);
  const auto append = [&](const std::string& line) { list.reset(curl_slist_append(list.release(), line.c_str())); };
  // To libcurl, "Name;" is an empty header, and "Name:" keeps it from adding that header itself.
  for (const auto& [name, value] : headers) append(value.empty() ? name + ";" : name + ": " + value);
  append("Expect:");
  append("Content-Type:");
  return list;
}

class Transfer {
 public:
  Transfer(const HttpHop& hop, const BodyReceiver& receiver, CurlSession& session)
      : hop_(hop), receiver_(receiver), session_(session), headers_(header_list(hop.headers)) {
    head_.url = hop.url.str();
    set_route();
    set_request();
    set_callbacks();
  }

  // An unfinished transfer must end while what it refers to still exists.
  ~Transfer() { session_.reset(); }

  void run(std::string_view shown_url) {
    const CURLcode code = session_.perform();
    if (receiver_failure_) std::rethrow_exception(receiver_failure_);
    if (receiver_is_done_ || (code == CURLE_OK && has_head_)) return;
    if (code == CURLE_OK || code == CURLE_ABORTED_BY_CALLBACK) {
      throw TransportError(Kind::Other, shown_url, "connection closed before message completed");
    }
    throw TransportError(failure_kind(code), shown_url, session_.describe(code));
  }

 private:
  void set_route() {
    session_.set(CURLOPT_URL, head_.url.c_str());
    session_.set(CURLOPT_PATH_AS_IS, 1L);
    session_.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    session_.set(CURLOPT_CONNECTTIMEOUT_MS, to_millis(std::clamp<Duration>(hop_.connect_timeout, 1ms, 24h)));
    if (is_loopback_host(hop_.url.host())) session_.set(CURLOPT_PROXY, "");
    if (const auto authorities = env_value("SSL_CERT_FILE")) {
      session_.set(CURLOPT_CAINFO, authorities->c_str());
      session_.set(CURLOPT_CAPATH, nullptr);
    }
  }

  void set_request() {
    session_.set(CURLOPT_CUSTOMREQUEST, hop_.method.c_str());
    session_.set(CURLOPT_HTTPHEADER, headers_.get());
    session_.set(CURLOPT_ACCEPT_ENCODING, "");
    if (hop_.method == "HEAD") {
      session_.set(CURLOPT_NOBODY, 1L);
    } else if (hop_.file) {
      set_file_body();
    } else if (!hop_.body.empty() || is_one_of(hop_.method, {"POST", "PUT", "PATCH"})) {
      session_.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop_.body.size()));
      session_.set(CURLOPT_POSTFIELDS, hop_.body.empty() ? "" : hop_.body.data());
    }
  }

  void set_file_body() {
    session_.set(CURLOPT_UPLOAD, 1L);
    session_.set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(hop_.file->size));
    session_.set(CURLOPT_READFUNCTION, read_file_body);
    session_.set(CURLOPT_READDATA, this);
    session_.set(CURLOPT_SEEKFUNCTION, rewind_file_body);
    session_.set(CURLOPT_SEEKDATA, this);
  }

  static size_t read_file_body(char* buffer, size_t, size_t capacity, void* context) {
    auto& self = *static_cast<Transfer*>(context);
    const size_t wanted = std::min<uint64_t>(capacity, self.hop_.file->size - self.file_offset_);
    if (wanted == 0) return 0;
    const ssize_t count = ::pread(self.hop_.file->descriptor, buffer, wanted, self.file_offset_);
    if (count <= 0) {
      self.receiver_failure_ = std::make_exception_ptr(SystemError("failed to read upload", count ? errno : ENODATA));
      return CURL_READFUNC_ABORT;
    }
    self.file_offset_ += count;
    return count;
  }

  static int rewind_file_body(void* context, curl_off_t offset, int) {
    static_cast<Transfer*>(context)->file_offset_ = offset;
    return CURL_SEEKFUNC_OK;
  }

  void set_callbacks() {
    session_.set(CURLOPT_PREREQFUNCTION, before_sending);
    session_.set(CURLOPT_PREREQDATA, this);
    session_.set(CURLOPT_HEADERFUNCTION, deliver<&Transfer::take_header_line>);
    session_.set(CURLOPT_HEADERDATA, this);
    session_.set(CURLOPT_WRITEFUNCTION, deliver<&Transfer::take_piece>);
    session_.set(CURLOPT_WRITEDATA, this);
  }

  // libcurl sends a request again when a kept connection closes without an answer, though the server may have acted.
  static int before_sending(void* context, char*, char*, int, int) {
    auto& self = *static_cast<Transfer*>(context);
    const bool is_repeat = std::exchange(self.was_sent_, true);
    return is_repeat && is_one_of(self.hop_.method, {"POST", "PATCH"}) ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
  }

  // No exception may pass through libcurl.
  template <void (Transfer::*take)(std::string_view)>
  static size_t deliver(char* bytes, size_t, size_t size, void* context) {
    auto& self = *static_cast<Transfer*>(context);
    const auto has_ended = [&] { return self.receiver_failure_ || self.receiver_is_done_; };
    try {
      if (size > 0 && !has_ended()) (self.*take)({bytes, size});
    } catch (...) {
      self.receiver_failure_ = std::current_exception();
    }
    return has_ended() ? CURL_WRITEFUNC_ERROR : size;
  }

  void take_header_line(std::string_view line) {
    if (has_head_) return;
    if (line.starts_with("HTTP/")) {
      head_.headers.clear();
    } else if (const auto field = split_once(line, ":")) {
      head_.headers.emplace_back(to_ascii_lower(field->first), repair_utf8(trim(field->second, " \t\r\n")));
    } else if (trim(line, "\r\n").empty()) {
      head_.status = static_cast<int>(session_.info<long>(CURLINFO_RESPONSE_CODE));
      has_head_ = head_.status >= 200;
      if (has_head_) receiver_.on_head(head_);
    }
  }

  void take_piece(std::string_view piece) { receiver_is_done_ = !receiver_.on_piece(piece); }

  Kind failure_kind(CURLcode code) const {
    if (code == CURLE_OPERATION_TIMEDOUT) return Kind::Timeout;
    if (has_head_) return Kind::Body;
    return was_sent_ ? Kind::Other : Kind::Connect;
  }

  const HttpHop& hop_;
  const BodyReceiver& receiver_;
  CurlSession& session_;
  HeaderList headers_;
  HttpResponse head_;
  off_t file_offset_ = 0;
  bool was_sent_ = false;
  bool has_head_ = false;
  bool receiver_is_done_ = false;
  std::exception_ptr receiver_failure_;
};

}  // namespace

void send_hop(const HttpHop& hop, const BodyReceiver& receiver, std::string_view shown_url) {
  const BorrowedSession session(hop.url.origin());
  Transfer(hop, receiver, *session).run(shown_url);
}

}  // namespace vemra
