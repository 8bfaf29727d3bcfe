// ~/.vemra/auth.json, and the login file of the `codex` tool, which are read alike.
#include "config/auth_file.h"

#include "llm/credentials.h"
#include "stored_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vemra::Path file = vemra::store_input(data, size, ".vemra/auth.json");
  setenv("HOME", file.parent_path().parent_path().c_str(), 1);
  setenv("VEMRA_CODEX_AUTH_PATH", file.c_str(), 1);
  if (vemra::auth_file_path() != file) abort();
  for (const vemra::Provider provider : vemra::list_available_providers()) {
    (void)vemra::load_provider_credential(provider);
  }
  return 0;
}
