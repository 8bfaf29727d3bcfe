import assert from "node:assert/strict";
import { test } from "node:test";
import { cleanLocationText, extractContentFromRootText } from "../../../../core/site_skills/xhs/note/body";
import { notePublication } from "../../../../core/site_skills/xhs/note/publication";

process.env.TZ = "America/Los_Angeles";
const NOW = Date.parse("2025-01-02T10:00:00-08:00");
// Created at 2024-03-28T09:30:00+08:00.
const NOTE_ID = "6604c81800000000aa000000";

function published(noteId: string, bar: string, record?: object): string {
  const { at, date, precision, source } = notePublication(noteId, bar, record, NOW).published;
  return `${at ?? date ?? "-"} ${precision} ${source}`;
}

test("a date label is read in the browser's zone and given in Beijing's", () => {
  const cases = {
    刚刚: "2025-01-03T02:00:00+08:00 minute date_bar",
    "5小时前 广东": "2025-01-02T21:00:00+08:00 hour date_bar",
    "昨天 23:50": "2025-01-02T15:50:00+08:00 minute date_bar",
    "3天前 广东": "2024-12-31 day date_bar",
    "12-30": "2024-12-31 day date_bar",
    "02-30": "- unknown none",
    "今天 25:00": "- unknown none",
    "编辑于 03-28 北京": "- unknown none",
    很久以前: "- unknown none",
  };
  for (const [bar, expected] of Object.entries(cases)) assert.equal(published("", bar), expected, bar);
});

test("the page state's time beats the id's, which must agree with the label", () => {
  assert.equal(
    published(NOTE_ID, "刚刚", { time: { _value: 1_700_000_000 } }),
    "2023-11-15T06:13:20+08:00 second page_state",
  );
  assert.equal(published(NOTE_ID, "2024-03-27", { time: 50_000 }), "2024-03-28T09:30:00+08:00 second note_id");
  assert.equal(published(NOTE_ID, "编辑于 12-30"), "2024-03-28T09:30:00+08:00 second note_id");
  assert.equal(published(NOTE_ID, "2024-03-30"), "2024-03-31 day date_bar");
});

test("a note is edited when its label says so, or it has none and was updated well after", () => {
  const editedAt = (bar: string, delayMs: number) =>
    notePublication("", bar, { time: NOW, lastUpdateTime: NOW + delayMs }, NOW).edited?.at;
  assert.equal(editedAt("编辑于 刚刚", 2000), "2025-01-03T02:00:02+08:00");
  assert.equal(editedAt("", 120_000), "2025-01-03T02:02:00+08:00");
  assert.equal(editedAt("", 2000), undefined);
  assert.equal(editedAt("刚刚", 120_000), undefined);
});

test("a body without a known element is what stands between the title and the date", () => {
  const page = "阿豆\n关注\n山脚的咖啡店\n手冲很干净，\n赞\n推荐下午去\n03-28 上海\n别人的评论";
  assert.equal(extractContentFromRootText(page, "山脚的咖啡店", "阿豆"), "手冲很干净，\n推荐下午去");
  assert.equal(extractContentFromRootText(page, "", "别人"), "");
});

test("a live photo's badge is no location", () => {
  assert.deepEqual(["上海", "LIVE live", "上海\n徐汇"].map(cleanLocationText), ["上海", "", ""]);
});
