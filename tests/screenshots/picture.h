// Where the pictures go, the size of the window, and the taking of one picture.
#pragma once

#include <string_view>

#include "support/front_end/front_end.h"

namespace vemra::test {

inline constexpr int WIDTH = 1180, HEIGHT = 820;

// SCREENSHOTS_DIR, read once, before any test replaces the environment.
const Path& pictures_folder();

// Takes LANGUAGE-VIEW.png of the window once what fades in has arrived, and without the focus ring of the control
// last used.
void picture(FrontEnd& page, std::string_view language, std::string_view view);

}  // namespace vemra::test
