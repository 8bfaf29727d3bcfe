#include "formats/image.h"
#include "llm/create_backend.h"
#include "media/image/grid.h"
#include "media_test.h"
#include "support/media_samples.h"
#include "support/scripted_model.h"
#include "util/encoding.h"

namespace vemra::test {
namespace {

constexpr const char* NO_OCR = "ocr unavailable: this build has no OCR engine";

struct Pictures : MediaTest {
  Json record(std::string_view name, const std::string& body, int status = 200) {
    return {{"url", serve(name, body, status)}};
  }

  ScriptedModel model{server};
  const MediaProcessor media = processor({.vision_backend = create_llm_provider_for_task()});
};

std::string declaring_20000_square(std::string png) {
  return png.replace(16, 8, std::string_view("\0\0\x4E\x20\0\0\x4E\x20", 8));
}

// "R--" for red, and "RGB" for white.
std::string channels(Colour colour) {
  return {colour.red > 200 ? 'R' : '-', colour.green > 200 ? 'G' : '-', colour.blue > 200 ? 'B' : '-'};
}

TEST_F(Pictures, ANotesPicturesAreDescribedInOneGrid) {
  const std::string wide = sample_picture("a.jpg", "red", 1000, 500);
  const std::string small = sample_picture("b.png", "lime");
  const Json::array_t images{
      record("a.jpg", wide),
      record("again.jpg", wide),
      record("gone.jpg", "", 404),
      record("huge.png", declaring_20000_square(small)),
      record("b.png", small),
      Json{{"url", " "}},
      record("c.webp", sample_picture("c.webp", "blue", 20, 40)),
  };
  model.script({say("1: red\n3: green\n4: blue")});

  const Json::array_t kept = media.enrich_images(images, "note", "", true);
  ASSERT_EQ(kept.size(), 5);
  EXPECT_EQ(kept[1], (Json{{"url", images[2]["url"]}, {"download_error", "HTTP status 404 Not Found"}}));
  EXPECT_EQ(read_file(text_at(kept[0], "local_path")), wide);
  EXPECT_EQ(kept[0]["ocr_error"], NO_OCR);
  const auto described = kept | std::views::transform([](auto& image) { return text_at(image, "vision_description"); });
  EXPECT_THAT(std::vector(described.begin(), described.end()), ElementsAre("red", "", "", "green", "blue"));
  EXPECT_EQ(saved_files().size(), 4);

  const ModelCall call = model.calls().at(0);
  EXPECT_EQ(call.max_tokens, 720);
  EXPECT_THAT(call.last_user_text(), StartsWith("This is a 2-column grid combining 4 separate"));
  const std::string sent = call.messages.at(0).images.at(0);
  const Bitmap grid = decode_image(base64_decode(sent.substr(sent.find(',') + 1)).value()).value();
  ASSERT_EQ(grid.size(), (ImageSize{1024, 1024}));
  const std::tuple<int, int, const char*> points[] = {
      {10, 118, "RGB"}, {10, 138, "R--"},   {500, 374, "R--"}, {768, 256, "RGB"},
      {10, 522, "-G-"}, {500, 1014, "-G-"}, {630, 768, "RGB"}, {650, 768, "--B"},
  };
  for (const auto& [x, y, expected] : points) EXPECT_EQ(channels(grid.at(x, y)), expected) << x << " " << y;
}

TEST_F(Pictures, AFailedRequestMarksItsOwnGroupAlone) {
  Json::array_t images;
  for (uint8_t shade = 0; shade < 6; ++shade) images.push_back(record("a.png", encode_png(Bitmap({2, 2}, {shade}))));
  images[0]["vision_description"] = "known";
  model.script_for("2-column grid", {fail_with(400, "refused")});
  model.script({say(" alone ")});

  images = media.enrich_images(images, "note", "", true);
  EXPECT_EQ(images[0]["vision_description"], "known");
  for (int index = 1; index <= 4; ++index) EXPECT_THAT(text_at(images[index], "vision_error"), HasSubstr("refused"));
  EXPECT_EQ(images[5]["vision_description"], "alone");
  EXPECT_EQ(media.timing().snapshot().count("vision_grid"), 0);
}

TEST(GridReply, IsReadByItsNumbers) {
  EXPECT_THAT(parse_grid_descriptions("1: a bag\r\n2) two cups\n\n one is blue\n4. sign", 4),
              ElementsAre("a bag", "two cups one is blue", "", "sign"));
  EXPECT_THAT(parse_grid_descriptions("Sure!\n1 : first\n5: fifth\n0: none\n2b. no\n2. old\n2. second", 2),
              ElementsAre("first 5: fifth 0: none 2b. no", "second"));
}

TEST_F(Pictures, APosterThatCannotBeSavedIsStillReadAndDescribed) {
  const Json video{{"poster_url", serve("p", encode_png(Bitmap({2, 2})))}};
  write_file(media.media_dir() / "note", "a file where its folder belongs");
  model.script({say("a cup")});

  const Json result = media.enrich_video(video, owner, true);
  EXPECT_TRUE(result.contains("poster_save_error"));
  EXPECT_EQ(result["poster_ocr_error"], NO_OCR);
  EXPECT_EQ(result["poster_description"], "a cup");
  EXPECT_EQ(model.calls().at(0).last_user_text(), "Describe the poster image for Xiaohongshu video: A title");
  EXPECT_EQ(processor().enrich_video_poster(video, owner, true)["poster_vision_error"],
            "No agent LLM provider was provided for image vision");
}

TEST_F(Pictures, OcrMarksOnlyThePicturesThatItCouldGetAndHasNotRead) {
  const std::string file = home() / "saved.jpg";
  write_file(file, "x");
  const Json::array_t untouched{
      {{"cover_url", serve("a", "", 404)}, {"local_path", file}, {"ocr_text", "read"}},
      {{"cover_url", serve("b", "")}, {"local_path", "/missing"}},
      {{"cover_url", serve("c", "x")}, {"local_path", file}, {"poster_local_path", file}},
  };
  Json::array_t expected = untouched;
  expected[2]["ocr_error"] = NO_OCR;

  Json::array_t cards = untouched, images = untouched;
  processor({.ocr_enabled = false}).ocr_cover_images(cards, "");
  EXPECT_EQ(cards, untouched);
  media.ocr_cover_images(cards, "");
  EXPECT_EQ(cards, expected);
  media.ocr_downloaded_images(images);
  EXPECT_EQ(images, expected);
  media.ocr_downloaded_video_poster(images[2]);
  EXPECT_EQ(images[2]["poster_ocr_error"], NO_OCR);
}

}  // namespace
}  // namespace vemra::test
