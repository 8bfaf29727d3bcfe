/*
 * Carries calls from the page to the dispatcher and events back to the page. The constructor
 * connects the message handler and injects a script that holds a random secret. `on_call` refuses
 * calls without that secret, passes the others on, and posts each answer to the main loop, where
 * the reply is sent. `deliver_event` goes the other way and needs only the view.
 */
#include "window/bridge/bridge.h"

#include "embedded/bridge.h"
#include "util/encoding.h"
#include "util/random.h"
#include "util/text.h"
#include "window/addresses.h"

namespace vemra {
namespace {

constexpr char HANDLER_NAME[] = "vemra";
constexpr size_t SECRET_DIGITS = 32;

// A value that is no object, a missing property and one that is not a string all give empty text,
// so malformed calls throw nothing here.
std::string text_property(JSCValue* object, const char* name) {
  if (!jsc_value_is_object(object)) return {};
  const Owned<JSCValue> value(jsc_value_object_get_property(object, name));
  if (!jsc_value_is_string(value.get())) return {};
  return Owned<char, g_free>(jsc_value_to_string(value.get())).get();
}

// A reply cannot carry an ArrayBuffer, so bytes travel as text, under a prefix that no JSON has.
std::string reply_text(Answer answer) {
  if (answer.kind == Answer::Kind::Bytes) return "base64:" + base64_encode(answer.content);
  // WebKit takes the error message as UTF-8, so a failure's text is repaired first.
  return answer.kind == Answer::Kind::Failure ? repair_utf8(answer.content) : std::move(answer.content);
}

// An error message rejects the page's promise; the other kinds resolve it with a string.
void send_reply(WebKitScriptMessageReply* reply, JSCContext* context, Answer::Kind kind, const std::string& text) {
  if (kind == Answer::Kind::Failure) return webkit_script_message_reply_return_error_message(reply, text.c_str());
  const Owned<JSCValue> value(jsc_value_new_string(context, text.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace

Bridge::Bridge(WebKitWebView* view, MainLoop& loop, Dispatcher& commands)
    : content_(webkit_web_view_get_user_content_manager(view)),
      loop_(loop),
      commands_(commands),
      secret_(random_hex(SECRET_DIGITS)) {
  // Connected before the handler is registered, so that no message can arrive without a receiver.
  g_signal_connect(content_, "script-message-with-reply-received", G_CALLBACK(on_call), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, HANDLER_NAME, nullptr);
  install_script();
}

Bridge::~Bridge() {
  // The signal holds a bare pointer to this object and would otherwise call into it after its end.
  g_signal_handlers_disconnect_by_data(content_, this);
}

void Bridge::install_script() {
  // The parentheses make the embedded script an expression, whose `install` is then called. The
  // secret is made of hex digits, so it needs no escaping within the quotes.
  const std::string source =
      fmt::format("({}).install('{}', '{}')", embedded::BRIDGE.at("install.js"), secret_, LOCAL_FILE_URL);
  // Only the top frame of this address gets the script, and with it the secret; other frames and
  // pages are turned away in `on_call`. It is injected at document start, ahead of the page's own
  // scripts.
  const char* const pages[] = {PAGE_URL, nullptr};
  const Owned<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, pages, nullptr));
  webkit_user_content_manager_add_script(content_, script.get());
}

gboolean Bridge::on_call(WebKitUserContentManager*, JSCValue* call, WebKitScriptMessageReply* reply, Bridge* self) {
  if (text_property(call, "secret") != self->secret_) {
    webkit_script_message_reply_return_error_message(reply, "only the main page may call commands");
    return true;
  }

  MainLoop& loop = self->loop_;
  // WebKit's own references may end when this callback returns, so the reply and its context are
  // held until the answer is sent.
  const auto pending = loop.share<webkit_script_message_reply_unref>(webkit_script_message_reply_ref(reply));
  const auto context = loop.share(g_object_ref(jsc_value_get_context(call)));
  // Captures the loop but not `self`, so a late answer does not touch the bridge.
  const auto respond = [&loop, pending, context](Answer answer) {
    // Read before the answer is moved from in the capture below. That capture also builds the
    // text, Base64 included, on the answering thread, leaving just the sending to the main loop.
    const Answer::Kind kind = answer.kind;
    loop.post([pending, context, kind, text = reply_text(std::move(answer))] {
      send_reply(pending.get(), context.get(), kind, text);
    });
  };
  self->commands_.call(text_property(call, "command"), text_property(call, "arguments"), respond);
  // Tells WebKit that the call is handled, though its reply may still be to come.
  return true;
}

// The dictionary's keys become variables of the script, so the event "agent_task:event" reaches
// the page as "vemra:agent_task:event", with the payload's text as its detail. Nothing waits for
// the script or reads its result.
void deliver_event(WebKitWebView* view, const std::string& event, const std::string& payload) {
  // Passed as arguments, so that no text of an event is ever read as code. WebKit does not take the floating
  // reference, so without this one every event's text would stay in memory.
  const Owned<GVariant, g_variant_unref> arguments(
      g_variant_ref_sink(g_variant_new_parsed("{'event': <%s>, 'detail': <%s>}", event.c_str(), payload.c_str())));
  webkit_web_view_call_async_javascript_function(view, "dispatchEvent(new CustomEvent(`vemra:${event}`, { detail }))",
                                                 -1, arguments.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vemra
