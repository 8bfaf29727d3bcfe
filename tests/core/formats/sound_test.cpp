/*
 * Exercises two audio readers: the extraction of an AAC track into an ADTS file, and the
 * validation of recorded PCM WAV bytes. The ADTS tests work on files in the temporary home, all
 * through extract(), which writes to the same out.aac each time. The WAV tests build their input
 * in memory from chunk(), wav() and data(), so that each header field and chunk order can be made
 * wrong on its own.
 */
#include "formats/adts.h"
#include "formats/wav.h"
#include "support/expectations.h"
#include "support/media_samples.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

using namespace std::string_literals;

Duration extract(std::string_view name, std::chrono::seconds limit = 20min) {
  return demux_aac_to_adts(home() / name, home() / "out.aac", limit);
}

TEST(Adts, StopsAtTheLimit) {
  ffmpeg("-f lavfi -i sine=r=48000:d=60 -ac 2", "minute.m4a");
  // Looping 24 more times gives 25 minutes, which is past the limit of 20.
  ffmpeg("-stream_loop 24 -i minute.m4a -c copy", "long.m4a");
  EXPECT_EQ(extract("long.m4a"), 20min);
  // An AAC frame holds 1024 samples, so 20 minutes at 48 kHz are 1200 * 48000 / 1024 = 56250
  // frames exactly.
  const std::string expected = ffmpeg("-i long.m4a -c:a copy -frames:a 56250 -f adts", "expected.aac");
  EXPECT_TRUE(read_file(home() / "out.aac") == expected);
}

TEST(Adts, AFailureSaysWhyAndLeavesTheOutputAsItWas) {
  sample_video();
  ffmpeg("-i sample.mp4 -an -c copy", "mute.mp4");
  ffmpeg("-f lavfi -i anoisesrc=d=1 -ac 7 -channel_layout 7.0", "seven.m4a");
  write_file(home() / "page.mp4", "<!doctype html><title>Sign in</title>");
  // The playlist names a real, playable file, so it must be refused for its own format and not
  // because its target cannot be opened.
  write_file(home() / "playlist.mp4", "ffconcat version 1.0\nfile sample.mp4\n");
  // Every case below fails, so this content has to survive all of them.
  write_file(home() / "out.aac", "earlier");

  const std::pair<const char*, const char*> cases[] = {
      {"missing.mp4", "failed to open "},
      {"mute.mp4", "no AAC audio track in "},
      {"seven.m4a", "unsupported AAC channel configuration 0"},
      {"page.mp4", "unsupported media container in "},
      {"playlist.mp4", "unsupported media container in "},
  };
  for (const auto& [name, error] : cases) EXPECT_THAT(error_of([&] { extract(name); }), StartsWith(error));
  EXPECT_THAT(error_of([] { extract("sample.mp4", 0s); }), EndsWith("contains no audio packets"));
  EXPECT_EQ(read_file(home() / "out.aac"), "earlier");
}

TEST(Adts, ADamagedFileIsExtractedOrRefusedWhole) {
  for_each_mutation(ffmpeg("-f lavfi -i anullsrc -t 0.2", "tiny.m4a"), [](const std::string& bytes) {
    write_file(home() / "damaged.mp4", bytes);
    const std::string error = error_of([] { extract("damaged.mp4"); });
    // The output must exist exactly when no error was reported. Removing it also clears the ground
    // for the next mutation, which would otherwise find a stale file.
    EXPECT_EQ(fs::remove(home() / "out.aac"), error == "(no error)") << error;
  });
}

std::string chunk(std::string_view id, const std::string& content) {
  std::string bytes(id);
  // The size is written as four bytes, lowest first. No padding is added after odd content, so
  // callers append the '\0' themselves.
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(content.size() >> shift);
  return bytes + content;
}

std::string wav(const std::string& chunks) {
  return chunk("RIFF", "WAVE" + chunks);
}

std::string data(size_t size) {
  return chunk("data", std::string(size, '\0'));
}

// The s suffix keeps the embedded zero bytes; as a plain literal the string would end at the first
// one. FORMAT is built from MONO and has to stay below it.
const std::string MONO = "\1\0\1\0\x80\x3E\0\0\0\x7D\0\0\2\0\x10\0"s;
const std::string FORMAT = chunk("fmt ", MONO);

TEST(Wav, ARecordingsLengthIsRoundedUp) {
  EXPECT_EQ(validate_pcm_wav(wav(FORMAT + data(2))), 1s);
  // 3,840,000 bytes last 120 s, which is 32,000 bytes a second. The format chunk may follow the
  // data and be longer than 16 bytes, and an unknown chunk of odd size is skipped together with
  // its padding byte.
  EXPECT_EQ(validate_pcm_wav(wav(data(3'840'000) + chunk("odd ", "x") + '\0' + chunk("fmt ", MONO + "\0\0"s))), 120s);
  EXPECT_EQ(validate_pcm_wav(ffmpeg("-f lavfi -i sine=r=16000:d=2.01", "tone.wav")), 3s);
}

TEST(Wav, EachFaultHasItsOwnMessage) {
  // Each input has a single fault as far as possible, because the first check to fail decides the
  // message. For example, data(3) is padded so that the alignment is at fault and not the chunk
  // layout, and 3,840,002 bytes are one sample over two minutes.
  const std::pair<std::string, const char*> cases[] = {
      {"RIFF", "has an invalid size"},
      {wav(FORMAT + data(MAX_RECORDING_BYTES)), "has an invalid size"},
      {std::string(50, 'x'), "is not a WAV file"},
      {wav(FORMAT + data(2)) + "x", "length does not match its header"},
      {wav(FORMAT + "data\xFF\xFF\xFF\xFF"), "chunk is truncated"},
      {wav(FORMAT + data(2) + data(2)), "has duplicate audio data chunks"},
      {wav(FORMAT + FORMAT), "has duplicate format chunks"},
      {wav(chunk("fmt ", MONO.substr(0, 14)) + data(2)), "format chunk is too short"},
      {wav(FORMAT + data(2) + chunk("odd ", "x")), "has trailing or incomplete chunk data"},
      {wav(FORMAT + data(2) + "xyz"), "has trailing or incomplete chunk data"},
      {wav(data(32)), "has no format chunk"},
      {wav(chunk("fmt ", "\1\0\2"s + MONO.substr(3)) + data(2)), "must be mono 16 kHz PCM WAV"},
      {wav(FORMAT + chunk("LIST", "")), "has no audio data"},
      {wav(FORMAT + data(3) + '\0'), "is not sample-aligned"},
      {wav(FORMAT + data(0)), "is empty"},
      {wav(FORMAT + data(3'840'002)), "is longer than two minutes"},
  };
  for (const auto& [bytes, error] : cases) EXPECT_THAT(error_of([&] { validate_pcm_wav(bytes); }), EndsWith(error));
}

TEST(Wav, ADamagedFileIsAcceptedOrRefusedInOurOwnWords) {
  for_each_mutation(wav(FORMAT + chunk("LIST", "ab") + data(20)), [](const std::string& bytes) {
    // Any other wording would mean that an exception from elsewhere, such as a string or range
    // error, had escaped the validator.
    EXPECT_THAT(error_of([&] { validate_pcm_wav(bytes); }), testing::AnyOf("(no error)", StartsWith("recorded ")));
  });
}

}  // namespace
}  // namespace vemra::test
