#pragma once

#include <webkit2/webkit2.h>

namespace vemra {

// Keeps the view on Vemra's own page, whatever a link, a script or a dropped file asks for. No other window opens,
// and a frame shows only a PDF that the page itself holds.
void restrict_navigation(WebKitWebView* view);

}  // namespace vemra
