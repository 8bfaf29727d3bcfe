/*
 * Gives the rest of the program the value of VEMRA_VERSION as text.
 */
#include "util/version.h"

namespace vemra {

std::string_view app_version() {
  return VEMRA_VERSION;
}

}  // namespace vemra
