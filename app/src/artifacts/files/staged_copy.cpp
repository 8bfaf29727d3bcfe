/*
 * Creates the temporary file under a random name and removes that name on destruction, whether or
 * not it was renamed meanwhile.
 */
#include "artifacts/files/staged_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include "util/error.h"
#include "util/random.h"

namespace vemra {

StagedCopy::StagedCopy(const Descriptor& folder) : folder_(folder) {
  constexpr size_t RANDOM_CHARS = 6;
  while (!file_) {
    name_ = ".tmp" + random_hex(RANDOM_CHARS);
    file_ = Descriptor(::openat(folder.get(), name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    // A taken name leads to another try with a new one, and any other reason throws before there
    // is a file to remove.
    if (!file_ && errno != EEXIST) throw SystemError("");
  }
}

StagedCopy::~StagedCopy() {
  ::unlinkat(folder_.get(), name_.c_str(), 0);
}

}  // namespace vemra
