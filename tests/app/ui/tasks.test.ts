import assert from "node:assert/strict";
import { test } from "node:test";
import { appendTaskEvent } from "../../../app/ui/tasks/live_events";
import { mergeSnapshot } from "../../../app/ui/tasks/snapshot";
import { findTask, removeTaskLocally, selection, showTask, upsertTask } from "../../../app/ui/tasks/store";
import { Timeline } from "../../../app/ui/tasks/timeline";
import { event, snapshot, textsOf } from "./records";

test("a replay that overlaps the live records gives the rows that watching all along gives", () => {
  const progress = { id: "call", phase: "read" };
  const records = [
    event("queued", "queued"),
    event("tool_progress", "1 of 2", progress),
    event("tool_progress", "ocr", { id: "call", phase: "ocr" }),
    event("tool_progress", "2 of 2", progress),
    event("step", " "),
    event("api_error", "failure | request_id=r1"),
    event("api_error", "failure | request_id=r1"),
    event("queued", "reply"),
    event("tool_progress", "the id again", progress),
  ].map((record, at) => ({ ...record, sequence: at + 1 }));

  for (let joinedAt = 0; joinedAt <= records.length; joinedAt++) {
    const timeline = new Timeline();
    for (const record of records.slice(joinedAt)) timeline.addLiveEvent(record);
    timeline.mergeEvents(records);
    for (const record of records) timeline.addLiveEvent(record);
    const rows = ["queued", "2 of 2", "ocr", "failure | request_id=r1", "reply", "the id again"];
    assert.deepEqual(textsOf(timeline.events), rows, `joined at ${joinedAt}`);
  }
});

test("records of an earlier launch go before the live ones and keep their order", () => {
  const timeline = new Timeline();
  timeline.addLiveEvent(event("queued", "live", { sequence: 1, created_at: 9 }));
  timeline.mergeEvents([event("step", "b", { created_at: 5 }), event("step", "a", { created_at: 5 })]);
  assert.deepEqual(textsOf(timeline.events), ["b", "a", "live"]);
});

test("a late snapshot does not undo a run's end, but a new run starts afresh", () => {
  const done = snapshot({ final_text: "answer" });
  const late = mergeSnapshot(done, snapshot({ status: "running", final_text: null }));
  assert.deepEqual([late.status, late.final_text], ["completed", "answer"]);
  const next = mergeSnapshot(done, snapshot({ status: "running", final_text: null, run_dir: "/runs/2" }));
  assert.deepEqual([next.status, next.final_text], ["running", null]);
});

test("a record waits for its task, and a model failure ends the task at once", () => {
  assert.equal(appendTaskEvent(event("step", "early", { sequence: 1 })), false);
  const task = upsertTask(snapshot({ status: "running" }));
  assert.equal(appendTaskEvent(event("api_error", "refused", { sequence: 2 })), true);
  assert.deepEqual(textsOf(task.timeline.events), ["early", "refused"]);
  assert.deepEqual([task.snapshot.status, task.snapshot.error], ["failed", "refused"]);
  removeTaskLocally(task);
});

test("deleting the shown task shows the next older one, else the next newer one, else the compose pane", () => {
  ["old", "middle", "new"].forEach((task_id, created_at) => upsertTask(snapshot({ task_id, created_at })));
  showTask(findTask("middle")!);
  for (const next of ["old", "new", undefined]) {
    removeTaskLocally(findTask(selection.selectedTaskId)!);
    assert.equal(selection.selectedTaskId, next);
  }
  assert.equal(selection.viewMode, "compose");
});
