#pragma once

#include <curl/curl.h>

#include <array>
#include <memory>
#include <string>

namespace vemra {

// Runs libcurl transfers one after another on the calling thread, and keeps their connections.
class CurlSession {
 public:
  CurlSession();
  CurlSession(const CurlSession&) = delete;

  // Ends the last transfer, finished or not, and forgets its options.
  void reset();
  template <typename Value>
  void set(CURLoption option, Value value) {
    curl_easy_setopt(easy_.get(), option, value);
  }
  // Can be cancelled at every stage, name resolution included.
  CURLcode perform();
  template <typename Value>
  Value info(CURLINFO which) const {
    Value value{};
    curl_easy_getinfo(easy_.get(), which, &value);
    return value;
  }
  // Why the last transfer ended with `code`.
  std::string describe(CURLcode code) const;
  // Whether the connection that the last transfer left open has since been closed, or is being closed, by the far
  // end. Anything that an idle connection receives, such as TLS's closing alert, counts as the start of its end.
  bool kept_connection_has_ended() const;

 private:
  curl_socket_t kept_socket_ = CURL_SOCKET_BAD;
  std::array<char, CURL_ERROR_SIZE> detail_{};
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi_{nullptr, curl_multi_cleanup};
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_{nullptr, curl_easy_cleanup};
};

// A session on loan, which likely has a connection to `origin` open, whichever thread made it. Reset it
// before the loan ends.
class BorrowedSession {
 public:
  explicit BorrowedSession(std::string origin);
  ~BorrowedSession();

  CurlSession& operator*() const { return *session_; }

 private:
  std::string origin_;
  std::unique_ptr<CurlSession> session_;
};

}  // namespace vemra
