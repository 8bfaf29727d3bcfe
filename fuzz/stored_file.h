// Stored files, which a crash, a full disk or a hand may have left in any state.
#pragma once

#include "input.h"
#include "util/files.h"

namespace vemra {

// A folder of its own, emptied for each input.
inline Path empty_store() {
  const Path folder = scratch_folder() / "store";
  fs::remove_all(folder);
  make_directories(folder);
  return folder;
}

// Writes the input as the only file in that folder, and gives its path.
inline Path store_input(const uint8_t* data, size_t size, std::string_view name) {
  const Path file = empty_store() / name;
  make_directories(file.parent_path());
  write_file(file, text_of(data, size));
  return file;
}

}  // namespace vemra
