// What the fuzzers share. Each defines LLVMFuzzerTestOneInput, which libFuzzer calls with one input at a time, and
// lets pass only the `Error` that a reader documents.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/error.h"
#include "util/path.h"

namespace vemra {

inline std::string_view text_of(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own, made on first use, for the fuzzers that read files.
inline const Path& scratch_folder() {
  static const Path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "vemra-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    return Path(pattern);
  }();
  return folder;
}

}  // namespace vemra
