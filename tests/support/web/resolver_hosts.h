#pragma once

namespace vemra::test {

// Makes the process answer host names from the public web's own hosts file, by starting it again under
// libnss-wrapper when it is not already. Call it first thing, before any thread starts.
void use_public_web_hosts();

}  // namespace vemra::test
