#include "net/websocket.h"

#include <mutex>

#include "async/cancellation.h"
#include "async/condition.h"
#include "async/unlocked.h"
#include "net/beast_stream.h"
#include "net/http.h"
#include "net/socket_stream.h"
#include "net/tcp.h"

namespace vemra {
namespace {

namespace websocket = boost::beast::websocket;

constexpr size_t MAX_MESSAGE_BYTES = 256 << 20;
// A buffer that one large message has grown beyond this is given back.
constexpr size_t MAX_KEPT_BUFFER_BYTES = 1 << 20;

}  // namespace

// Beast is not thread-safe, so it runs under `mutex_`, which is let go around each use of the socket. What Beast writes
// only joins a queue, so frames stay whole whoever is cancelled. Each caller uses the socket from its own thread.
class WebSocket::Connection {
 public:
  explicit Connection(const Url& url)
      : socket_(tcp_connect(url.host(), *url.port_or_default())),
        beast_([this](std::span<char> buffer) { return read_from_socket(buffer); },
               [this](std::string_view bytes) { queued_ += bytes; }) {
    if (url.scheme() == "wss") socket_.start_tls(tls_client_session(url.host()));
    beast_.read_message_max(MAX_MESSAGE_BYTES);
    // Chromium does not put fragments together.
    beast_.auto_fragment(false);
    shake_hands(url);
  }

  void send(std::string_view text) {
    std::unique_lock lock(mutex_);
    flushed_.wait(lock, [this] { return !is_flushing_; });
    throw_if_cancelled();
    if (is_closed_) throw Error("connection is closed");
    BeastStream::ErrorCode failure;
    beast_.write(boost::asio::buffer(text), failure);
    if (failure) throw Error(failure.message());
    flush();
  }

  std::optional<std::string> receive() {
    const std::lock_guard lock(mutex_);
    try {
      return is_closed_ ? std::nullopt : read_message();
    } catch (const Error&) {
      if (is_closed_) return std::nullopt;
      throw;
    }
  }

  void close() {
    const std::lock_guard lock(mutex_);
    is_closed_ = true;
    socket_.shut_down();
  }

 private:
  void shake_hands(const Url& url) {
    const std::lock_guard lock(mutex_);
    const std::string host = url.port() ? fmt::format("{}:{}", url.host(), *url.port()) : url.host();
    websocket::response_type response;
    BeastStream::ErrorCode failure;
    beast_.handshake(response, host, url.path() + (url.query() ? "?" + *url.query() : ""), failure);
    if (failure == websocket::error::upgrade_declined) {
      throw Error("HTTP error: {}", HttpResponse{.status = static_cast<int>(response.result_int())}.status_text());
    }
    if (failure) throw Error(failure.message());
  }

  // A cancelled read leaves its part of a message in `incoming_`, where the next one carries on.
  std::optional<std::string> read_message() {
    BeastStream::ErrorCode failure;
    beast_.read(incoming_, failure);
    if (failure == websocket::error::closed) {
      is_closed_ = true;
      flush_unless_busy();
      return std::nullopt;
    }
    if (failure == boost::asio::error::eof) throw Error("connection reset without closing handshake");
    if (failure) throw Error(failure.message());

    std::string message(static_cast<const char*>(incoming_.data().data()), incoming_.size());
    incoming_.clear();
    if (incoming_.capacity() > MAX_KEPT_BUFFER_BYTES) incoming_.shrink_to_fit();
    return message;
  }

  size_t read_from_socket(std::span<char> buffer) {
    flush_unless_busy();
    const Unlocked unlocked(mutex_);
    return socket_.read_some(buffer);
  }

  // For what Beast says by itself: the handshake, and the answers to a ping and to a close.
  void flush_unless_busy() {
    if (!is_flushing_ && !queued_.empty()) flush();
  }

  void flush() {
    is_flushing_ = true;
    const auto finish = [](Connection* self) {
      self->is_flushing_ = false;
      self->flushed_.notify_all();
    };
    const std::unique_ptr<Connection, decltype(finish)> turn(this, finish);

    while (!unsent_.empty() || !queued_.empty()) {
      if (unsent_.empty()) unsent_ = outgoing_ = std::exchange(queued_, {});
      const Unlocked unlocked(mutex_);
      unsent_.remove_prefix(socket_.write_some(unsent_));
    }
    std::string().swap(outgoing_);
  }

  SocketStream socket_;
  std::mutex mutex_;
  BeastWebSocket beast_;
  boost::beast::flat_buffer incoming_;
  std::string queued_;
  bool is_closed_ = false;

  bool is_flushing_ = false;
  Condition flushed_;
  // These belong to the thread that is flushing. `unsent_` is the end of `outgoing_`.
  std::string outgoing_;
  std::string_view unsent_;
};

WebSocket::WebSocket(const Url& url) {
  with_context("failed to open a WebSocket to " + url.origin(), [&] {
    if (url.scheme() != "ws" && url.scheme() != "wss") throw Error("URL scheme is not ws or wss");
    connection_ = std::make_unique<Connection>(url);
  });
}

WebSocket::~WebSocket() = default;

void WebSocket::send(std::string_view text) {
  with_context("WebSocket send failed", [&] { connection_->send(text); });
}

std::optional<std::string> WebSocket::receive() {
  return with_context("WebSocket receive failed", [&] { return connection_->receive(); });
}

void WebSocket::close() {
  connection_->close();
}

}  // namespace vemra
