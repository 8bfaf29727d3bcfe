#pragma once

#include <span>
#include <string_view>

#include "support/scripted_model/wire_formats.h"

namespace vemra::test {

// One of the services that the scripted model plays.
struct ModelService {
  std::string_view name;
  std::string_view host;
  std::string_view path;
  const WireFormat& format;
  // Empty for those that take a login.
  std::string_view key_variable;
  // Whether a tool call must come back with the reasoning that went before it.
  bool wants_reasoning_back = true;
  bool always_reasons = false;

  // Puts the credential where the application looks for it.
  void install_credential(std::string_view key) const;
  bool accepts_credential(const Request& request, std::string_view key) const;
};

std::span<const ModelService> model_services();
const ModelService& model_service(std::string_view name);

}  // namespace vemra::test
