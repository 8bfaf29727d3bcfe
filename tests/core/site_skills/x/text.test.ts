import assert from "node:assert/strict";
import { test } from "node:test";
import { cleanText, metric, normalizeLabel } from "../../../../core/site_skills/x/text";

test("a count reads its unit, and a word after a blank is no unit", () => {
  const cases: [string, number | null][] = [
    ["1.2K", 1200],
    ["12,345", 12345],
    ["3.4万", 34000],
    ["2 亿", 200_000_000],
    ["1.5 M", 1_500_000],
    ["12 Bookmarks. Bookmark", 12],
    ["3 Kommentare", 3],
    ["7 Boosts 2K", 7],
    ["Reply", null],
    [".", null],
  ];
  for (const [label, expected] of cases) assert.equal(metric(label), expected, label);
});

test("text keeps one line break for every paragraph and one space for every run", () => {
  assert.equal(cleanText("  a\u00a0 \t b\n\n\n  c  \n d "), "a b\nc\nd");
  assert.equal(cleanText("abcdef", 3), "abc");
  assert.equal(cleanText("abc", -1), "");
});

test("tab labels compare by their keys", () => {
  assert.deepEqual(["For you", " for_you ", "For-You"].map(normalizeLabel), ["foryou", "foryou", "foryou"]);
});
