/*
 * Measures media work against a plain tool doing the same job: an ffmpeg stream copy for audio,
 * bare libcurl for a download, openssl for checksums. Memory and the libraries mapped at start
 * have no such floor and are reported as figures. Everything is written under the test home, and
 * downloads are removed after each sample so that the next one starts without them.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "bench/support/report.h"
#include "formats/adts.h"
#include "media/local_speech/model.h"
#include "media/processor.h"
#include "platform/run_process.h"
#include "support/media_samples.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"
#include "support/window/test_window.h"
#include "util/digest.h"
#include "util/files.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra::bench {
namespace {

using test::home;

// "/N.mp4" is N MiB long.
void serve_video(const test::Request& request, test::Response& response) {
  // Made on the first request and sent again for each MiB, so that later downloads do not wait for
  // random bytes.
  static const std::string MIB = random_bytes(1 << 20);
  // The number ends at the dot: "/1024.mp4" gives 1024, and shifting by 20 bits makes that
  // 1,073,741,824 bytes.
  const size_t size = std::stoul(request.path.substr(1));
  response.set_header("Content-Length", std::to_string(size << 20));
  response.begin(200, "video/mp4");
  for (size_t sent = 0; sent < size; ++sent) response.write(MIB);
}

// The files go only after the sample has returned its figure, so removing them is not part of what
// was measured.
Sample then_removing_the_files(Sample sample) {
  return [sample] {
    const double figure = sample();
    fs::remove_all(home() / "site_media");
    return figure;
  };
}

TEST(Media, ExtractingTwentyMinutesOfAudio) {
  test::ffmpeg(
      "-f lavfi -i color=gray:s=320x240:d=10,noise=alls=100:allf=t -f lavfi -i anoisesrc=d=10 "
      "-c:v libx264 -preset ultrafast -b:v 1260k -maxrate 1260k -bufsize 1260k",
      "part.mp4");
  // The ten-second part is played once and repeated 119 times, which makes 1,200 seconds. The
  // streams are copied, so only ten seconds are ever encoded.
  const size_t size = test::ffmpeg("-stream_loop 119 -i part.mp4 -c copy", "long.mp4").size();
  // Copies the audio without decoding it. The -y matters from the second round on, when bare.aac
  // already exists.
  const Command bare{"ffmpeg", {"-y", "-i", "long.mp4", "-vn", "-c:a", "copy", "-f", "adts", "bare.aac"}, home()};
  compare({.name = fmt::format("20 minutes of audio from {} MB", size / 1'000'000), .at_most = 1, .rounds = 5},
          timed([] { demux_aac_to_adts(home() / "long.mp4", home() / "ours.aac", 20min); }),
          timed([&] { run_process(bare); }));
}

TEST(Media, AFreshProgramHasNotLoadedTheMp4Reader) {
  const test::TestWindow window;
  const std::string maps = read_file(fmt::format("/proc/{}/maps", window.pid()));
  // The bool counts as 0 or 1, so a target of 0 is met only if the library is missing from the
  // process's memory map.
  report_figure({.name = "libavformat mapped at start", .at_most = 0, .unit = "times"}, contains(maps, "libavformat"));
}

TEST(Media, DownloadingAGigabyte) {
  const test::LoopbackServer host(serve_video);
  const std::string url = host.url("/1024.mp4");
  const auto ours = [&] {
    const Json video = MediaProcessor::for_run_dir(home()).download_video_file({{"url", url}}, {});
    ASSERT_TRUE(video.contains("local_path")) << video;
  };
  // The directory has to be made in each round, because the clean-up after the previous one
  // removed it. The handle is declared after the file, so curl is cleaned up before the file it
  // writes to is closed.
  const auto bare = [&] {
    make_directories(home() / "site_media");
    const std::unique_ptr<FILE, decltype(&fclose)> file(fopen((home() / "site_media/bare").c_str(), "w"), fclose);
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, file.get());
    ASSERT_EQ(curl_easy_perform(curl.get()), CURLE_OK);
  };
  compare({.name = "1 GB video to a fixed name", .at_most = 1.2, .rounds = 5}, then_removing_the_files(timed(ours)),
          then_removing_the_files(timed(bare)));
}

TEST(Media, MemoryOfEveryVideoDownload) {
  const test::LoopbackServer host(serve_video);
  const MediaProcessor media =
      MediaProcessor::for_run_dir(home(), {.download_timeout = 1h, .transcribe_enabled = true});
  const std::pair<const char*, std::function<void(const Json&)>> ways[] = {
      {"to a fixed name", [&](const Json& video) { media.download_video_file(video, {}); }},
      {"named for its content", [&](const Json& video) { media.download_video(video, {}); }},
      // The transcription that follows fails at once, for want of a helper.
      {"for transcription", [&](const Json& video) { media.enrich_video(video, {}, false); }},
  };
  for (const auto& [name, download] : ways) {
    // Runs its sample at once, through the trailing call; the wrapper is there only to remove the
    // files afterwards.
    const auto peak = [&](const char* path) {
      return then_removing_the_files([&] {
        return peak_memory_during([&] { download({{"url", host.url(path)}}); });
      })();
    };
    // Subtracting the small download's peak cancels what the process uses anyway. A download held
    // whole in memory would show about 1024 - 10 = 1014 MiB against the 16 allowed.
    const double small = peak("/10.mp4");
    report_figure({.name = fmt::format("memory of 1 GB over 10 MB, {}", name), .at_most = 16, .unit = "MiB"},
                  peak("/1024.mp4") - small);
  }
}

TEST(Media, CheckingTheModelFiles) {
  ModelManifest manifest = load_model_manifest();
  Command bare{"openssl", {"dgst", "-sha256"}, home()};
  for (ModelFile& file : manifest.files) {
    // Filler of the size that the manifest lists, with the checksum replaced to match, so the
    // check reads as much data as for the real files and still passes.
    const std::string content(file.size, 'm');
    write_file(home() / file.name, content);
    file.sha256 = sha256_hex(content);
    bare.arguments.push_back(file.name);
  }
  const auto check = [&] { ASSERT_TRUE(invalid_model_files(manifest, home(), local_speech_time(1h)).empty()); };
  // Each of these checks follows a new modification time on the first file; the repeated check
  // below leaves the files untouched.
  const Sample first = timed([&] {
    fs::last_write_time(home() / manifest.files[0].name, fs::file_time_type::clock::now());
    check();
  });

  compare({.name = "first check of the model", .at_most = 1.2, .rounds = 5}, first, timed([&] { run_process(bare); }));
  // The first check serves as the floor here, so the ratio should be tiny: if it takes 1,000 ms, a
  // repeated one may take 1 ms.
  compare({.name = "repeated check of the model", .at_most = 0.001, .rounds = 3}, timed(check, 100), first);
}

}  // namespace
}  // namespace vemra::bench
