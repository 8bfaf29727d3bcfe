/*
 * Decides what the view may load and trims its context menu to match. Each navigation is judged
 * twice: `may_navigate` looks at the address before the request goes out, and `may_show` looks at
 * the response, when the frame and the content type are known. Both handlers are connected by
 * `restrict_navigation` and keep no state.
 */
#include "window/navigation.h"

#include "util/text.h"
#include "window/addresses.h"

namespace vemra {
namespace {

bool is_page(std::string_view url) {
  // Only the fragment is ignored: PAGE_URL followed by `#notes` passes, followed by `?a=1` it does
  // not. Without a '#', `find` returns npos and `substr` keeps the whole address.
  return url.substr(0, url.find('#')) == PAGE_URL;
}

bool is_blob(std::string_view url) {
  return strip_prefix(url, "blob:").value_or("").starts_with(APP_ROOT_URL);
}

bool is_pdf_viewer(std::string_view url) {
  return url.starts_with("webkit-pdfjs-viewer://");
}

// WebKit does not say which frame is navigating until the response is there, so that has the last word.
bool may_navigate(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  const std::string_view url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A main frame bound for a blob gets through here and is stopped in `may_show`.
  return is_page(url) || is_blob(url) || is_pdf_viewer(url);
}

bool may_show(WebKitResponsePolicyDecision* decision) {
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  const std::string_view url = webkit_uri_response_get_uri(response);
  if (webkit_response_policy_decision_is_main_frame_main_resource(decision)) return is_page(url);
  // A blob has the page's origin, so one that could run scripts would reach the bridge through its parent.
  return is_pdf_viewer(url) ||
         (is_blob(url) && g_strcmp0(webkit_uri_response_get_mime_type(response), "application/pdf") == 0);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, void*) {
  // A request for a new window matches neither type, so it comes out as false and is ignored.
  const bool allowed =
      (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
       may_navigate(WEBKIT_NAVIGATION_POLICY_DECISION(decision))) ||
      (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE && may_show(WEBKIT_RESPONSE_POLICY_DECISION(decision)));
  allowed ? webkit_policy_decision_use(decision) : webkit_policy_decision_ignore(decision);
  return true;
}

bool leaves_the_page(WebKitContextMenuItem* item) {
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
      return true;
    // Items without a stock action land here too and stay in the menu.
    default:
      return false;
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, void*) {
  // Goes from the last item to the first, because a removal shifts the items behind it. With three
  // items the body sees 2, 1, 0; an empty menu ends the loop at once.
  for (guint position = webkit_context_menu_get_n_items(menu); position-- > 0;) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, position);
    if (leaves_the_page(item)) webkit_context_menu_remove(menu, item);
  }
  // False lets WebKit show the menu with the items that are left.
  return false;
}

}  // namespace

void restrict_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace vemra
