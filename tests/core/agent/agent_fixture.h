/*
 * Gives agent tests a base class with an agent already wired to a local server, plus a helper that
 * lists a directory tree's regular files.
 */
#pragma once

#include "support/agent/test_agent.h"
#include "support/expectations.h"
#include "support/temporary_home.h"

namespace vemra::test {

class AgentTest : public testing::Test {
 protected:
  // Must stay ahead of `agent`, which is constructed from it.
  TlsServer server;
  TestAgent agent{server};
  ScriptedModel& model = agent.model;
};

// The files in and below `folder`.
inline std::vector<Path> files_below(const Path& folder) {
  std::vector<Path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

}  // namespace vemra::test
