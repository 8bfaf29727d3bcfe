export const SEND_SHORTCUT_HINT = "enter";

/** The key code of a key that an input method has consumed. */
const INPUT_METHOD_KEY_CODE = 229;

/**
 * The Enter that confirms an input method's candidate must not send. One engine reports it as composing; WebKit has
 * ended the composition by then and marks it by its key code.
 */
export function isSendShortcut(event: Pick<KeyboardEvent, "key" | "shiftKey" | "isComposing" | "keyCode">): boolean {
  return event.key === "Enter" && !event.shiftKey && !event.isComposing && event.keyCode !== INPUT_METHOD_KEY_CODE;
}
