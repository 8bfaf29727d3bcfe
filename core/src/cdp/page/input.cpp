// The page session's mouse and keyboard.
#include "async/sleep.h"
#include "cdp/page/keys.h"
#include "cdp/page/page_session.h"
#include "cdp/page/script_text.h"
#include "embedded/page_scripts.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration KEYSTROKE_PAUSE = 30ms;
// A move is answered with the page's next frame, which in a background tab may be a second away. A refusal comes at
// once, and a press makes the browser deliver the move before it.
constexpr Duration MOVE_PATIENCE = 50ms;

struct MouseEvent {
  std::string_view type;
  std::string_view button;
  int click_count;
};

constexpr MouseEvent MOVE{"mouseMoved", "none", 0};
constexpr MouseEvent PRESS{"mousePressed", "left", 1};
constexpr MouseEvent RELEASE{"mouseReleased", "left", 1};

void dispatch_mouse(const PageSession& page, const MouseEvent& event, double x, double y) {
  page.execute("Input.dispatchMouseEvent",
               {{"type", event.type}, {"x", x}, {"y", y}, {"button", event.button}, {"clickCount", event.click_count}});
}

void dispatch_keystroke(const PageSession& page, Json key, std::string_view text) {
  Json down = key;
  down["type"] = "keyDown";
  if (!text.empty()) down["text"] = text;
  page.execute("Input.dispatchKeyEvent", down);
  key["type"] = "keyUp";
  page.execute("Input.dispatchKeyEvent", key);
}

void insert_text(const PageSession& page, std::string_view text) {
  page.execute("Input.insertText", {{"text", text}});
}

// The browser drops a line feed's key events. Inserted into a one-line field, it would submit the form.
void type_line_feed(const PageSession& page) {
  const std::string probe = script_call(embedded::PAGE_SCRIPTS.at("fields.js"), "focusTakesLineBreaks");
  if (page.evaluate_json_raw(probe) == true) insert_text(page, "\n");
}

}  // namespace

void PageSession::click(double x, double y) const {
  perform_action([&] {
    try_within(MOVE_PATIENCE, [&] { dispatch_mouse(*this, MOVE, x, y); });
    for (const MouseEvent& event : {PRESS, RELEASE}) dispatch_mouse(*this, event, x, y);
  });
}

void PageSession::mouse_move(double x, double y) const {
  perform_action([&] { dispatch_mouse(*this, MOVE, x, y); });
}

void PageSession::scroll(int64_t delta) const {
  perform_action([&] { evaluate_json_raw(script_call(embedded::PAGE_SCRIPTS.at("view.js"), "scrollDown", {delta})); });
}

void PageSession::type_chars(std::string_view text) const {
  perform_action([&] {
    while (!text.empty()) {
      const std::string character = encode_utf8(pop_char(text));
      if (character == "\n") {
        type_line_feed(*this);
      } else {
        dispatch_keystroke(*this, {{"key", character}}, character);
      }
      sleep_for(KEYSTROKE_PAUSE);
    }
  });
}

void PageSession::press_key(std::string_view name) const {
  const auto [code, key_code, text] = key_definition(name);
  const Json key = {
      {"key", name}, {"code", code}, {"windowsVirtualKeyCode", key_code}, {"nativeVirtualKeyCode", key_code}};
  perform_action([&, text = text] { dispatch_keystroke(*this, key, text); });
}

void PageSession::type_text(std::string_view text) const {
  perform_action([&] { insert_text(*this, text); });
}

}  // namespace vemra
