#include "support/tls_server.h"

#include <gtest/gtest.h>

#include <ranges>
#include <shared_mutex>

#include "async/cancellation.h"
#include "async/task_group.h"
#include "net/loopback_socket.h"
#include "platform/readiness.h"
#include "support/certificate_authority.h"
#include "support/server_connection.h"
#include "support/temporary_home.h"

namespace vemra::test {

// A handler and the hosts that it answers for.
class Route {
 public:
  Route(std::vector<std::string> hosts, Handler handler) : hosts_(std::move(hosts)), handler_(std::move(handler)) {}

  bool matches(std::string_view host) const {
    return std::ranges::any_of(hosts_, [&](std::string_view pattern) {
      return pattern.starts_with('*') ? host.ends_with(pattern.substr(1)) : host == pattern;
    });
  }

  void answer(const Request& request, Response& response) {
    const std::shared_lock running(running_);
    try {
      if (!stop_.stop_requested() && unless_stopped(stop_.get_token(), [&] { handler_(request, response); })) return;
    } catch (const std::exception& failure) {
      ADD_FAILURE() << "the handler of " << request.method << " " << request.url << " failed: " << failure.what();
    }
    response.cut_off();
  }

  void shut_down() {
    stop_.request_stop();
    const std::lock_guard all_have_returned(running_);
  }

 private:
  const std::vector<std::string> hosts_;
  const Handler handler_;
  std::stop_source stop_;
  std::shared_mutex running_;
};

struct TlsServer::State {
  struct Record {
    Request request;
    std::shared_ptr<Route> route;
  };

  // Notes a host that has none.
  std::shared_ptr<Route> find_route(const std::string& host) {
    const std::lock_guard lock(mutex);
    for (const auto& route : routes | std::views::reverse) {
      if (route->matches(host)) return route;
    }
    refused_hosts.push_back(host);
    return nullptr;
  }

  void dispatch(const Request& request, Response& response) {
    const auto route = find_route(request.host);
    if (!route) return response.cut_off();
    {
      const std::lock_guard lock(mutex);
      records.push_back({request, route});
    }
    route->answer(request, response);
  }

  std::vector<Request> requests_where(const std::function<bool(const Record&)>& is_wanted) {
    const std::lock_guard lock(mutex);
    std::vector<Request> requests;
    for (const Record& record : records | std::views::filter(is_wanted)) requests.push_back(record.request);
    return requests;
  }

  void accept_connections() {
    for (int number = 1;; ++number) {
      wait_until_readable(listener.get());
      const auto socket = std::make_shared<Descriptor>(accept_connection(listener));
      if (*socket) tasks.spawn("test connection", [=, this] { serve_connection(std::move(*socket), number, hooks); });
    }
  }

  std::mutex mutex;
  std::vector<std::shared_ptr<Route>> routes;
  std::vector<Record> records;
  std::vector<std::string> refused_hosts;

  const ServerHooks hooks{.tls_session = [this] { return authority.server_session(); },
                          .admits = [this](const std::string& host) { return find_route(host) != nullptr; },
                          .dispatch = std::bind_front(&State::dispatch, this)};
  CertificateAuthority authority{hooks.admits};
  const Descriptor listener = listen_on_loopback();
  TaskGroup tasks;
};

TlsServer::TlsServer(Unannounced) : state_(std::make_unique<State>()) {
  state_->tasks.spawn("test server", std::bind_front(&State::accept_connections, state_.get()));
}

TlsServer::TlsServer() : TlsServer(Unannounced{}) {
  for (const char* name : {"https_proxy", "http_proxy"}) set_env(name, fmt::format("http://127.0.0.1:{}", port()));
  set_env("SSL_CERT_FILE", authority_file());
}

TlsServer::~TlsServer() = default;

void TlsServer::serve(std::string host, Handler handler) {
  const std::lock_guard lock(state_->mutex);
  state_->routes.push_back(std::make_shared<Route>(std::vector{std::move(host)}, std::move(handler)));
}

std::vector<Request> TlsServer::requests(std::string_view host) const {
  return state_->requests_where([&](const auto& record) { return host.empty() || record.request.host == host; });
}

std::vector<std::string> TlsServer::refused_hosts() const {
  const std::lock_guard lock(state_->mutex);
  return state_->refused_hosts;
}

uint16_t TlsServer::port() const {
  return local_port(state_->listener);
}

Path TlsServer::authority_file() const {
  return state_->authority.file();
}

std::string TlsServer::key_fingerprint() const {
  return state_->authority.key_fingerprint();
}

Hosting::Hosting(TlsServer& server, std::vector<std::string> hosts, Handler handler)
    : server_(server), route_(std::make_shared<Route>(std::move(hosts), std::move(handler))) {
  const std::lock_guard lock(server_.state_->mutex);
  server_.state_->routes.push_back(route_);
}

Hosting::~Hosting() {
  {
    const std::lock_guard lock(server_.state_->mutex);
    std::erase(server_.state_->routes, route_);
  }
  route_->shut_down();
}

std::vector<Request> Hosting::requests() const {
  return server_.state_->requests_where([this](const auto& record) { return record.route == route_; });
}

LoopbackServer::LoopbackServer(Handler handler) : server_(TlsServer::Unannounced{}) {
  server_.serve("*", std::move(handler));
}

std::string LoopbackServer::url(std::string_view path) const {
  return fmt::format("http://127.0.0.1:{}{}", port(), path);
}

}  // namespace vemra::test
