#pragma once

#include <string>

#include "util/descriptor.h"

namespace vemra {

// A new hidden file that only its owner can read, in which a copy is completed before it gets its name. It is made and
// removed through an open folder, so no exchange of paths can send either step elsewhere.
class StagedCopy {
 public:
  // The folder must outlive this. A failure is the system's reason alone.
  explicit StagedCopy(const Descriptor& folder);
  StagedCopy(const StagedCopy&) = delete;
  ~StagedCopy();

  const std::string& name() const { return name_; }
  const Descriptor& file() const { return file_; }

 private:
  const Descriptor& folder_;
  std::string name_;
  Descriptor file_;
};

}  // namespace vemra
