// Where elements are, for the trusted input that the native side sends.
import { isVisible } from "./dom";

/** In whole CSS pixels from the viewport's corner. */
export interface Point {
  x: number;
  y: number;
}

export function elementCenter(element: Element): Point {
  const box = element.getBoundingClientRect();
  return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
}

export function hasSize(element: Element, least = Number.MIN_VALUE): boolean {
  const { width, height } = element.getBoundingClientRect();
  return width >= least && height >= least;
}

export function inViewport(element: Element | null | undefined): element is Element {
  if (!isVisible(element)) return false;
  const box = element.getBoundingClientRect();
  return box.bottom > 0 && box.right > 0 && box.top < innerHeight && box.left < innerWidth;
}

export function centerInView(element: Element): boolean {
  const { x, y } = elementCenter(element);
  return x >= 0 && y >= 0 && x < innerWidth && y < innerHeight;
}

/** The element's centre, provided that a click there would land on it. */
export function ownedClickPoint(element: Element): Point | null {
  if (!inViewport(element)) return null;
  const point = elementCenter(element);
  return element.contains(document.elementFromPoint(point.x, point.y)) ? point : null;
}

export const scrollHeadroom = (element: Element): number => element.scrollHeight - element.clientHeight;

export function isScrollable(element: Element): boolean {
  if (!(element instanceof HTMLElement) || scrollHeadroom(element) <= 24) return false;
  const style = getComputedStyle(element);
  return ["auto", "scroll", "overlay"].includes(style.overflowY || style.overflow);
}
