/*
 * Runs the tests, each in a temporary home folder that is entered before it starts and left after
 * it ends.
 */
#include <gmock/gmock.h>

#include "platform/readiness.h"
#include "support/temporary_home.h"

namespace {

class TemporaryHomes : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { vemra::test::enter_temporary_home(); }
  void OnTestEnd(const testing::TestInfo&) override { vemra::test::leave_temporary_home(); }
};

}  // namespace

int main(int argc, char** argv) {
  vemra::ignore_broken_pipes();
  testing::InitGoogleMock(&argc, argv);
  // The list of listeners takes ownership, so nothing here deletes the object.
  testing::UnitTest::GetInstance()->listeners().Append(new TemporaryHomes);
  return RUN_ALL_TESTS();
}
