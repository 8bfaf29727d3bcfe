// Markup that is safe by construction: `html` escapes every value that is not already markup.

/** An element that is drawn again only when one of its inputs changed. */
export interface Part {
  key: string;
  inputs: readonly unknown[];
  draw: () => Html;
}

export class Html {
  /** `text` holds one `PART_PLACEHOLDER` for each of `parts`, in the same order. */
  constructor(
    readonly text: string,
    readonly parts: readonly Part[] = [],
  ) {}
}

/** Absent values and `false` draw nothing, so that a view can write `${condition && html`…`}`. */
export type Content = Html | string | number | false | null | undefined | readonly Content[];

export const NOTHING = new Html("");
export const PART_PLACEHOLDER = "template[data-part]";

const ENTITIES: Record<string, string> = { "<": "&lt;", ">": "&gt;", "&": "&amp;", '"': "&quot;", "'": "&#39;" };
const compacted = new WeakMap<TemplateStringsArray, string[]>();

/** A line break in a template only lays out the source: it separates attributes and is otherwise dropped. */
function compact(strings: TemplateStringsArray): string[] {
  let inTag = false;
  const pieces = strings.map((piece) =>
    piece.replace(/[<>]|\n\s*/g, (found) => {
      if (found.startsWith("\n")) return inTag ? " " : "";
      inTag = found === "<";
      return found;
    }),
  );
  compacted.set(strings, pieces);
  return pieces;
}

function textOf(content: Content, parts: Part[]): string {
  if (content instanceof Html) {
    for (const part of content.parts) parts.push(part);
    return content.text;
  }
  if (content === false || content === null || content === undefined) return "";
  if (typeof content === "object") return content.map((item) => textOf(item, parts)).join("");
  return String(content).replace(/[<>&"']/g, (character) => ENTITIES[character]!);
}

/** Attribute values must stand in double quotes. */
export function html(strings: TemplateStringsArray, ...values: Content[]): Html {
  const pieces = compacted.get(strings) ?? compact(strings);
  const parts: Part[] = [];
  let text = pieces[0]!;
  values.forEach((value, index) => (text += textOf(value, parts) + pieces[index + 1]));
  return new Html(text, parts);
}

/** For markup that ships with the program or has just been sanitised, and nothing else. */
export function trusted(markup: string): Html {
  return new Html(markup);
}

/** A class list without its absent names. */
export function classes(...names: (string | false | undefined)[]): string {
  return names.filter(Boolean).join(" ");
}

/**
 * One element that costs nothing while `inputs` stay the same: `draw` is not called, and whatever was done to the
 * element since (a playing video, a stepped cover) stays. `key` tells it from its siblings.
 */
export function lazyPart(key: string, inputs: readonly unknown[], draw: () => Html): Html {
  return new Html("<template data-part></template>", [{ key, inputs, draw }]);
}

/** One element, itself without parts, that is left alone while its markup stays the same. */
export function keptPart(key: string, markup: Html): Html {
  return lazyPart(key, [markup.text], () => markup);
}

/** Confines a view's failure to that view, so that the rest of the window stays usable. */
export function guarded(draw: () => Html): Html {
  try {
    return draw();
  } catch (error) {
    console.error("render failed:", error);
    return NOTHING;
  }
}
