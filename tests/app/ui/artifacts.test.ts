import assert from "node:assert/strict";
import { test } from "node:test";
import { formatFileSize } from "../../../app/ui/artifacts/file_labels";
import { reindentJson } from "../../../app/ui/artifacts/json_layout";
import { initialWidth, widthBounds } from "../../../app/ui/artifacts/panel_width";
import { parseDelimited } from "../../../app/ui/artifacts/tables";
import { renderWorkbook } from "../../../app/ui/artifacts/workbook";

test("JSON is laid out as usual, and no value changes", () => {
  const ordinary = String.raw`{"a":[1,{"b":"x\\\",:{ \u4e2d"},[ ],{}],"c":null}`;
  assert.equal(reindentJson(ordinary), JSON.stringify(JSON.parse(ordinary), null, 2));
  assert.equal(reindentJson('{"2":7301234567890123456,"1":1.10}'), '{\n  "2": 7301234567890123456,\n  "1": 1.10\n}');
  for (const kept of ['{"a":', '{"a":1}\n{"a":2}', "[".repeat(20_000) + "]".repeat(20_000)])
    assert.ok(reindentJson(kept) === kept);
});

test("a table is reported as cut exactly when something is left out", () => {
  const cases: [string, { rows: number; columns: number; truncated: boolean }][] = [
    ["a,b\r\n".repeat(500), { rows: 500, columns: 2, truncated: false }],
    ["a,b\n".repeat(501), { rows: 500, columns: 2, truncated: true }],
    ['"a,\nb",c\n\n', { rows: 2, columns: 2, truncated: false }],
    [",".repeat(99), { rows: 1, columns: 80, truncated: true }],
    ["x".repeat(10_000), { rows: 1, columns: 1, truncated: true }],
    [`${"x".repeat(999)}\n`.repeat(200), { rows: 132, columns: 1, truncated: true }],
  ];
  for (const [text, expected] of cases) {
    const { rows, truncated } = parseDelimited(text, ",");
    assert.deepEqual({ rows: rows.length, columns: rows[0]!.length, truncated }, expected);
  }
});

test("a workbook of the wrong shape is refused", () => {
  const withRows = (rows: unknown) =>
    JSON.stringify({ sheets: [{ name: "A", rows, truncated: false }], sheet_count: 1, truncated: false });
  assert.match(renderWorkbook(withRows([["a", "b"], ["<c>"]]), 9)!.text, /<td>&lt;c&gt;<\/td><td><\/td>/);
  assert.equal(renderWorkbook(withRows([[1]]), 0), undefined);
});

test("sizes have a decimal only where it tells something", () => {
  const sizes = [512, 1536, 12_288, 5 * 2 ** 20, 20 * 2 ** 30, -1];
  assert.deepEqual(sizes.map(formatFileSize), ["512 B", "1.5 KB", "12 KB", "5.0 MB", "20.0 GB", "—"]);
});

test("the panel keeps within its bounds, and leaves room for the conversation unless it covers it", () => {
  assert.deepEqual([undefined, "200", "700", "5000"].map(initialWidth), [560, 560, 700, 1200]);
  assert.deepEqual(
    [300, 700, 900, 3000].map((workspace) => widthBounds(workspace).max),
    [300, 700, 540, 1200],
  );
});
