// None of these depends on the position of the file that it reads. A failure is the system's reason alone.
#pragma once

#include <cstdint>
#include <string>

#include "util/descriptor.h"
#include "util/path.h"

namespace vemra {

// Shorter than `count` only where the file ends.
std::string read_range(const Descriptor& file, uint64_t offset, size_t count);
// Copies the whole file inside the kernel. It can be cancelled.
void copy_content(const Descriptor& from, const Descriptor& to);

// In lower case and without the dot. Empty for "Makefile" and ".env".
std::string extension_of(const Path& path);

}  // namespace vemra
