/*
 * Answers WebKit's permission requests for a view. `allow_microphone` turns media streams on and
 * connects the handler, which allows or denies each request on the spot.
 */
#include "window/microphone.h"

#include "window/addresses.h"

namespace vemra {
namespace {

bool asks_for_sound_alone(WebKitPermissionRequest* request) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return false;
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  // One answer covers the whole request, so asking for camera and microphone together is refused.
  return webkit_user_media_permission_is_for_audio_device(media) &&
         !webkit_user_media_permission_is_for_video_device(media) &&
         !webkit_user_media_permission_is_for_display_device(media);
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, void*) {
  const char* const url = webkit_web_view_get_uri(view);
  // `url` is null as long as the view has loaded nothing, and the request is then denied.
  const bool allowed = url && g_str_has_prefix(url, APP_ROOT_URL) && asks_for_sound_alone(request);
  allowed ? webkit_permission_request_allow(request) : webkit_permission_request_deny(request);
  // True tells WebKit that the request has been answered.
  return true;
}

}  // namespace

void allow_microphone(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_media_stream(settings, true);
  webkit_settings_set_enable_mock_capture_devices(settings, webkit_web_view_is_controlled_by_automation(view));
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
}

}  // namespace vemra
