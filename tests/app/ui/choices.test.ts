import assert from "node:assert/strict";
import { test } from "node:test";
import { isValidPhone, maskedPhone } from "../../../app/ui/account/phone";
import { account, SIGNED_OUT } from "../../../app/ui/account/session";
import { isSendShortcut } from "../../../app/ui/composer/send_shortcut";
import { parseStoredSources, toggledSources } from "../../../app/ui/composer/sources";
import { modelChoice, ownKeyEntry, selectEntry, setModels } from "../../../app/ui/models/selection";

test("stored sources come back in the picker's order, or not at all", () => {
  assert.deepEqual(parseStoredSources('["x","xhs",7]'), ["xhs", "x"]);
  assert.deepEqual(parseStoredSources('["github","auto"]'), ["auto"]);
  for (const json of ['["foo"]', '"x"', "{", ""]) assert.equal(parseStoredSources(json), undefined);
});

test("auto stands alone, and the last source stays", () => {
  const cases: [before: string[], toggled: string, after: string[]][] = [
    [["x", "xhs"], "auto", ["auto"]],
    [["auto"], "x", ["x"]],
    [["x"], "xhs", ["x", "xhs"]],
    [["x", "xhs"], "x", ["xhs"]],
    [["x"], "x", ["x"]],
  ];
  for (const [before, toggled, after] of cases) assert.deepEqual(toggledSources(before, toggled), after);
});

test("Enter sends unless it adds a line or confirms a candidate", () => {
  const enter = { key: "Enter", shiftKey: false, isComposing: false, keyCode: 13 };
  assert.ok(isSendShortcut(enter));
  for (const other of [{ shiftKey: true }, { isComposing: true }, { keyCode: 229 }])
    assert.ok(!isSendShortcut({ ...enter, ...other }));
});

test("a phone number is accepted however it is punctuated", () => {
  for (const typed of ["+86 138-0000-1234", "8613800001234", "(138) 0000 1234"])
    assert.equal(maskedPhone(typed), "138****1234");
  for (const typed of ["12800001234", "1380000123", "+8513800001234"]) assert.ok(!isValidPhone(typed), typed);
});

test("the model is the hosted one while signed out, unless there is no hosted one", () => {
  const hosted = { provider: "vemra", model_id: "managed" };
  const saved = { provider: "kimi", model_id: "k2", selected_model: "k2", has_key: true, is_default: true };
  const own = [
    { provider: "openai", model_id: "gpt" },
    { provider: "kimi", model_id: "k1", has_key: true, recommended: true },
    saved,
  ];

  setModels([hosted, ...own]);
  assert.equal(modelChoice().provider, "vemra");
  assert.equal(ownKeyEntry(), saved);
  setModels(own);
  assert.equal(modelChoice().model, "k2");

  account.session = { ...SIGNED_OUT, logged_in: true };
  selectEntry(own[1]);
  setModels([hosted, ...own]);
  assert.equal(modelChoice().model, "k1", "a refresh keeps the user's choice");
});
