// A page's HTML as the browser serialises it, slimmed for the model to read.
#include "cdp/snapshots/slim_dom.h"

#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)vemra::slim_dom(vemra::text_of(data, size));
  return 0;
}
