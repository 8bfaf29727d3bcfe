/*
 * Wraps libzip so that an archive in memory or in an open file is read through `ZipArchive`, with
 * failures thrown as exceptions. Both constructors make a libzip source and pass it to
 * `open_archive`. An entry opened by name is first looked up, then opened by index, which gives a
 * function that expands the content piece by piece, each call going on where the last one ended.
 */
#include "formats/zip.h"

#include <fcntl.h>
#include <zip.h>

#include "util/error.h"

namespace vemra {
namespace {

struct ZipFault {
  ZipFault() { zip_error_init(&error); }
  // The error may own memory that the destructor frees, so a copy would free it twice.
  ZipFault(const ZipFault&) = delete;
  ~ZipFault() { zip_error_fini(&error); }

  zip_error_t error;
};

// Takes over `source`, which is null when making it failed.
zip* open_archive(zip_source_t* source, ZipFault& fault) {
  if (zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &fault.error) : nullptr) return archive;
  // libzip takes over the source only when opening succeeds. Freeing null does nothing.
  zip_source_free(source);
  throw Error(zip_error_strerror(&fault.error));
}

zip* open_bytes(std::string_view bytes) {
  ZipFault fault;
  // `false` leaves the bytes in the caller's ownership.
  return open_archive(zip_source_buffer_create(bytes.data(), bytes.size(), false, &fault.error), fault);
}

zip* open_descriptor(const Descriptor& file) {
  // libzip closes the stream in the end, so it gets a duplicate and the caller's descriptor stays
  // open.
  std::FILE* stream = ::fdopen(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0), "rb");
  if (!stream) throw SystemError("");
  ZipFault fault;
  return open_archive(zip_source_filep_create(stream, 0, -1, &fault.error), fault);
}

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes) : archive_(open_bytes(bytes), zip_discard) {}

ZipArchive::ZipArchive(const Descriptor& file) : archive_(open_descriptor(file), zip_discard) {}

size_t ZipArchive::entry_count() const {
  return static_cast<size_t>(zip_get_num_entries(archive_.get(), 0));
}

ZipArchive::Entry ZipArchive::entry(size_t index) const {
  zip_stat_t status;
  if (zip_stat_index(archive_.get(), index, 0, &status) != 0) throw Error(zip_strerror(archive_.get()));
  return {status.name, status.size};
}

bool ZipArchive::contains(const std::string& name) const {
  return zip_name_locate(archive_.get(), name.c_str(), 0) >= 0;
}

ByteSource ZipArchive::open(size_t index) const {
  zip_file_t* opened = zip_fopen_index(archive_.get(), index, 0);
  if (!opened) throw Error(zip_strerror(archive_.get()));

  // Copies of the function share the open entry, and the last one closes it.
  return [file = std::shared_ptr<zip_file_t>(opened, zip_fclose), left = entry(index)](std::span<char> buffer) mutable {
    const zip_int64_t result = zip_fread(file.get(), buffer.data(), buffer.size());
    if (result < 0) throw Error(zip_file_strerror(file.get()));
    // libzip inflates for as long as there is data, whatever was declared.
    const auto size = static_cast<size_t>(result);
    // With 100 bytes declared and 90 given, a read of 20 throws instead of returning.
    if (size > left.size) throw Error("{} is larger than the archive declares", left.name);
    left.size -= size;
    return size;
  };
}

ByteSource ZipArchive::open(const std::string& name) const {
  const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), 0);
  if (index < 0) throw Error("the archive holds no {}", name);
  return open(static_cast<size_t>(index));
}

}  // namespace vemra
