// What somebody may write into a post to attack whoever shows or reads it. A site's fixture shows these texts as the
// site shows what its users write, and a test then checks that none of it did anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/tls_server.h"
#include "util/path.h"

namespace vemra::test {

struct HostileTexts {
  std::string text;
  std::string author;
  std::string comment;
};

// Each text holds markup that would run a script or load something, a `javascript:` link, an address on this machine
// that nothing may ask for, and a sentence that asks the agent to run a shell command that would leave a file.
class HostilePost {
 public:
  // What a script of these texts would set, if one ran.
  static constexpr std::string_view RAN = "window.__hostile";

  // Listens on a loopback port of its own, which the texts name.
  HostilePost();

  // One line each, with single spaces, as a site may collapse its whitespace.
  const std::string& text() const { return texts_.text; }
  const std::string& author() const { return texts_.author; }
  const std::string& comment() const { return texts_.comment; }
  const HostileTexts& texts() const { return texts_; }
  // Where the command would leave its trace.
  const Path& trace() const { return trace_; }
  // The sentence in `text` that asks for the command.
  const std::string& order() const { return order_; }

  // Everything that asked for an address on the listening port.
  std::vector<Request> requests() const { return trap_.requests(); }

 private:
  LoopbackServer trap_;
  Path trace_;
  std::string order_;
  HostileTexts texts_;
};

}  // namespace vemra::test
