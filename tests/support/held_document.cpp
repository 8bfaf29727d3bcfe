/*
 * Holds the document back with two signals: the request handler sets one and waits for the other,
 * and `arrive` does the reverse.
 */
#include "support/held_document.h"

#include "async/sleep.h"

namespace vemra::test {

HeldDocument::HeldDocument(TlsServer& server)
    : hosting_(server, {"next.test"}, [this](const Request& request, Response& response) {
        // Other paths are answered at once, so a browser's side request cannot pass for the one
        // that the test awaits.
        if (request.path == "/") {
          requested_.set();
          sent_.wait();
        }
        response.send_html("<!doctype html><p>next</p>");
      }) {}

void HeldDocument::arrive(Duration delay) {
  requested_.wait();
  sent_.set();
  sleep_for(delay);
}

}  // namespace vemra::test
