// The native side of `window.__VEMRA__`. bridge.d.ts describes it as the page sees it.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "commands/dispatcher.h"
#include "window/main_loop.h"

namespace vemra {

// Hands the calls of every page that the view loads from now on to `commands`.
class Bridge {
 public:
  Bridge(WebKitWebView* view, MainLoop& loop, Dispatcher& commands);
  Bridge(const Bridge&) = delete;
  ~Bridge();

 private:
  void install_script();
  static gboolean on_call(WebKitUserContentManager*, JSCValue* call, WebKitScriptMessageReply* reply, Bridge* self);

  WebKitUserContentManager* content_;
  MainLoop& loop_;
  Dispatcher& commands_;
  // Any frame can post to a message handler, and WebKit does not say which did. Only the main frame is told this.
  const std::string secret_;
};

// Calls the page's listeners of `event` with `payload`, which is JSON text.
void deliver_event(WebKitWebView* view, const std::string& event, const std::string& payload);

}  // namespace vemra
