#pragma once

#include <cstdint>

#include "net/http.h"
#include "util/files.h"

namespace vemra {

// A status outside 200 to 299 where a file was expected.
class HttpStatusError : public Error {
 public:
  explicit HttpStatusError(const HttpResponse& response);
  int status() const { return status_; }

 private:
  int status_;
};

struct Download {
  // Without its body.
  HttpResponse response;
  uint64_t size = 0;
};

// Streams a successful response into `file`, under the request's `max_body_bytes`. The caller checks the file and
// commits it, so a download that fails or is cancelled leaves nothing. `observer` sees the head and each piece first.
Download download_into(AtomicFile& file, const HttpRequest& request, const BodyReceiver& observer = {});

}  // namespace vemra
