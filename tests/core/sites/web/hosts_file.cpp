#include "support/web/resolver_hosts.h"

namespace {

// Before main, and so before any thread: the public web's names resolve from its own hosts file.
const bool USES_HOSTS_FILE = (vemra::test::use_public_web_hosts(), true);

}  // namespace
