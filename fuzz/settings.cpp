// ~/.vemra/config.json
#include "config/settings.h"

#include "config/paths.h"
#include "stored_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vemra::Path file = vemra::store_input(data, size, ".vemra/config.json");
  // The file lies two levels below the home folder, in .vemra, so HOME is its grandparent. It must
  // be set before config_path() is asked.
  setenv("HOME", file.parent_path().parent_path().c_str(), 1);
  if (vemra::config_path() != file) abort();
  try {
    const vemra::VemraConfig config = vemra::load_config();
    (void)config.browser.action_speed_for("xhs");
  } catch (const vemra::Error&) {
  }
  return 0;
}
