#pragma once

#include <webkit2/webkit2.h>

namespace vemra {

// Lets our own page record sound, and refuses every other request for a permission. A view that a driver controls gets
// simulated devices in place of the user's, which WebKit grants without asking us.
void allow_microphone(WebKitWebView* view);

}  // namespace vemra
