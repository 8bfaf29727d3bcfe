/*
 * Closes a file descriptor once, leaving -1 so that a second close does nothing.
 */
#include "util/descriptor.h"

#include <unistd.h>

namespace vemra {

void Descriptor::close() {
  if (number_ >= 0) ::close(std::exchange(number_, -1));
}

}  // namespace vemra
