/*
 * Checks that nested contexts join into one message, outermost first, and that the original
 * exception can still be found by its type.
 */
#include "util/error.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(Error, PrintsItsChainOutermostFirstAndKeepsTypedCauses) {
  try {
    // The braces show that a context is plain text and not a format string.
    with_context("start task", [] { with_context("load {settings}", [] { throw SystemError("open x", ENOENT); }); });
    FAIL();
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "start task: load {settings}: open x: No such file or directory");
    EXPECT_EQ(error.message(), "start task");
    ASSERT_NE(find_cause<SystemError>(error), nullptr);
    EXPECT_EQ(find_cause<SystemError>(error)->code(), ENOENT);
    EXPECT_EQ(find_cause<std::range_error>(error), nullptr);
  }
}

}  // namespace
}  // namespace vemra::test
