/*
 * Settles the model when a backend is constructed and joins it with the provider's id into a
 * label.
 */
#include "llm/backend.h"

#include "util/text.h"

namespace vemra {

Backend::Backend(Provider provider, std::string_view model)
    : provider_(provider), model_(is_blank(model) ? provider_config(provider).default_model : model) {}

std::string Backend::label() const {
  return fmt::format("{}:{}", provider_id(provider_), model_);
}

}  // namespace vemra
