/*
 * Makes media samples by running real programs in the test's home folder, and reads the written
 * files back as bytes. It also derives damaged copies from any such bytes, to try a reader on
 * them.
 */
#include "support/media_samples.h"

#include <random>

#include "platform/run_process.h"
#include "support/temporary_home.h"
#include "util/error.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr int MUTATIONS = 200;
// Where formats declare their sizes.
constexpr size_t HEADER_BYTES = 64;

// A failed program throws with its error output, so a test never goes on with a missing sample.
void run_at_home(const char* program, std::vector<std::string> arguments) {
  const ProcessResult result = run_process({program, std::move(arguments), home()});
  if (!result.status.succeeded()) throw Error("{} failed: {}", program, result.errors);
}

}  // namespace

// Splitting knows no quotes, so no single argument may contain a space.
std::string ffmpeg(std::string_view arguments, std::string_view output) {
  const std::string line = fmt::format("-loglevel error -y {} {}", arguments, output);
  const std::vector<std::string_view> words = split_whitespace(line);
  run_at_home("ffmpeg", {words.begin(), words.end()});
  return read_file(home() / output);
}

std::string sample_picture(std::string_view name, std::string_view colour, int width, int height) {
  return ffmpeg(fmt::format("-f lavfi -i color={}:s={}x{} -frames:v 1", colour, width, height), name);
}

std::string sample_video() {
  run_at_home("espeak-ng", {"-w", "sample.wav", "This coffee is worth the long walk up the hill."});
  return ffmpeg("-f lavfi -i testsrc=s=64x64:r=5:d=2 -i sample.wav -pix_fmt yuv420p -c:a aac", "sample.mp4");
}

void for_each_mutation(const std::string& bytes, const std::function<void(const std::string&)>& read) {
  // The fixed seed makes a failing mutant come back in the next run.
  std::mt19937 random(1);
  for (int round = 0; round < MUTATIONS; ++round) {
    std::string mutant = bytes;
    // Odd rounds change bytes anywhere, even ones only in the header. `bytes` must not be empty,
    // since `reach` is a divisor.
    const size_t reach = round % 2 ? mutant.size() : std::min(mutant.size(), HEADER_BYTES);
    // One to three changes: round 4 makes two, as 4 % 3 is 1.
    for (int change = 0; change <= round % 3; ++change) mutant[random() % reach] = static_cast<char>(random());
    // Every fifth round also cuts the copy to fewer than `reach` bytes, so round 10 leaves at most
    // 63.
    if (round % 5 == 0) mutant.resize(random() % reach);
    read(mutant);
  }
}

}  // namespace vemra::test
