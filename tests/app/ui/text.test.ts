import assert from "node:assert/strict";
import { test } from "node:test";
import { formatCommentTime, formatDateTime, formatPostDate, setTimezone } from "../../../app/ui/text/dates";
import { compactNumber, formatCount, formatDuration, usageText } from "../../../app/ui/text/format";
import { setLanguage, translate } from "../../../app/ui/text/language";
import { recordText } from "../../../app/ui/text/record_texts";
import { TEXTS } from "../../../app/ui/text/table";

setLanguage("en");

test("both languages of a text have the same placeholders", () => {
  const placeholders = (text: string) => [...new Set(text.match(/\{\w+\}/g))].sort();
  for (const [key, [en, zh]] of Object.entries(TEXTS)) assert.deepEqual(placeholders(zh), placeholders(en), key);
});

test("a placeholder takes its value literally, and stays without one", () => {
  assert.equal(translate("task.errorCode", { code: "$& $1" }), "error code: $& $1");
  assert.equal(translate("task.errorCode"), "error code: {code}");
});

test("a run's stages are shown in Chinese, and what only mentions one is left alone", () => {
  setLanguage("zh");
  const shown = ["step 12", "shell: step 12"].map(recordText);
  setLanguage("en");
  assert.deepEqual([...shown, recordText("step 12")], ["第 12 步", "shell: step 12", "step 12"]);
});

test("numbers and durations are shortened at their thresholds", () => {
  const cases: [format: (value: number) => string, value: number, shown: string][] = [
    [compactNumber, 1_000, "1,000"],
    [compactNumber, 1_250, "1.3K"],
    [compactNumber, 99_960, "100K"],
    [compactNumber, 123_456, "123K"],
    [compactNumber, 2_000_000, "2M"],
    [formatCount, 999, "999"],
    [formatCount, 1_000, "1k"],
    [formatCount, 99_999, "100k"],
    [formatDuration, 59_499, "59s"],
    [formatDuration, 59_500, "1m 00s"],
    [formatDuration, 3_725_000, "1h 02m"],
  ];
  for (const [format, value, shown] of cases) assert.equal(format(value), shown);
});

test("the usage line names what is known and never rounds a cost up", () => {
  const tokens = { input_tokens: 2_000, output_tokens: 50 };
  const base = "in 2K / out 50 tokens";
  const cases = [
    [{ input_tokens: 5 }, ""],
    [{ input_tokens: 0, output_tokens: 0, cached_input_tokens: 0 }, "in 0 / out 0 tokens · cache hit 0"],
    [
      { ...tokens, cached_input_tokens: 500, cache_creation_input_tokens: 7 },
      `${base} · cache hit 500 (25.0%) · cache write 7`,
    ],
    [{ ...tokens, estimated_cost: 0.129, cost_currency: "USD" }, `${base} · est. $0.12`],
    [{ ...tokens, estimated_cost: 0.29, cost_currency: "points" }, `${base} · est. 0.29 points`],
  ] as const;
  for (const [usage, shown] of cases) assert.equal(usageText(usage), shown);
});

test("dates follow the display time zone, and an invalid one shows nothing", () => {
  assert.match(formatDateTime(Date.now()), /^today /);
  setTimezone("Asia/Shanghai");
  assert.match(formatDateTime(Date.UTC(2020, 2, 4, 17, 5)), /^Mar 5, 2020 01:05/);
  assert.equal(formatPostDate(Date.UTC(2020, 2, 4)), formatPostDate("2020-03-04T00:00:00Z"));
  for (const invalid of [undefined, 0, 1e99, "soon"]) assert.equal(formatPostDate(invalid), "");
});

test("a comment's timestamp reads as a date, and a site's own wording stands", () => {
  setTimezone("Asia/Shanghai");
  const cases: [string | undefined, string][] = [
    ["2020-03-04T23:58:00.000Z", "Mar 5, 2020"],
    ["2w", "2w"],
    ["1天前·北京", "1天前·北京"],
    ["2020-13-45T99:99", "2020-13-45T99:99"],
    [undefined, ""],
  ];
  for (const [time, shown] of cases) assert.equal(formatCommentTime(time), shown, time);
});
