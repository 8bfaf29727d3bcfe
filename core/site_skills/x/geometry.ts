// Where a trusted click would land. Opacity and clipping are not considered, and points keep their fractions.

export interface Point {
  x: number;
  y: number;
  width?: number;
  height?: number;
}

export function visible(node: Element | null | undefined): node is Element {
  if (!node || typeof node.getBoundingClientRect !== "function") return false;
  const { width, height } = node.getBoundingClientRect();
  if (!(width > 0 && height > 0)) return false;
  const style = getComputedStyle(node);
  return style.visibility !== "hidden" && style.display !== "none";
}

export function inViewport(node: Element | null | undefined): node is Element {
  if (!visible(node)) return false;
  const { top, bottom, left, right } = node.getBoundingClientRect();
  return bottom > 0 && top < innerHeight && right > 0 && left < innerWidth;
}

export function firstVisible(root: ParentNode | null | undefined, selectors: string[]): Element | null {
  if (!root || typeof root.querySelectorAll !== "function") return null;
  for (const selector of selectors) {
    const found = [...root.querySelectorAll(selector)].find(visible);
    if (found) return found;
  }
  return null;
}

export function elementCenter(node: Element): Required<Point> {
  const { left, top, width, height } = node.getBoundingClientRect();
  return { x: left + width / 2, y: top + height / 2, width, height };
}

/** The topmost element at the point is the node, lies inside it, or is a link or button that belongs to it. */
export function hitOwned(node: Element, point: Point): boolean {
  const hit = document.elementFromPoint(point.x, point.y);
  if (!hit) return false;
  return hit === node || node.contains(hit) || hit.closest('a,button,[role="button"]') === node;
}

/** The centre, else the first of the four edge points that the control itself would receive. */
export function ownedPoint(node: Element | null | undefined): Point | null {
  if (!inViewport(node)) return null;
  const { left, right, top, bottom, width, height } = node.getBoundingClientRect();
  const insetX = Math.min(8, width / 4);
  const insetY = Math.min(6, height / 4);
  const middleX = left + width / 2;
  const middleY = top + height / 2;
  const candidates: Point[] = [
    elementCenter(node),
    { x: left + insetX, y: middleY },
    { x: right - insetX, y: middleY },
    { x: middleX, y: top + insetY },
    { x: middleX, y: bottom - insetY },
  ];
  return candidates.find((point) => hitOwned(node, point)) ?? null;
}

/** A target's answer: ready with its point, or `obscured` without one. */
export function targetAt(node: Element, fields: object, ready: string, obscured: string): Record<string, unknown> {
  const point = ownedPoint(node);
  if (point) return { ok: true, status: ready, ...fields, hit_owned: true, ...point };
  return { ok: false, status: obscured, ...fields, hit_owned: false };
}
