// A downloaded video, whose sound is taken out for a transcript.
#include "formats/mp4.h"

#include "formats/adts.h"
#include "input.h"
#include "util/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vemra::Path video = vemra::scratch_folder() / "video.mp4";
  vemra::write_file(video, vemra::text_of(data, size));
  try {
    // Walks through the frames without using them, so that the reader meets the input on its own
    // first.
    vemra::Mp4Reader reader(video);
    if (reader.select_aac_track()) {
      while (reader.next_frame()) {
      }
    }
  } catch (const vemra::Error&) {
  }
  // A try of its own, so that the demuxer still runs on a file that made the reader throw above.
  try {
    (void)vemra::demux_aac_to_adts(video, vemra::scratch_folder() / "sound.aac", std::chrono::seconds(600));
  } catch (const vemra::Error&) {
  }
  return 0;
}
