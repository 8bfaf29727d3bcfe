#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "llm/message.h"
#include "llm/provider.h"
#include "llm/response.h"

namespace vemra {

// What to ask a model. It only borrows its contents.
struct ModelRequest {
  std::string_view system;
  std::span<const Message> messages;
  std::span<const ToolSchema> tools;
  // For the reasoning and the answer together.
  uint32_t max_tokens = 0;
};

// One model of one provider. A backend never changes, so any number of threads may call it at once.
class Backend {
 public:
  // A blank model stands for the provider's default.
  Backend(Provider provider, std::string_view model);
  virtual ~Backend() = default;

  Provider provider() const { return provider_; }
  const std::string& model() const { return model_; }
  // "PROVIDER:MODEL"
  std::string label() const;

  // The body that asks for `request`. It fails on a history that the provider is known to refuse.
  virtual Json request_payload(const ModelRequest& request) const = 0;
  // Posts such a body, so that what was recorded is what is sent. It makes exactly one HTTP request and gives a whole
  // response or an error; see `is_transient_api_error` for whether to try again.
  virtual LLMResponse send_payload(const Json& payload) const = 0;

  LLMResponse send(const ModelRequest& request) const { return send_payload(request_payload(request)); }

 private:
  Provider provider_;
  std::string model_;
};

using SharedBackend = std::shared_ptr<const Backend>;

}  // namespace vemra
