#include "net/curl_session.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <list>
#include <mutex>

#include "async/cancellation.h"
#include "platform/readiness.h"

namespace vemra {
namespace {

constexpr size_t MAX_IDLE_SESSIONS = 32;

// libcurl cannot share one cache of connections between threads, so whole sessions change hands.
struct IdleSessions {
  std::mutex mutex;
  // The most recently used comes first.
  std::list<std::pair<std::string, std::unique_ptr<CurlSession>>> by_origin;
};

IdleSessions& idle_sessions() {
  // Never destroyed: closing a connection at exit would use a TLS library that has already shut down.
  static auto* const sessions = new IdleSessions;
  return *sessions;
}

std::unique_ptr<CurlSession> take_idle_session(const std::string& origin) {
  auto& [mutex, sessions] = idle_sessions();
  const std::lock_guard lock(mutex);
  const auto found = std::ranges::find_if(sessions, [&](const auto& idle) { return idle.first == origin; });
  if (found == sessions.end()) return nullptr;
  auto session = std::move(found->second);
  sessions.erase(found);
  return session;
}

curl_socket_t open_uninherited_socket(void*, curlsocktype, curl_sockaddr* address) {
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

void check(CURLMcode code) {
  if (code != CURLM_OK) throw Error("failed to run a transfer: {}", curl_multi_strerror(code));
}

int millis_until_deadline() {
  const Duration left = std::min<Duration>(Clock::real_time_until(current_deadline()), 24h);
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

CurlSession::CurlSession() {
  static const CURLcode start_up = curl_global_init(CURL_GLOBAL_DEFAULT);
  ignore_broken_pipes();
  multi_.reset(curl_multi_init());
  easy_.reset(curl_easy_init());
  if (start_up != CURLE_OK || !multi_ || !easy_) throw Error("failed to start the HTTP client");
  reset();
}

void CurlSession::reset() {
  // Read before the handle leaves its transfer, which forgets the connection. It stays open while the session is
  // idle: only a transfer closes the connections that it keeps.
  kept_socket_ = info<curl_socket_t>(CURLINFO_ACTIVESOCKET);
  curl_multi_remove_handle(multi_.get(), easy_.get());
  curl_easy_reset(easy_.get());
  set(CURLOPT_ERRORBUFFER, detail_.data());
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_OPENSOCKETFUNCTION, open_uninherited_socket);
  set(CURLOPT_TCP_KEEPALIVE, 1L);
  // Without this, giving up a transfer waits for its name look-up, which cannot be interrupted.
  set(CURLOPT_QUICK_EXIT, 1L);
}

CURLcode CurlSession::perform() {
  CURLM* const multi = multi_.get();
  check(curl_multi_add_handle(multi, easy_.get()));
  const std::stop_callback wake(current_stop_token(), [multi] { curl_multi_wakeup(multi); });

  while (true) {
    throw_if_cancelled();
    int count = 0;
    check(curl_multi_perform(multi, &count));
    if (const CURLMsg* done = curl_multi_info_read(multi, &count)) return done->data.result;
    check(curl_multi_poll(multi, nullptr, 0, millis_until_deadline(), nullptr));
  }
}

std::string CurlSession::describe(CURLcode code) const {
  if (code == CURLE_OPERATION_TIMEDOUT) return "operation timed out";
  const auto system_code = static_cast<int>(info<long>(CURLINFO_OS_ERRNO));
  if (code == CURLE_COULDNT_CONNECT && system_code != 0) return SystemError("", system_code).what();
  return detail_.front() ? detail_.data() : curl_easy_strerror(code);
}

bool CurlSession::kept_connection_has_ended() const {
  if (kept_socket_ == CURL_SOCKET_BAD) return false;
  pollfd watched{.fd = kept_socket_, .events = POLLIN | POLLRDHUP};
  return ::poll(&watched, 1, 0) != 0;
}

BorrowedSession::BorrowedSession(std::string origin)
    : origin_(std::move(origin)), session_(take_idle_session(origin_)) {
  // libcurl would take a connection with TLS's closing alert waiting on it for a live one, and when the request
  // found it closed, would have to send it again: which a POST never is.
  if (session_ && session_->kept_connection_has_ended()) session_.reset();
  if (!session_) session_ = std::make_unique<CurlSession>();
}

BorrowedSession::~BorrowedSession() {
  auto& [mutex, sessions] = idle_sessions();
  const std::lock_guard lock(mutex);
  sessions.emplace_front(std::move(origin_), std::move(session_));
  if (sessions.size() > MAX_IDLE_SESSIONS) {
    // Closed with this object, outside the lock.
    session_ = std::move(sessions.back().second);
    sessions.pop_back();
  }
}

}  // namespace vemra
