#pragma once

#include <webkit2/webkit2.h>

#include "window/window.h"

namespace vemra {

// A view with a web context of its own and nothing loaded yet. The container that it is added to owns it.
WebKitWebView* create_web_view(const WindowOptions& options);

}  // namespace vemra
