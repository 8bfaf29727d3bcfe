#pragma once

#include "util/descriptor.h"
#include "util/path.h"

namespace vemra {

class StagedCopy;

struct OpenedFile {
  // Without links.
  Path path;
  Descriptor file;
};

// A run's `outputs`, held open so that nothing is written elsewhere when its path is exchanged for a link.
class OutputsDirectory {
 public:
  // Creates it if need be. `run_root` must be without links.
  explicit OutputsDirectory(const Path& run_root);

  // Gives the published file: the source itself if it lies here already, else a whole copy under the source's name.
  // Nothing is overwritten, and a failure leaves nothing behind.
  OpenedFile publish(const OpenedFile& source) const;

 private:
  OpenedFile publish_in_place(const OpenedFile& source) const;
  OpenedFile publish_copy(const OpenedFile& source) const;
  void link_into_place(const StagedCopy& staged, const Path& name) const;
  void withdraw(const StagedCopy& staged, const Path& name) const;
  void validate_destination(const OpenedFile& published) const;

  OpenedFile run_;
  OpenedFile outputs_;
};

}  // namespace vemra
