#pragma once

#include <string>

#include "net/http.h"
#include "net/websocket.h"
#include "support/chromium.h"
#include "support/expectations.h"

namespace vemra::test {

// The value of `expression` in the browser's first tab.
inline Json evaluate(const Chromium& browser, const std::string& expression) {
  std::string address;
  EXPECT_TRUE(eventually([&] {
    for (const Json& target : parse_json(http_send({.url = browser.http_url() + "/json/list"}).body)) {
      if (target["type"] == "page") address = target["webSocketDebuggerUrl"];
    }
    return !address.empty();
  }));
  WebSocket socket(Url::parse(address));
  const Json params = {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}};
  socket.send(to_json_text(Json{{"id", 1}, {"method", "Runtime.evaluate"}, {"params", params}}));
  return member(parse_json(socket.receive().value()), "result", "result", "value");
}

}  // namespace vemra::test
