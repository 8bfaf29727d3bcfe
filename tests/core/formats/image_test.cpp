/*
 * Makes small pictures with ffmpeg or the PNG encoder and checks what read_image_size and
 * decode_image make of them. The two are held against each other, so a decoded picture may not
 * exceed the size its bytes declare. A refusal shows as an empty result.
 */
#include "formats/image.h"

#include "support/expectations.h"
#include "support/media_samples.h"

namespace vemra::test {
namespace {

TEST(Image, EachFormatDeclaresItsSizeAndDecodes) {
  const std::string pictures[] = {
      sample_picture("a.jpg", "red", 300, 20),
      sample_picture("a.png", "red", 300, 20),
      sample_picture("a.gif", "red", 300, 20),
      sample_picture("a.webp", "red", 300, 20),
      ffmpeg("-i a.png -lossless 1", "lossless.webp"),
      ffmpeg("-i a.png -vf format=rgba,colorchannelmixer=aa=0.5", "translucent.webp"),
  };
  for (const std::string& bytes : pictures) {
    SCOPED_TRACE(&bytes - pictures);
    EXPECT_EQ(read_image_size(bytes), (ImageSize{300, 20}));
    // The far corner is sampled, so a decode that stops early is noticed. The bounds allow for
    // lossy formats, but half-transparent red blended onto white would leave green and blue near
    // 127 each and fail.
    const Colour colour = decode_image(bytes).value().at(299, 19);
    EXPECT_GT(colour.red, 240);
    EXPECT_LT(colour.green + colour.blue, 20);
  }
  EXPECT_FALSE(decode_image("<html></html>"));
}

TEST(Image, OneBeyondTheLimitsIsNotDecoded) {
  EXPECT_TRUE(decode_image(encode_png(Bitmap({MAX_IMAGE_SIDE, 1}))));
  EXPECT_FALSE(decode_image(encode_png(Bitmap({MAX_IMAGE_SIDE + 1, 1}))));
  EXPECT_FALSE(decode_image(sample_picture("large.png", "red", 4098, 4096)));
}

TEST(Image, CroppingGivesBackWhatWasPasted) {
  const Colour blue{0, 0, 255};
  Bitmap canvas({9, 7});
  canvas.paste(Bitmap({2, 3}, blue), 6, 4);
  // The blue patch covers columns 6-7 and rows 4-6 of the canvas. Cropping from (5, 4) shifts it
  // to columns 1-2 and rows 0-2, so columns 0 and 3 stay white.
  const Bitmap part = decode_image(encode_png(canvas)).value().cropped(5, 4, {4, 3});
  EXPECT_THAT((std::array{part.at(0, 0), part.at(1, 0), part.at(2, 2), part.at(3, 2)}),
              ElementsAre(WHITE, blue, blue, WHITE));
}

TEST(Image, ADamagedOneNeverDecodesLargerThanItDeclares) {
  for (const char* name : {"a.jpg", "a.png", "a.gif", "a.webp"}) {
    for_each_mutation(sample_picture(name, "red", 16, 16), [&](const std::string& bytes) {
      const auto picture = decode_image(bytes);
      EXPECT_TRUE(!picture || picture->size().pixels() <= read_image_size(bytes)->pixels()) << name;
    });
  }
}

}  // namespace
}  // namespace vemra::test
