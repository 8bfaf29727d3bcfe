// Lays JSON out without reading its numbers, which would round a 19-digit post id.
import { parseJson } from "../native/readers";

const INDENT = "  ";
/** Deep nesting would multiply a file's size. */
const MAX_LAID_OUT_LENGTH = 32 << 20;

function stringEnd(json: string, start: number): number {
  let at = start + 1;
  while (json[at] !== '"') at += json[at] === "\\" ? 2 : 1;
  return at + 1;
}

/** A string's escapes are resolved where it needs none, so that Chinese reads as Chinese. */
function* tokensOf(json: string): Generator<string> {
  const next = /[{}[\],:"]|[^{}[\],:"\s]+/g;
  for (let found; (found = next.exec(json)); ) {
    if (found[0] === '"') {
      next.lastIndex = stringEnd(json, found.index);
      yield JSON.stringify(JSON.parse(json.slice(found.index, next.lastIndex)));
    } else {
      yield found[0];
    }
  }
}

/** Text that is no JSON stays as it is. */
export function reindentJson(json: string): string {
  if (parseJson(json) === undefined) return json;
  let laidOut = "";
  let depth = 0;
  let previous = "";
  for (const token of tokensOf(json)) {
    const isFirstInside = previous === "{" || previous === "[";
    const closes = token === "}" || token === "]";
    depth += Number(isFirstInside) - Number(closes);
    if (isFirstInside !== closes || previous === ",") laidOut += "\n" + INDENT.repeat(depth);
    laidOut += token === ":" ? ": " : token;
    if (laidOut.length > MAX_LAID_OUT_LENGTH) return json;
    previous = token;
  }
  return laidOut;
}
