/*
 * Streams a response into a file that the caller commits, letting an observer look on.
 */
#include "net/download.h"

namespace vemra {

HttpStatusError::HttpStatusError(const HttpResponse& response)
    : Error("HTTP status {}", response.status_text()), status_(response.status) {}

Download download_into(AtomicFile& file, const HttpRequest& request, const BodyReceiver& observer) {
  Download download;
  const auto check_head = [&](const HttpResponse& head) {
    // The observer also sees the head of a failed response, whose body never reaches the file
    // because of the throw below.
    if (observer.on_head) observer.on_head(head);
    if (!head.is_success()) throw HttpStatusError(head);
  };
  const auto store_piece = [&](std::string_view piece) {
    // A piece that the observer declines is neither written nor counted.
    if (observer.on_piece && !observer.on_piece(piece)) return false;
    file.write(piece);
    download.size += piece.size();
    return true;
  };
  download.response = http_stream(request, {check_head, store_piece});
  return download;
}

}  // namespace vemra
