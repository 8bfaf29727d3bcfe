#pragma once

#include <string>

#include "net/http.h"
#include "net/websocket.h"
#include "support/chromium.h"
#include "support/expectations.h"

namespace vemra::test {

// The message in which the browser gives the value of `expression` in its first tab.
inline std::string evaluation_reply(const Chromium& browser, const std::string& expression) {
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
  return socket.receive().value();
}

inline Json value_in(std::string_view reply) {
  return member(parse_json(reply), "result", "result", "value");
}

inline Json evaluate(const Chromium& browser, const std::string& expression) {
  return value_in(evaluation_reply(browser, expression));
}

}  // namespace vemra::test
