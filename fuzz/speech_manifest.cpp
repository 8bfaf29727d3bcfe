// The manifest of the local speech model, which VEMRA_ASR_MODEL_MANIFEST may name.
#include "input.h"
#include "media/local_speech/model.h"
#include "util/files.h"

// A manifest that the loader refuses with an Error ends the input quietly. One that it accepts may
// list only names without a slash, so "a/b" getting through aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vemra::Path manifest = vemra::scratch_folder() / "manifest.json";
  setenv("VEMRA_ASR_MODEL_MANIFEST", manifest.c_str(), 1);
  vemra::write_file(manifest, vemra::text_of(data, size));
  try {
    for (const vemra::ModelFile& file : vemra::load_model_manifest().files) {
      if (file.name.find('/') != std::string::npos) abort();
    }
  } catch (const vemra::Error&) {
  }
  return 0;
}
