#include "net/loopback_listener.h"

#include <sys/socket.h>

#include <array>
#include <list>

#include "async/cancellation.h"
#include "net/http.h"
#include "net/loopback_socket.h"
#include "net/socket_stream.h"
#include "platform/readiness.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

// Browsers send every cookie of 127.0.0.1 along, whichever port set it.
constexpr size_t MAX_HEAD_BYTES = 256 << 10;
constexpr size_t MAX_VISITORS = 64;
constexpr Duration REPLY_LIMIT = 5s;

// A connection whose request has not arrived in full.
struct Visitor {
  Descriptor socket;
  std::string head;
};

// Reads what has arrived, and answers whether more is to come.
bool read_more(Visitor& visitor) {
  std::array<char, 8192> buffer;
  const ssize_t count = ::recv(visitor.socket.get(), buffer.data(), buffer.size(), 0);
  if (count <= 0) return count < 0 && (errno == EAGAIN || errno == EINTR);
  visitor.head.append(buffer.data(), count);
  return !contains(visitor.head, "\r\n\r\n") && visitor.head.size() <= MAX_HEAD_BYTES;
}

std::optional<LoopbackRequest> parse_request(std::string_view head, uint16_t port) {
  if (!contains(head, "\r\n\r\n")) return std::nullopt;
  const auto words = split(head.substr(0, head.find("\r\n")), " ");
  if (words.size() != 3 || !words[1].starts_with('/') || !words[2].starts_with("HTTP/")) return std::nullopt;
  return LoopbackRequest{repair_utf8(words[0]), Url::parse(fmt::format("http://127.0.0.1:{}{}", port, words[1]))};
}

// A browser that has gone away does not undo what its request delivered.
void send_reply(Descriptor socket, const LoopbackReply& reply) {
  const std::string text = fmt::format(
      "HTTP/1.1 {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n{}",
      HttpResponse{.status = reply.status}.status_text(), reply.content_type, reply.body.size(), reply.body);
  log_failure("failed to answer the browser",
              [&] { with_timeout(REPLY_LIMIT, [&] { SocketStream(std::move(socket)).write(text); }); });
}

// Admits new connections and reads from all, until one has no more to send.
Visitor next_finished_visitor(const Descriptor& listener, std::list<Visitor>& visitors) {
  while (true) {
    std::vector<pollfd> watched{{listener.get(), POLLIN}};
    for (const Visitor& visitor : visitors) watched.push_back({visitor.socket.get(), POLLIN});
    wait_until_ready(watched);

    for (auto visitor = visitors.begin(); visitor != visitors.end(); ++visitor) {
      if (read_more(*visitor)) continue;
      Visitor finished = std::move(*visitor);
      visitors.erase(visitor);
      return finished;
    }
    if (Descriptor socket = accept_connection(listener)) visitors.push_back({std::move(socket)});
    if (visitors.size() > MAX_VISITORS) visitors.pop_front();
  }
}

}  // namespace

LoopbackListener::LoopbackListener() : socket_(listen_on_loopback()), port_(local_port(socket_)) {}

void LoopbackListener::serve(const std::function<LoopbackReply(const LoopbackRequest&)>& answer) {
  std::list<Visitor> visitors;
  while (true) {
    Visitor visitor = next_finished_visitor(socket_, visitors);
    const auto request = parse_request(visitor.head, port_);
    if (!request) continue;
    const LoopbackReply reply = answer(*request);
    send_reply(std::move(visitor.socket), reply);
    if (reply.is_last) return;
  }
}

}  // namespace vemra
