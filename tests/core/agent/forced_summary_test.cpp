/*
 * Checks the closing answer that an agent requests without offering tools once it runs out of
 * steps, is cut off repeatedly or gets no answer. The tests script the model's replies, run the
 * agent, and compare its outcome with the records and with the calls the model received. The
 * fixture's one tool publishes a file only when its input names one, which lets a test make the
 * summary's claims true or false.
 */
#include "agent_fixture.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

class ForcedSummary : public AgentTest {
 protected:
  ForcedSummary() {
    agent.tools = {test_tool("publish_artifact", [](const Json& input, const ToolContext& context) {
      // Without a name the call still succeeds but publishes nothing, so a model can keep calling
      // it and never deliver.
      if (const auto name = string_at(input, "name"))
        context.register_artifact(context.run_dir / *name,
                                  {.kind = "deliverable", .metadata = {{"category", "deliverable"}}});
      return ToolResult::text("ok");
    })};
  }

  // Response files count from 1, so `calls[30]` belongs to number 31.
  bool is_visible(int number) { return agent.record(fmt::format("llm/{:03}.response.json", number))["user_visible"]; }
};

TEST_F(ForcedSummary, EndsAModelThatNeverStopsAndRemovesItsFalseClaim) {
  model.use("deepseek");
  // Calls a tool for as long as any is offered, so only the agent's own step limit can end the
  // run.
  model.otherwise([](const ModelCall& call) {
    return call.tools.empty() ? say("Three cafés were found. The Excel file has been created.")
                              : call_tool("publish_artifact");
  });

  const AgentOutcome outcome = agent.run("Create an Excel file of cafés");

  const std::vector<ModelCall> calls = model.calls();
  // Thirty steps with tools, one summary, and a second summary because the first made a false
  // claim.
  ASSERT_EQ(calls.size(), 32u);
  for (size_t index = 0; index < calls.size(); ++index) {
    EXPECT_EQ(calls[index].refusal, "");
    // A call and a result per step would add up to about 60 messages, so this holds only if older
    // ones are compacted.
    EXPECT_LE(calls[index].messages.size(), 20u);
    EXPECT_EQ(calls[index].tools.empty(), index >= 30);
    // The warning appears once, at the 26th call, when five of the 30 steps are left.
    EXPECT_EQ(contains(calls[index].messages.back().text, "[Execution budget: 5"), index == 25) << index;
  }
  EXPECT_THAT(calls[30].last_user_text(), HasSubstr("maximum of 30 tool-using steps"));
  EXPECT_THAT(calls[31].last_user_text(), HasSubstr("Do not claim that any file was created"));

  EXPECT_THAT(outcome.final_text, StartsWith("No verified deliverable is available."));
  EXPECT_THAT(outcome.final_text, EndsWith(":\n\nThree cafés were found."));
  EXPECT_THAT(outcome.degraded_reason.value_or(""), StartsWith("The requested deliverable was not verified"));
  EXPECT_EQ(outcome.usage.output_tokens, 32 * Reply::OUTPUT_TOKENS);
  EXPECT_EQ(agent.record("run.json")["steps"], 30);
  // The rejected summary stays hidden. The second repeats the claim, so it is shown and recorded
  // only after that sentence has been removed.
  EXPECT_FALSE(is_visible(31));
  EXPECT_TRUE(is_visible(32));
  EXPECT_EQ(agent.record("llm/032.response.json")["text_blocks"], Json::array({outcome.final_text}));
  EXPECT_TRUE(agent.events_of<agent_event::RunFinished>().at(0).partial);
}

TEST_F(ForcedSummary, IsPartialUntilTheRequestedFileIsPublished) {
  agent.options.max_steps = 1;
  // The summary is truthful, since a CSV was published, but the Excel request is still unmet, so
  // the run counts as degraded.
  model.script({call_tool("publish_artifact", {{"name", "a.csv"}}), say("Only a CSV file was saved.")});
  EXPECT_THAT(agent.run("请生成 Excel 报告").degraded_reason.value_or(""), StartsWith("任务已达到最大执行步数"));

  model.script({call_tool("publish_artifact", {{"name", "a.xlsx"}}), say("The Excel file was saved.")});
  // The step limit was reached here too, yet a delivered file leaves nothing to report.
  EXPECT_FALSE(agent.run("请生成 Excel 报告").degraded_reason);
  EXPECT_TRUE(is_visible(2));
}

TEST_F(ForcedSummary, BelievesAnyClaimInARunThatCannotPublish) {
  agent.options.max_steps = 0;
  // With no publishing tool there is nothing to hold a claim against, so the text passes
  // unchanged.
  agent.tools.clear();
  model.script({say("The PDF was saved.")});

  EXPECT_EQ(agent.run().final_text, "The PDF was saved.");
}

TEST_F(ForcedSummary, FailsTheRunAfterTwoIncompleteAnswers) {
  // The empty reply triggers the summary. Its first attempt is tool-call markup and its second is
  // cut off, so neither is usable, and the error names the stop reason of the last.
  model.script({Reply(), say("<INVOKE name=\"shell\">"), say("Cut").truncated()});

  const AgentOutcome outcome = agent.run();

  EXPECT_EQ(outcome.error,
            "forced summary did not produce complete visible text after two attempts (stop reason: MaxTokens)");
  EXPECT_THAT(model.calls()[2].last_user_text(), HasSubstr("Your previous tool-free summary was incomplete"));
  EXPECT_FALSE(outcome.degraded_reason);
  EXPECT_FALSE(agent.record("run.json").contains("partial"));
  EXPECT_EQ(std::get<agent_event::Notice>(agent.events().back()).step, 3u);
}

TEST_F(ForcedSummary, FollowsTheThirdTruncationInARow) {
  const Reply cut = say("Half an ans").truncated();
  // The truncated tool call restarts the count. The limit is therefore reached at the sixth reply,
  // not the third, and "Short." answers the summary request.
  model.script({cut, cut, call_tool("publish_artifact").truncated(), cut, cut, cut, say("Short.")});

  const AgentOutcome outcome = agent.run();

  EXPECT_EQ(outcome.degraded_reason, "model output was truncated by the max_tokens limit (8192) 3 times in a row");
  EXPECT_EQ(agent.events_of<agent_event::AssistantText>().size(), 1u);
  EXPECT_THAT(model.calls()[1].last_user_text(), HasSubstr("cut off by the output token limit"));
  EXPECT_THAT(model.calls().back().history_text(), Not(HasSubstr("Half an ans")));
  EXPECT_FALSE(is_visible(1));
}

TEST_F(ForcedSummary, FollowsAnEmptyReplyOnlyWhenNothingWasSaid) {
  model.script({Reply().thinking("Nothing to say."), say("Here it is.")});
  const AgentOutcome outcome = agent.run();
  EXPECT_EQ(outcome.degraded_reason, "model returned no answer");
  EXPECT_EQ(outcome.final_text, "Here it is.");
  const ModelCall summary = model.await_call(1);
  // The reply without text leaves no assistant message behind in the history.
  for (const SeenMessage& message : summary.messages) EXPECT_TRUE(message.from_user);

  // Text said alongside a tool call counts as an answer, so the empty reply after it ends the run
  // normally.
  model.script({call_tool("publish_artifact").saying("All done."), Reply()});
  EXPECT_FALSE(agent.run().degraded_reason);
  EXPECT_EQ(read_file(agent.options.run_dir / "report.md"), "All done.");
}

}  // namespace
}  // namespace vemra::test
