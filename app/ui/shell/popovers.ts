// The top bar's popovers. At most one is open, and a click outside it closes it.
import { rerender } from "../dom/redraw";

/** Named by the class of the element that holds the popover and its button. */
export type Popover = "auth-menu" | "settings-menu" | "update-chip-wrap";

let open: Popover | undefined;

export function isPopoverOpen(popover: Popover): boolean {
  return open === popover;
}

export function showPopover(popover: Popover | undefined): void {
  open = popover;
  rerender();
}

export function togglePopover(popover: Popover): void {
  showPopover(open === popover ? undefined : popover);
}

export function bindPopovers(): void {
  document.addEventListener("click", (event) => {
    const holdsPopover = (target: EventTarget) => target instanceof Element && target.matches(`.${open}`);
    if (open && !event.composedPath().some(holdsPopover)) showPopover(undefined);
  });
}
