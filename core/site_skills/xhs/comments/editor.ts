// What writing a comment must know before each step. Nothing here focuses, types or clicks, and every ambiguity is a
// failure.
import { renderedCommentReading } from "../../common/comments";
import { $$, editableText, firstChars, isDisabled, norm, normText, visibleElements } from "../../common/dom";
import { elementCenter, ownedClickPoint } from "../../common/geometry";
import { absUrl, distinct, percentDecoded, sole } from "../../common/values";
import { extractNoteIdFromUrl, profileIdFromUrl } from "../addresses";
import { getNoteRoot, type NoteRoot } from "../note/root";
import { noteRecordAt, stateAt } from "../site_state";
import { COMMENT_ROOT_SELECTOR, renderedComments, SUB_COMMENT_SELECTOR } from "./records";

const NOTE_ID_SELECTOR = "[data-note-id], [data-noteid]";
const ACTOR_SELECTOR = ':is(.user.side-bar-component a, .user.side-bar-component, a.user)[href*="/user/profile/"]';
const EDITABLE_SELECTOR = '[contenteditable="true"], [role="textbox"]';
const EDITOR_SELECTOR =
  `:is(textarea, input):is([placeholder*="说点"], [placeholder*="评论"]), ${EDITABLE_SELECTOR}, ` +
  ":is(.comment-input, .input-box) :is(textarea, input, [contenteditable])";
const SUBMIT_SEARCH_DEPTH = 7;
const MAX_COMMENT_CHARS = 1000;

interface ActiveNote {
  note_id: string;
}

const failure = (status: string, details = {}) => ({ ok: false, status, ...details });

const outsideComments = (element: Element): boolean =>
  !element.closest(`${COMMENT_ROOT_SELECTOR}, ${SUB_COMMENT_SELECTOR}`);

/** The address changes before the note does, so the page itself has to name the note too. */
function pageShowsNote(root: NoteRoot, noteId: string): boolean {
  const marked = [...(root instanceof Element ? [root] : []), ...$$(NOTE_ID_SELECTOR, root)];
  const ids = distinct(marked.flatMap(({ dataset }) => [dataset.noteId ?? "", dataset.noteid ?? ""]));
  if (ids.length > 0) return sole(ids) === noteId;
  const record = Object.hasOwn(stateAt("note", "noteDetailMap") ?? {}, noteId) && noteRecordAt(noteId);
  return Boolean(record) && (record.noteId || record.note_id || record.id || noteId) === noteId;
}

function commentRoot(noteId: string): NoteRoot | null {
  const root = getNoteRoot();
  return noteId && extractNoteIdFromUrl() === noteId && pageShowsNote(root, noteId) ? root : null;
}

function currentCommentActor() {
  const names = new Map<string, string>();
  for (const link of visibleElements(ACTOR_SELECTOR)) {
    const id = percentDecoded(profileIdFromUrl(absUrl(link.getAttribute("href"))));
    if (id) names.set(id, normText(link) || link.getAttribute("aria-label") || id);
  }
  return sole([...names].map(([id, display_name]) => ({ id, display_name })));
}

function editableCommentEditor(root: NoteRoot): HTMLElement | null {
  const focused = document.activeElement;
  if (focused instanceof HTMLElement && root.contains(focused) && outsideComments(focused)) {
    if (focused.isContentEditable || focused.matches(`textarea, input, ${EDITABLE_SELECTOR}`)) return focused;
  }
  const usable = (editor: HTMLInputElement) => outsideComments(editor) && !isDisabled(editor) && !editor.readOnly;
  return sole(visibleElements<HTMLInputElement>(EDITOR_SELECTOR, root).filter(usable));
}

/** The editor, or the placeholder that stands for it until it is clicked. */
function commentComposer(root: NoteRoot): HTMLElement | null {
  const isPlaceholder = (element: Element) => outsideComments(element) && /^说点什么[.。…]*$/.test(normText(element));
  return editableCommentEditor(root) ?? sole(visibleElements("div, span, p", root).filter(isPlaceholder));
}

/** Those in the editor's nearest ancestor that has any. */
function submitControls(editor: HTMLElement, root: NoteRoot): HTMLElement[] {
  const isSubmit = (control: Element) => outsideComments(control) && /^(发送|发布|send)$/i.test(normText(control));
  let scope = editor.parentElement;
  for (let depth = 0; scope && scope !== root && depth < SUBMIT_SEARCH_DEPTH; depth++, scope = scope.parentElement) {
    const controls = visibleElements('button, [role="button"]', scope).filter(isSubmit);
    if (controls.length > 0) return controls;
  }
  return [];
}

export function commentEditorTarget({ note_id }: ActiveNote) {
  const root = commentRoot(note_id);
  if (!root) return failure("wrong_note");
  const composer = commentComposer(root);
  if (!composer) return failure("comment_editor_not_found");
  const point = ownedClickPoint(composer);
  if (!point) return failure("comment_editor_obscured");
  return { ok: true, status: "comment_editor_ready", note_id, hit_owned: true, ...point };
}

export function commentDraftState({ note_id }: ActiveNote) {
  const root = commentRoot(note_id);
  if (!root) return failure("wrong_note", { value: "" });
  const editor = editableCommentEditor(root);
  if (!editor) return failure("comment_editor_not_found", { value: "" });
  const focused = editor.contains(document.activeElement);
  return { ok: true, status: "comment_editor_ready", note_id, focused, value: editableText(editor, MAX_COMMENT_CHARS) };
}

export function commentSubmitTarget({ note_id }: ActiveNote) {
  const root = commentRoot(note_id);
  if (!root) return failure("wrong_note");
  const editor = editableCommentEditor(root);
  if (!editor) return failure("comment_editor_not_found");
  const [control, another] = submitControls(editor, root);
  if (!control) return failure("comment_submit_not_found");
  if (another) return failure("ambiguous_comment_submit");

  const disabled = isDisabled(control) || control.matches('[class*="disabled"]');
  const point = ownedClickPoint(control);
  return {
    ok: !disabled && point !== null,
    status: disabled ? "comment_submit_disabled" : point ? "comment_submit_ready" : "comment_submit_obscured",
    note_id,
    text: normText(control),
    disabled,
    hit_owned: point !== null,
    ...elementCenter(control),
  };
}

export function renderedCommentState({ note_id, text }: ActiveNote & { text: string }) {
  const unseen = { visible: false, count: 0 };
  const expected = firstChars(norm(text), MAX_COMMENT_CHARS);
  if (!expected) return failure("invalid_comment_text", unseen);
  if (!commentRoot(note_id)) return failure("wrong_note", unseen);
  const actor = currentCommentActor();
  if (!actor) return failure("current_user_unknown", { ...unseen, ids: [] });

  const exact = renderedComments()
    .flatMap((comment) => [comment, ...comment.sub_comments])
    .filter((comment) => norm(comment.text) === expected);
  const ids = exact.filter((comment) => comment.author_id === actor.id).map((comment) => comment.comment_id);
  return renderedCommentReading(exact.length, ids, actor, { note_id });
}
