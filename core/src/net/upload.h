#pragma once

#include <cstdint>

#include "net/http.h"

namespace vemra {

// The first `size` bytes of an open file.
struct FileBody {
  int descriptor = -1;
  uint64_t size = 0;
};

// Like `http_send`, but the request's body is read from a file as it goes out, and the response's is dropped.
HttpResponse http_upload(const HttpRequest& request, FileBody body);

}  // namespace vemra
