/*
 * Joins the shared loop over requested videos to this site through two callbacks. `read` gets one
 * work from its page, and `enrich`, set only when a media processor could be made, adds the media
 * to that entry. The processor is made before the loop starts, and the combined result is
 * persisted before it is returned.
 */
#include "sites/common/archive/persist.h"
#include "sites/common/call_media.h"
#include "sites/common/short_video/video_requests.h"
#include "sites/dy/entities/addresses.h"
#include "sites/dy/page/runtime.h"
#include "sites/dy/page/works.h"
#include "sites/dy/tools/media.h"
#include "sites/dy/tools/tools.h"

namespace vemra::dy {

Json get_videos_tool(const PageSession& page, const SharedBackend& backend, const Json& input,
                     const ToolContext& context) {
  const VideoRequest request = read_video_request(input, std::nullopt);
  const SitePage site = douyin_page(page);
  std::optional<MediaProcessor> media;
  // The callbacks refer to `site`, `request` and `media` in this frame, so the loop must not
  // outlive this call.
  VideoLoop loop{.read = [&](const std::string& locator) {
    return read_video(site, {.locator = locator,
                             .wait_seconds = request.wait_seconds,
                             .comments = request.num_comments,
                             .audio_wanted = request.transcribe_audio});
  }};
  if (request.wants_media()) {
    try {
      media =
          call_media(context, backend,
                     {.download = request.wants_video(), .transcribe = request.transcribe_audio, .ocr = request.ocr});
    } catch (const Cancelled&) {
      // Caught ahead of the general handler so that a cancelled call ends here and is not noted as
      // a media failure.
      throw;
    } catch (const std::exception& failure) {
      // Works are still read without a processor: `enrich` stays unset, and the loop gets the
      // reason as text.
      loop.media_failure = failure.what();
    }
  }
  if (media) {
    loop.enrich = [&](Json& entry) {
      enrich_video_result(*media, entry,
                          {.video = request.wants_video(),
                           .download_media = request.download_media,
                           .ocr = request.ocr,
                           .transcribe = request.transcribe_audio});
    };
  }
  const Json result = read_videos(request, loop);
  persist_site_tool_result(context, SITE_ID, "get_videos", result);
  return result;
}

}  // namespace vemra::dy
