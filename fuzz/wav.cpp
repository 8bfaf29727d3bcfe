// A voice recording from the page.
#include "formats/wav.h"

#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    if (vemra::validate_pcm_wav(vemra::text_of(data, size)) > vemra::MAX_RECORDING_LENGTH) abort();
  } catch (const vemra::Error&) {
  }
  return 0;
}
