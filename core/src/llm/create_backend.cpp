#include "llm/create_backend.h"

#include "llm/anthropic_backend.h"
#include "llm/openai_compat_backend.h"

namespace vemra {

SharedBackend create_llm_provider_for_task(const ModelWish& wish, std::string_view task_id) {
  const auto [provider, model] = resolve_model(wish);
  if (provider == Provider::Anthropic) return std::make_shared<AnthropicBackend>(model);
  return std::make_shared<OpenAICompatBackend>(provider, model, task_id);
}

}  // namespace vemra
