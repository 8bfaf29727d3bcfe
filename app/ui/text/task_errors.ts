// Words the errors that the native side reports as codes.
import { accountButtonLabel } from "../account/button_label";
import { errorText } from "../native/bridge";
import { object, parseJson, recordOf, text } from "../native/readers";
import { translate } from "./language";
import type { TextKey } from "./table";

export interface Notice {
  title: string;
  message: string;
  meta: string;
  /** Equal for two reports of one failure. */
  fingerprint: string;
}

const PREFLIGHT_TEXT_KEYS: Record<string, TextKey> = {
  preflight_model_config: "task.preflightModelConfig",
  preflight_auth: "task.preflightAuth",
  preflight_site: "task.preflightSite",
  preflight_browser_config: "task.preflightBrowserConfig",
  preflight_browser: "task.preflightBrowser",
  preflight_browser_remote: "task.preflightBrowserRemote",
  preflight_browser_remote_quota: "task.preflightBrowserRemoteQuota",
  preflight_xhs_login: "task.preflightXhsLogin",
  preflight_xhs_session: "task.preflightXhsSession",
};

const KNOWN_ERRORS = new Map<string, TextKey>([
  ["instagram_login_required", "task.instagramLogin"],
  ["app was closed before this task finished", "task.interruptedAppClosed"],
  ["[task interrupted: app was closed before this task finished]", "task.interruptedAppClosed"],
  // The reason that the browser's status gives after the user disconnected it.
  ["user_disconnected", "task.interruptedBrowserDisconnected"],
  // A tab that went missing, closed by the user or with no other reason known.
  ["chrome tab was closed", "task.interruptedTabClosed"],
  ["chrome tab was closed by user", "task.interruptedTabClosed"],
]);

const readCoded = recordOf({ code: text, detail: text });

function codeAndDetail(error: unknown): { code?: string; detail?: string } | undefined {
  if (text(object(error)?.code)) return readCoded(error);
  const message = errorText(error);
  return readCoded(parseJson(message)) ?? /^(?<code>preflight_[a-z_]+)(?::\s*(?<detail>.*))?$/s.exec(message)?.groups;
}

/** Nothing unless `error` carries the code of a check that is made before a run. */
export function preflightErrorNotice(error: unknown): Notice | undefined {
  const { code, detail = "" } = codeAndDetail(error) ?? {};
  if (!code?.startsWith("preflight_")) return undefined;
  return {
    title: translate("task.preflightFailedTitle"),
    message: translate(PREFLIGHT_TEXT_KEYS[code] ?? "task.preflightUnknown", { button: accountButtonLabel() }),
    meta: translate("task.errorCode", { code }),
    fingerprint: `${code}:${detail}`,
  };
}

const PARTIAL_REASONS: [reason: RegExp, key: TextKey][] = [
  [/^model output was truncated by the max_tokens limit/, "task.partialTruncated"],
  [/^model returned no answer$/, "task.partialNoAnswer"],
  [/^(The requested deliverable was not verified|请求的交付文件未经过验证)/, "task.partialUnpublished"],
  [/^(The task reached its execution limit|任务已达到最大执行步数)/, "task.partialStepLimit"],
];

/**
 * Why a run ended with a partial answer, in the interface language. Any reason but the loop's own few is the failure
 * of the browser's recovery, in the words of whatever failed.
 */
export function partialReasonText(reason: string): string {
  const key = PARTIAL_REASONS.find(([pattern]) => pattern.test(reason))?.[1];
  return translate(key ?? "task.partialBrowserLost");
}

export function taskErrorText(error: string): string {
  const key = KNOWN_ERRORS.get(error.trim().toLowerCase());
  return key ? translate(key) : error;
}
