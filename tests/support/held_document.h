// A page whose document is sent only when the test says, for what a browser does at the moment it arrives.
#pragma once

#include <string_view>

#include "async/clock.h"
#include "async/one_shot.h"
#include "support/tls_server.h"

namespace vemra::test {

class HeldDocument {
 public:
  static constexpr std::string_view URL = "https://next.test/";

  explicit HeldDocument(TlsServer& server);

  // Waits until the browser has asked for the document, sends it, and waits `delay` more.
  void arrive(Duration delay);

 private:
  OneShot<> requested_;
  OneShot<> sent_;
  Hosting hosting_;
};

}  // namespace vemra::test
