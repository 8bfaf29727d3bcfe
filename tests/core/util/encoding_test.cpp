/*
 * Checks the text encodings and digests against fixed values, in both directions where there are
 * two, and the inputs that a decoder must refuse or let through.
 */
#include "util/encoding.h"

#include "support/expectations.h"
#include "util/digest.h"

namespace vemra::test {
namespace {

TEST(Base64, MatchesKnownValuesBothWays) {
  const struct {
    std::string_view bytes;
    std::string_view text;
  } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(base64_encode(bytes), text);
    EXPECT_EQ(base64_decode(text), bytes);
  }
  EXPECT_EQ(base64url_encode("\xFB\xFF"), "-_8");
  EXPECT_EQ(base64url_decode("-_8"), "\xFB\xFF");
  // In order: a wrong length, too much padding, data after padding, a space, and the URL alphabet.
  for (const auto* text : {"Z", "Zg===", "Zg=a", "Z g=", "-_8="}) EXPECT_EQ(base64_decode(text), std::nullopt) << text;
}

TEST(PercentEncoding, EscapesBytesAndToleratesBrokenEscapes) {
  EXPECT_EQ(percent_encode("a b/咖?~", "/"), "a%20b/%E5%92%96%3F~");
  // A plus sign is not read as a space, and incomplete or non-hexadecimal escapes stay as text.
  EXPECT_EQ(percent_decode("%e5%92%96+%zz%4"), "咖+%zz%4");
}

TEST(Digest, MatchesKnownValues) {
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(md5_hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace vemra::test
