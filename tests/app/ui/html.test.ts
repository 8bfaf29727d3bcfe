import assert from "node:assert/strict";
import { test } from "node:test";
import { html } from "../../../app/ui/dom/html";

test("every value that is not markup is escaped, in lists too", () => {
  const hostile = `"'><&`;
  const escaped = "&quot;&#39;&gt;&lt;&amp;";
  const markup = html`<p title="${hostile}">${[hostile, html`<b>${hostile}</b>`]}</p>`;
  assert.equal(markup.text, `<p title="${escaped}">${escaped}<b>${escaped}</b></p>`);
});

test("absent values draw nothing, but zero is drawn", () => {
  assert.equal(html`${false}${null}${undefined}${0}`.text, "0");
});

test("a template's line breaks only separate attributes, while a value keeps its own", () => {
  const markup = html`<p class="a"
    ${"hidden"}>
    ${"one\n two"} three
  </p>`;
  assert.equal(markup.text, `<p class="a" hidden>one\n two three</p>`);
});
