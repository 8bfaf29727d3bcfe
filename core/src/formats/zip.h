#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/byte_source.h"
#include "util/descriptor.h"

struct zip;

namespace vemra {

// Reads a ZIP archive from anyone, on one thread at a time.
class ZipArchive {
 public:
  struct Entry {
    // It lives as long as the archive.
    std::string_view name;
    // The expanded size that the directory declares.
    uint64_t size = 0;
  };

  // The bytes must outlive the archive.
  explicit ZipArchive(std::string_view bytes);
  // Moves the file's position.
  explicit ZipArchive(const Descriptor& file);

  size_t entry_count() const;
  Entry entry(size_t index) const;
  bool contains(const std::string& name) const;

  // The expanded content, of which no more is given than the directory declares. It must not outlive the archive.
  ByteSource open(size_t index) const;
  ByteSource open(const std::string& name) const;

 private:
  std::unique_ptr<zip, void (*)(zip*)> archive_;
};

}  // namespace vemra
