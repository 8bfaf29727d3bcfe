/*
 * Serves one client connection of the test server, from the first byte to the close. Connection
 * starts TLS if the client does, then reads requests in a loop: CONNECT opens a tunnel that leads
 * back into the same loop, and anything else goes to the hooks with a WireResponse to answer it.
 * After the hooks return, finish completes the answer and decides whether the loop goes on. Client
 * turns a failed read into an end of input and a failed write into ClientGone, which unwinds to
 * serve_connection.
 */
#include "support/server_connection.h"

#include <sys/socket.h>

#include <array>

#include "async/unlocked.h"
#include "net/beast_stream.h"
#include "platform/readiness.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra::test {
namespace {

namespace beast = boost::beast;
using Message = beast::http::request<beast::http::string_body>;

constexpr char TLS_HANDSHAKE_RECORD = 0x16;

// Unwinds a handler past its own handlers of failures.
struct ClientGone {};

// The client's socket, on which a failure only means that the client has left.
struct Client {
  // A failure looks like the 0 of an ended stream, so loops that read until 0 also end when the
  // client breaks off.
  size_t read_some(std::span<char> buffer) {
    try {
      return socket.read_some(buffer);
    } catch (const Error&) {
      return 0;
    }
  }

  void write(std::string_view bytes) {
    try {
      socket.write(bytes);
    } catch (const Error&) {
      throw ClientGone{};
    }
  }

  // Waits for the client to speak first. The byte is only peeked at, so the handshake or the HTTP
  // parser still finds it. If the client closes without a word, `first` stays 0 and counts as
  // plain.
  bool offers_tls() const {
    wait_until_readable(socket.descriptor());
    char first = 0;
    ::recv(socket.descriptor(), &first, 1, MSG_PEEK);
    return first == TLS_HANDSHAKE_RECORD;
  }

  SocketStream socket;
};

// The answer to one request. It refers to the client and the request, so it must not outlive
// either. The head sets how the body is framed, and finish acts on the flags that the handler's
// calls left behind.
class WireResponse : public Response {
 public:
  WireResponse(Client& client, const Message& request) : client_(client), request_(request) {}

  void write(std::string_view piece) override {
    // An empty piece must not go out: as a chunk of size 0 it would end the body.
    if (piece.empty() || !has_body_) return;
    // The chunk size is in hexadecimal: "hello" becomes "5\r\nhello\r\n", and 16 bytes are
    // announced as "10".
    client_.write(is_chunked_ ? fmt::format("{:x}\r\n{}\r\n", piece.size(), piece) : std::string(piece));
  }

  // Reads and drops whatever the client sends until it leaves. After that finish must write
  // nothing more.
  void stall() override {
    std::array<char, 4096> ignored;
    while (client_.read_some(ignored) > 0) continue;
    is_cut_ = true;
  }

  // Leaves out the closing chunk, so that the client sees a chunked body break off.
  void cut_off() override {
    client_.socket.shut_down();
    is_cut_ = true;
  }

  void close_after_answer() override { closes_after_answer_ = true; }

  // From here on, websocket calls must be made with the mutex held, because read_unlocked gives it
  // up during a read. The handshake uses the request that has already been parsed.
  void accept_websocket() override {
    const std::lock_guard lock(websocket_mutex_);
    websocket_.emplace(std::bind_front(&WireResponse::read_unlocked, this), std::bind_front(&Client::write, &client_));
    // Zero lifts the limit on the size of a message.
    websocket_->read_message_max(0);
    BeastStream::ErrorCode failure;
    websocket_->accept(request_, failure);
    if (failure) throw ClientGone{};
  }

  void send_message(std::string_view text) override {
    const std::lock_guard lock(websocket_mutex_);
    BeastStream::ErrorCode failure;
    // value() throws if no websocket was accepted.
    websocket_.value().write(boost::asio::buffer(text), failure);
    if (failure) throw ClientGone{};
  }

  // Holds the mutex except while waiting for bytes. A close by the client and a failure both come
  // out as nullopt.
  std::optional<std::string> receive_message() override {
    const std::lock_guard lock(websocket_mutex_);
    beast::flat_buffer message;
    BeastStream::ErrorCode failure;
    websocket_.value().read(message, failure);
    return failure ? std::nullopt : std::optional(beast::buffers_to_string(message.data()));
  }

  // Completes what the handler left, and answers whether the connection can carry another request.
  bool finish() {
    if (is_cut_) return false;
    if (websocket_) {
      const std::lock_guard lock(websocket_mutex_);
      BeastStream::ErrorCode ignored;
      // The connection has left HTTP, so it is not used again, however the close goes.
      websocket_->close(beast::websocket::close_code::normal, ignored);
      return false;
    }
    // Has to come before the next line, since the head written here can make the body chunked.
    if (!has_begun_) send(404, "not found");
    if (is_chunked_) client_.write("0\r\n\r\n");
    // Closes only the sending side, after the last chunk, so the client can still read the answer
    // to its end.
    if (closes_after_answer_) client_.socket.close_writing();
    return request_.keep_alive() && !closes_after_answer_;
  }

