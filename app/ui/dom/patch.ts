// Brings the page in line with new markup by changing only what differs. An element that stays keeps its focus, caret,
// input-method composition and scroll position.
import { guarded, type Html, type Part, PART_PLACEHOLDER } from "./html";

const standsFor = new WeakMap<Node, Part>();
const drawnFrom = new WeakMap<Node, Part>();

/** A template's content is inert: nothing in it loads or runs until it joins the page. */
function parse(markup: Html): DocumentFragment {
  const template = document.createElement("template");
  template.innerHTML = markup.text;
  if (markup.parts.length > 0) {
    const placeholders = template.content.querySelectorAll(PART_PLACEHOLDER);
    markup.parts.forEach((part, index) => standsFor.set(placeholders[index]!, part));
  }
  return template.content;
}

/** Siblings with the same identity are paired in their order. */
function identityOf(node: Node): string {
  const part = standsFor.get(node) ?? drawnFrom.get(node);
  if (part) return `part ${part.key}`;
  if (!(node instanceof Element)) return node.nodeName;
  return `${node.nodeName} ${node.getAttribute("data-key") ?? (node.id || node.classList.item(0))}`;
}

function sameInputs(left: Part, right: Part): boolean {
  return left.inputs.length === right.inputs.length && left.inputs.every((input, at) => input === right.inputs[at]);
}

function reconcilePart(current: ChildNode | undefined, part: Part): ChildNode {
  const previous = current && drawnFrom.get(current);
  if (previous && sameInputs(previous, part)) return current;
  const markup = guarded(part.draw);
  const wanted = parse(markup).firstChild ?? document.createTextNode("");
  let node = wanted;
  if (current?.nodeName === wanted.nodeName) node = reconcile(current, wanted);
  else if (markup.parts.length > 0) drawParts(wanted);
  drawnFrom.set(node, part);
  return node;
}

function drawParts(node: ChildNode): ChildNode {
  if (node instanceof Element) {
    for (const placeholder of node.querySelectorAll(PART_PLACEHOLDER))
      placeholder.replaceWith(reconcile(undefined, placeholder));
  }
  return node;
}

function reconcile(current: ChildNode | undefined, wanted: ChildNode): ChildNode {
  const part = standsFor.get(wanted);
  if (part) return reconcilePart(current, part);
  if (!current) return drawParts(wanted);
  if (current instanceof Element) updateElement(current, wanted as Element);
  else if (current.nodeValue !== wanted.nodeValue) current.nodeValue = wanted.nodeValue;
  return current;
}

function updateAttributes(element: Element, wanted: Element): void {
  // Whether a disclosure is open is the user's choice.
  const usersOwn = element instanceof HTMLDetailsElement ? "open" : "";
  for (const name of element.getAttributeNames()) {
    if (name !== usersOwn && !wanted.hasAttribute(name)) element.removeAttribute(name);
  }
  for (const { name, value } of wanted.attributes) {
    if (name !== usersOwn && element.getAttribute(name) !== value) element.setAttribute(name, value);
  }
}

type Field = HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement;

function updateElement(element: Element, wanted: Element): void {
  if (!element.matches("input, textarea, select")) {
    updateAttributes(element, wanted);
    return updateChildren(element, wanted);
  }
  const field = element as Field;
  const { value } = wanted as Field;
  updateAttributes(field, wanted);
  if (field instanceof HTMLSelectElement) updateChildren(field, wanted);
  if (field instanceof HTMLInputElement) field.checked = wanted.hasAttribute("checked");
  // Views store what is typed as it is typed, so this assigns only when the program itself changed the value.
  if (field.value !== value) field.value = value;
}

function updateChildren(parent: Element, wanted: ParentNode): void {
  const candidates = new Map<string, ChildNode[]>();
  for (let child = parent.lastChild; child; child = child.previousSibling) {
    const identity = identityOf(child);
    if (!candidates.get(identity)?.push(child)) candidates.set(identity, [child]);
  }
  const children = [...wanted.childNodes].map((child) => reconcile(candidates.get(identityOf(child))?.pop(), child));

  // Moving an element would take its focus away, so the others go first and the new ones are put in around it.
  const staying = new Set(children);
  for (const child of [...parent.childNodes]) if (!staying.has(child)) child.remove();
  let next = parent.firstChild;
  for (const child of children) {
    if (child === next) next = child.nextSibling;
    else parent.insertBefore(child, next);
  }
}

/** Makes `markup` the content of `element`. */
export function patchChildren(element: Element, markup: Html): void {
  updateChildren(element, parse(markup));
}

/** Makes `element` like the one element of `markup`. */
export function patchElement(element: Element, markup: Html): void {
  updateElement(element, parse(markup).firstElementChild!);
}

/** Builds the one element of `markup`. */
export function createElement<Created extends HTMLElement = HTMLElement>(markup: Html): Created {
  return document.adoptNode(drawParts(parse(markup).firstElementChild!)) as Created;
}
