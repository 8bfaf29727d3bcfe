// Kills one kind of write every way: at each stage of the write and at a hundred random moments, and repeats it each
// time. No site may count two of anything, every stored file must parse, and an unknown outcome must be answered as
// unknown. Repeat a sequence with --gtest_random_seed=SEED.
#pragma once

#include <gtest/gtest.h>

#include "support/killed_write/write_kinds.h"
#include "support/tls_server.h"

namespace vemra::bench {

void kill_every_way(test::KilledWrites& writes);

// On a site of the kind's own.
template <typename Site>
void kill_every_way(test::WriteKind (*kind_on)(Site&)) {
  test::TlsServer server;
  Site site(server);
  test::KilledWrites writes(server, kind_on(site));
  kill_every_way(writes);
}

}  // namespace vemra::bench