 private:
  void write_head(int status, const HttpHeaders& headers) override {
    if (std::exchange(has_begun_, true)) throw Error("the request was answered twice");
    const HttpResponse head{.status = status, .headers = headers};
    // Answers to HEAD and those with status 204 or 304 have no body by the rules of HTTP. Pieces
    // written for them are dropped.
    has_body_ = request_.method() != beast::http::verb::head && status != 204 && status != 304;
    // Without a length the client could not tell where the body ends, so it goes out in chunks.
    is_chunked_ = has_body_ && !head.header("Content-Length");

    std::string text = fmt::format("HTTP/1.1 {}\r\n", head.status_text());
    for (const auto& [name, value] : headers) text += fmt::format("{}: {}\r\n", name, value);
    if (is_chunked_) text += "Transfer-Encoding: chunked\r\n";
    client_.write(text + "\r\n");
  }

  // Other threads may send messages while one waits for the client.
  size_t read_unlocked(std::span<char> buffer) {
    const Unlocked unlocked(websocket_mutex_);
    return client_.read_some(buffer);
  }

  Client& client_;
  const Message& request_;
  bool has_begun_ = false;
  bool has_body_ = false;
  bool is_chunked_ = false;
  bool is_cut_ = false;
  bool closes_after_answer_ = false;
  std::mutex websocket_mutex_;
  std::optional<BeastWebSocket> websocket_;
};

// The stream holds pointers to client_, so client_ is declared before it and a Connection must
// stay where it was built.
class Connection {
 public:
  Connection(Descriptor socket, int number, const ServerHooks& hooks)
      : client_{SocketStream(std::move(socket))},
        stream_(std::bind_front(&Client::read_some, &client_), std::bind_front(&Client::write, &client_)),
        number_(number),
        hooks_(hooks) {}

  void run() {
    start_tls_if_offered();
    // Ends when no further request can be read, whether the client has left or sent something
    // malformed.
    while (const auto message = read_message()) {
      const bool goes_on = message->method() == beast::http::verb::connect ? open_tunnel(*message) : answer(*message);
      if (!goes_on) return;
    }
  }

 private:
  void start_tls_if_offered() {
    if (!client_.offers_tls()) return;
    client_.socket.start_tls(hooks_.tls_session());
    scheme_ = "https";
  }

  std::optional<Message> read_message() {
    beast::http::request_parser<beast::http::string_body> parser;
    parser.header_limit(1 << 20);
    // Lifts the parser's default limit, so that large uploads get through.
    parser.body_limit(boost::none);
    BeastStream::ErrorCode failure;
    beast::http::read(stream_, unread_, parser, failure);
    return failure ? std::nullopt : std::optional(parser.release());
  }

  // The tunnel ends at this same server.
  bool open_tunnel(const Message& message) {
    // The target of CONNECT is a host and port without a scheme, such as "api.openai.com:443", so
    // one is put in front for the parser.
    const bool is_admitted = hooks_.admits(Url::parse("https://" + std::string(message.target())).host());
    client_.write(is_admitted ? "HTTP/1.1 200 OK\r\n\r\n" : "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
    // The client begins anew inside the tunnel, usually with a TLS handshake. After that its
    // requests are described as https.
    if (is_admitted) start_tls_if_offered();
    return is_admitted;
  }

  bool answer(const Message& message) {
    WireResponse response(client_, message);
    hooks_.dispatch(describe(message), response);
    return response.finish();
  }

  Request describe(const Message& message) const {
    Request request{.method = message.method_string(), .body = message.body(), .connection = number_};
    // Names are put in lower case, which the lookup of "host" below relies on.
    for (const auto& field : message) {
      request.headers.emplace_back(to_ascii_lower(field.name_string()), field.value());
    }
    const std::string target = message.target();
    request.url = target.starts_with('/') ? scheme_ + "://" + request.header("host") + target : target;
    const Url url = Url::parse(request.url);
    request.host = url.host();
    request.path = url.path();
    return request;
  }

  Client client_;
  BeastStream stream_;
  // Holds bytes read past the end of one request, with which the next one begins. It must
  // therefore live as long as the connection.
  beast::flat_buffer unread_;
  std::string scheme_ = "http";
  const int number_;
  const ServerHooks& hooks_;
};

}  // namespace

// A client that leaves is a normal end and is not logged. An Error costs only this connection;
// exceptions of other types go on to the caller.
void serve_connection(Descriptor socket, int number, const ServerHooks& hooks) {
  try {
    Connection(std::move(socket), number, hooks).run();
  } catch (const ClientGone&) {
  } catch (const Error& failure) {
    log_debug("test server dropped a connection: {}", failure.what());
  }
}

}  // namespace vemra::test
