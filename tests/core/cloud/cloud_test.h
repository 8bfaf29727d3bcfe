#pragma once

#include "support/cloud_service.h"
#include "support/expectations.h"

namespace vemra::test {

class CloudTest : public testing::Test {
 protected:
  // From now on the service gives this answer for every path that begins with `prefix`.
  void answer(std::string prefix, int status, std::string body = "") {
    cloud_.serve(std::move(prefix), [=](const Request&, Response& response) { response.send(status, body); });
  }

  TlsServer server_;
  CloudService cloud_{server_};
};

}  // namespace vemra::test
