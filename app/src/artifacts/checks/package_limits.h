// What bounds the work on an Office package. Both are judged by its directory, before anything is expanded.
#pragma once

#include <cstdint>

#include "formats/zip.h"

namespace vemra {

inline constexpr size_t MAX_PACKAGE_ENTRIES = 4096;
inline constexpr uint64_t MAX_EXPANDED_MIB = 64;

inline bool expands_beyond_limit(const ZipArchive& archive) {
  uint64_t room = MAX_EXPANDED_MIB << 20;
  for (size_t index = 0; index < archive.entry_count(); ++index) {
    const uint64_t size = archive.entry(index).size;
    if (size > room) return true;
    room -= size;
  }
  return false;
}

}  // namespace vemra
