// Stored files, which a crash, a full disk or a hand may have left in any state.
#pragma once

#include "input.h"
#include "util/files.h"

namespace vemra {

// Writes the input as the only file in a folder of its own, and gives its path.
inline Path store_input(const uint8_t* data, size_t size, std::string_view name) {
  const Path folder = scratch_folder() / "store";
  fs::remove_all(folder);
  make_directories((folder / name).parent_path());
  write_file(folder / name, text_of(data, size));
  return folder / name;
}

}  // namespace vemra
