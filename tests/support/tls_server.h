#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/http_exchange.h"
#include "util/path.h"

namespace vemra::test {

// Plays the internet on one loopback port: https and http under any host name, with certificates from an authority of
// its own. Creating it sets https_proxy, http_proxy and SSL_CERT_FILE, so the HTTP client and child processes reach it
// by the real addresses; Chromium does through `ChromiumOptions::server`. A host that nobody serves is unreachable.
//
// A test has one, created before any thread that reads the environment. Fixtures take it by reference, and each keeps
// a `Hosting` for its own hosts.
class TlsServer {
 public:
  TlsServer();
  ~TlsServer();

  // A `Hosting` that lasts as long as the server. What `handler` refers to must be declared before the server.
  void serve(std::string host, Handler handler);

  // In order of arrival, each recorded before its handler runs. An empty `host` gives those of every host.
  std::vector<Request> requests(std::string_view host = "") const;
  // The hosts that a client asked for in vain, once for each attempt.
  std::vector<std::string> refused_hosts() const;

  // Serving "127.0.0.1" makes the port itself an http, https, ws and wss address.
  uint16_t port() const;
  Path authority_file() const;
  // The digest of the certificates' key, in the form that Chromium takes.
  std::string key_fingerprint() const;

 private:
  friend class Hosting;
  friend class LoopbackServer;
  struct State;
  struct Unannounced {};

  explicit TlsServer(Unannounced);

  std::unique_ptr<State> state_;
};

// Answers for `hosts` while it lives. "*.example.test" stands for every subdomain and "*" for every host; where
// several match, the newest wins. Destroying it cancels its running handlers and waits for them, so a fixture declares
// it as its last member.
class Hosting {
 public:
  Hosting(TlsServer& server, std::vector<std::string> hosts, Handler handler);
  ~Hosting();

  // Those that went to this handler.
  std::vector<Request> requests() const;

 private:
  TlsServer& server_;
  std::shared_ptr<class Route> route_;
};

// Plain http on a port of its own, for a far end whose address is a setting. It leaves the environment alone.
class LoopbackServer {
 public:
  explicit LoopbackServer(Handler handler);

  uint16_t port() const { return server_.port(); }
  // "http://127.0.0.1:PORT" and then `path`.
  std::string url(std::string_view path = "") const;
  std::vector<Request> requests() const { return server_.requests(); }

 private:
  TlsServer server_;
};

}  // namespace vemra::test
