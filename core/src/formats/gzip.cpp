/*
 * Compresses a whole buffer into gzip format with a single zlib call.
 */
#include "formats/gzip.h"

#include <zlib.h>

#include "util/error.h"

namespace vemra {

std::string gzip_compress(std::string_view bytes) {
  constexpr int LEVEL = 6;
  constexpr int WITH_GZIP_HEADER = 16;
  z_stream stream{};
  if (deflateInit2(&stream, LEVEL, Z_DEFLATED, MAX_WBITS + WITH_GZIP_HEADER, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw Error("failed to start compressing");
  }
  // The bound depends on the settings above, so it is asked for after the start. With that much
  // room, one Z_FINISH call can complete the stream.
  std::string packed(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = bytes.size();
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = packed.size();
  const int outcome = deflate(&stream, Z_FINISH);
  // Comes before the check so that a failure also frees zlib's state.
  deflateEnd(&stream);
  if (outcome != Z_STREAM_END) throw Error("failed to compress");
  packed.resize(stream.total_out);
  return packed;
}

}  // namespace vemra
