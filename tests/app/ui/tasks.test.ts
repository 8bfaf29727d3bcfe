import assert from "node:assert/strict";
import { test } from "node:test";
import { appendTaskEvent } from "../../../app/ui/tasks/live_events";
import { loadTaskResults } from "../../../app/ui/tasks/loading";
import { mergeSnapshot } from "../../../app/ui/tasks/snapshot";
import { findTask, removeTaskLocally, selection, setTasks, showTask, upsertTask } from "../../../app/ui/tasks/store";
import { Timeline } from "../../../app/ui/tasks/timeline";
import type { TaskEvent } from "../../../app/ui/native/records";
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

test("a task's earlier records are asked for once it is the current task, and again after a failed ask", async () => {
  const history: Record<string, TaskEvent[]> = {
    newer: [event("step", "newer's step", { task_id: "newer", sequence: 1 })],
    older: ["first", "second"].map((text, at) => event("step", text, { task_id: "older", sequence: at + 1 })),
  };
  const asked: string[] = [];
  let busy = true;
  const invoke = async (name: string, args: { taskId: string }) => {
    if (name !== "agent_task_events") return [];
    asked.push(args.taskId);
    if (args.taskId === "older" && busy) {
      busy = false;
      throw new Error("busy");
    }
    return history[args.taskId];
  };
  Object.assign(globalThis, { window: { __VEMRA__: { invoke } }, requestAnimationFrame: () => 0 });
  const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

  setTasks([snapshot({ task_id: "older", created_at: 1 }), snapshot({ task_id: "newer", created_at: 2 })]);
  loadTaskResults("newer");
  // A record of a task in the background asks for nothing of its past.
  loadTaskResults("older");
  await settled();
  assert.deepEqual(asked, ["newer"]);
  assert.deepEqual(textsOf(findTask("newer")!.timeline.events), ["newer's step"]);

  showTask(findTask("older")!);
  appendTaskEvent(event("step", "live", { task_id: "older", sequence: 3 }));
  for (let opened = 0; opened < 3; opened++) {
    loadTaskResults("older");
    await settled();
  }
  assert.deepEqual(asked, ["newer", "older", "older"]);
  assert.deepEqual(textsOf(findTask("older")!.timeline.events), ["first", "second", "live"]);
  ["older", "newer"].forEach((taskId) => removeTaskLocally(findTask(taskId)!));
});
