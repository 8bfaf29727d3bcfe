// Every text of the interface, by key. A key without both languages, or an unknown key, fails the type check.
import { ACCOUNT_TEXTS } from "./table/account";
import { ARTIFACT_TEXTS } from "./table/artifacts";
import { BROWSER_TEXTS } from "./table/browser";
import { ERROR_TEXTS } from "./table/errors";
import { FEISHU_TEXTS } from "./table/feishu";
import { POST_TEXTS } from "./table/posts";
import { SHELL_TEXTS } from "./table/shell";
import { TASK_TEXTS } from "./table/tasks";
import { VOICE_TEXTS } from "./table/voice";

export type Text = readonly [en: string, zh: string];

export const TEXTS = {
  ...SHELL_TEXTS,
  ...BROWSER_TEXTS,
  ...ACCOUNT_TEXTS,
  ...VOICE_TEXTS,
  ...TASK_TEXTS,
  ...ERROR_TEXTS,
  ...POST_TEXTS,
  ...ARTIFACT_TEXTS,
  ...FEISHU_TEXTS,
} satisfies Record<string, Text>;

export type TextKey = keyof typeof TEXTS;
