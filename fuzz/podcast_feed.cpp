// A podcast's feed, or the beginning of one, read for the show's picture. Nothing in it may make the reading fail.
#include "input.h"
#include "sites/podcast/client/show_avatars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto avatar = vemra::podcast::feed_avatar(vemra::text_of(data, size));
  if (avatar && !avatar->starts_with("https://")) abort();
  return 0;
}
