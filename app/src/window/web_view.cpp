/*
 * Builds the view with a context over its own data folder, settings that suit the graphics
 * hardware, and the handlers that confine it. `create_web_view` needs the context before the view,
 * and connects the automation handlers only when the options ask for them. Its own references to
 * context and settings end with it, since the view holds others.
 */
#include "window/web_view.h"

#include "util/log.h"
#include "window/glib_pointers.h"
#include "window/microphone.h"
#include "window/navigation.h"

namespace vemra {
namespace {

Owned<WebKitWebContext> create_context(const Path& storage) {
  // The `cache` path is a temporary that lasts until this constructor call has returned.
  const Owned<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", storage.c_str(), "base-cache-directory", (storage / "cache").c_str(), nullptr));
  return Owned<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(data.get()));
}

// Without a graphics device WebKit would composite through emulated OpenGL, at twice the memory and processor time of
// plain painting.
Owned<WebKitSettings> create_settings() {
  Owned<WebKitSettings> settings(webkit_settings_new());
  if (!g_file_test("/dev/dri", G_FILE_TEST_IS_DIR))
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

WebKitWebView* on_driver_asks_for_view(WebKitAutomationSession*, WebKitWebView* view) {
  // The driver gets the window's existing view, so a session opens no second one.
  return view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, WebKitWebView* view) {
  const Owned<WebKitApplicationInfo, webkit_application_info_unref> info(webkit_application_info_new());
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_driver_asks_for_view), view);
}

void allow_automation(WebKitWebContext* context, WebKitWebView* view) {
  // Connected before automation is allowed, so that no session can start unnoticed.
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
  webkit_web_context_set_automation_allowed(context, true);
}

// Tasks run on without the page, and a fresh page finds them again.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, void*) {
  log_warning("the page's process ended; loading the page again");
  webkit_web_view_reload(view);
}

}  // namespace

WebKitWebView* create_web_view(const WindowOptions& options) {
  const Owned<WebKitWebContext> context = create_context(options.storage);
  // WebKit accepts the context and the automation flag only at construction. `allow_microphone`
  // reads that flag later to choose between real and simulated devices.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "settings",
                                            create_settings().get(), "is-controlled-by-automation",
                                            gboolean{options.automation}, nullptr));
  if (options.automation) allow_automation(context.get(), view);
  restrict_navigation(view);
  allow_microphone(view);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  // The reference is still floating, and the container takes it over when the view is added.
  return view;
}

}  // namespace vemra
