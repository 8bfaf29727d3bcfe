/*
 * Draws many UUIDs and checks the form of each, that none repeats, and that the free digits take
 * every value.
 */
#include "util/random.h"

#include <set>

#include "support/expectations.h"
#include "util/text.h"

namespace vemra::test {
namespace {

TEST(Uuid, IsAVersionFourUuidInLowerCaseWithEveryOtherDigitRandom) {
  std::set<std::string> seen;
  std::set<char> variants;
  // One set per place collects the characters seen there.
  std::vector<std::set<char>> digits(36);
  for (int round = 0; round < 2000; ++round) {
    const std::string uuid = new_uuid();
    ASSERT_EQ(uuid.size(), 36u) << uuid;
    for (size_t place = 0; place < uuid.size(); ++place) {
      const bool hyphen = place == 8 || place == 13 || place == 18 || place == 23;
      ASSERT_EQ(uuid[place] == '-', hyphen) << uuid;
      if (!hyphen) {
        ASSERT_TRUE(contains("0123456789abcdef", uuid.substr(place, 1))) << uuid;
      }
      digits[place].insert(uuid[place]);
    }
    ASSERT_EQ(uuid[14], '4') << uuid;
    // The digit at place 19 carries the variant in its top two bits, which leaves 8, 9, a and b.
    variants.insert(uuid[19]);
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 2000u);
  EXPECT_EQ(variants, (std::set<char>{'8', '9', 'a', 'b'}));
  // With 2000 draws, the chance that a random place misses one of 16 digits is negligible.
  for (size_t place = 0; place < digits.size(); ++place) {
    if (place == 8 || place == 13 || place == 14 || place == 18 || place == 19 || place == 23) continue;
    EXPECT_EQ(digits[place].size(), 16u) << place;
  }
}

}  // namespace
}  // namespace vemra::test
