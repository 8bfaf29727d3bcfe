import assert from "node:assert/strict";
import { test } from "node:test";
import { toolResultNoteRefs } from "../../../app/ui/conversation/task_notes";
import { groupTurns, stepCount, turnMetrics } from "../../../app/ui/conversation/turns";
import { event, snapshot, textsOf } from "./records";

test("each run is a turn whose answer is not repeated in its log", () => {
  const task = snapshot({ final_text: "second answer, whole", input_tokens: 20 });
  const [first, second] = groupTurns(task, [
    event("queued", "queued"),
    event("started", "started", { task: "question" }),
    event("assistant", "thinking aloud"),
    event("assistant", "first answer\n... [truncated]"),
    event("done", "done", { input_tokens: 10 }),
    event("started", "started", { task: "follow-up" }),
    event("assistant", "second answer\n... [truncated]"),
  ]);
  assert.deepEqual([first!.userText, first!.answerText], ["question", "first answer"]);
  assert.deepEqual(textsOf(first!.body), ["queued", "thinking aloud", "done"]);
  assert.deepEqual([second!.userText, second!.body], ["follow-up", []]);
  assert.deepEqual(
    [first!, second!].map((turn) => turnMetrics(task, turn).input_tokens),
    [10, 20],
  );
});

test("a run that failed has no answer and shows its failure once", () => {
  const events = [
    event("assistant", "let me see"),
    event("api_error", "401"),
    event("failed", "401 "),
    event("queued", "reply"),
  ];
  const [failed] = groupTurns(snapshot(), events);
  assert.equal(failed!.answerText, undefined);
  assert.deepEqual(textsOf(failed!.body), ["let me see", "401"]);
});

test("a running turn without a step count counts its tool calls", () => {
  const task = snapshot({ status: "running", steps: 0 });
  const [turn] = groupTurns(task, [event("tool_call", "a"), event("tool_call", "b")]);
  assert.equal(stepCount(turn!, turnMetrics(task, turn!)), 2);
});

test("posts are found in every form that a tool result names them in", () => {
  const entities = [
    { type: "note", data: { ref: "a", note_id: "unused" } },
    {
      type: "grid",
      data: { note_id: "b", notes: [{ entity: { note_id: "c" } }, { note_id: 7 }, null], cards: [{ note_id: "d" }] },
    },
    { type: "grid", data: "text" },
    null,
  ];
  assert.deepEqual(toolResultNoteRefs(event("tool_result", "ok", { entities })), ["a", "b", "c", "d"]);
});
