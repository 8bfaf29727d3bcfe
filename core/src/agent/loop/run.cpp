#include "agent/loop/run.h"

#include "agent/prompt/system_prompt.h"
#include "util/log.h"

namespace vemra {

AgentRun::AgentRun(AgentOptions& options, const Tools& tools, const std::string& task, const Backend& backend,
                   const AgentEventListener& listener)
    : options(options),
      tools(tools),
      task(task),
      backend(backend),
      listener(listener),
      recorder(options.run_dir, {options.run_id, task, std::string(provider_id(backend.provider())), backend.model(),
                                 options.session_id}),
      trace({options.run_dir, options.run_id, task, std::string(provider_id(backend.provider())), backend.model(),
             options.session_id, options.prior_messages.size()}),
      trace_mark(options.prior_messages.size()),
      context(options.run_id, options.run_dir),
      history(std::move(options.prior_messages), task),
      system_prompt(build_system_prompt({}, options.extra_instructions)),
      outcome{.run_id = options.run_id, .run_dir = options.run_dir} {
  context.media_generation = options.media_generation;
  for (const std::string& site : options.enabled_sites) context.enable_site(site);
}

void AgentRun::emit(const AgentEvent& event) const {
  if (listener) log_failure("failed to deliver an agent event", [&] { listener(event); });
}

void AgentRun::show(const std::vector<std::string>& texts, uint32_t number) {
  for (const std::string& text : texts) {
    emit(agent_event::AssistantText{text, number});
    outcome.final_text = text;
  }
}

void AgentRun::fail(const std::string& error, uint32_t number) {
  emit(agent_event::Notice{error, number});
  outcome.error = error;
  outcome.degraded_reason.reset();
}

bool AgentRun::compact_history() {
  const bool compacted = history.compact_messages_for_context(options.compact_threshold, options.compact_keep);
  if (compacted) mark_history_traced();
  return compacted;
}

}  // namespace vemra
