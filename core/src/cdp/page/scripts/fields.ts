function focusWithin(root: DocumentOrShadowRoot): Element | null {
  const element = root.activeElement;
  const inner = element?.shadowRoot ?? (element as HTMLIFrameElement | null)?.contentDocument;
  return (inner && focusWithin(inner)) ?? element;
}

/** A field that is out of sight, in another site's frame or a closed shadow root, counts as a one-line field. */
export function focusTakesLineBreaks(): boolean {
  const element = focusWithin(document) as HTMLElement | null;
  if (!element || element.localName === "input") return false;
  return element.localName === "textarea" || element.isContentEditable;
}

export function selectContents(field: HTMLElement & { select?: unknown }): void {
  field.focus();
  if (typeof field.select === "function") field.select();
  else getSelection()?.selectAllChildren(field);
}
