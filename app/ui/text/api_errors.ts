// Turns a failed model call into advice that the user can act on.
import { accountButtonLabel } from "../account/button_label";
import { type ApiError, parseApiError } from "./api_error_parser";
import { joinParts } from "./format";
import { translate } from "./language";
import type { TextKey } from "./table";
import type { Notice } from "./task_errors";

type Cause =
  | "ModelNotActivated"
  | "Auth"
  | "UsageLimit"
  | "Balance"
  | "Forbidden"
  | "Overloaded"
  | "RateLimit"
  | "Unavailable"
  | "Timeout"
  | "Network"
  | "Generic";

type Rule = [cause: Cause, fallbackCode: string, holds: (error: ApiError) => boolean];

function says(pattern: RegExp, status?: number): Rule[2] {
  return (error) => (status !== undefined && error.status === status) || pattern.test(error.signal);
}

function modelIsNotEnabled({ status, code, type, message }: ApiError): boolean {
  if (status !== 403 && status !== 404) return false;
  return (
    /\bmodel[_-]?not[_-]?(?:activated|open)\b/i.test(`${code} ${type}`) ||
    /model (?:is )?not (?:activated|enabled|open)|not (?:activated|enabled|opened) (?:the )?model/i.test(message) ||
    /模型(?:尚未|未)开通|(?:尚未|未)开通(?:此|该|所选)?模型/.test(message)
  );
}

const OUT_OF_CREDIT =
  /insufficient.*(?:balance|point|credit|quota)|quota.*(?:exhausted|exceeded)|billing.*limit|credit.*balance/;

/** The first rule that holds decides. */
const RULES: Rule[] = [
  ["ModelNotActivated", "model_not_activated", modelIsNotEnabled],
  ["Auth", "authentication_error", says(/auth|invalid.*api.*key/, 401)],
  ["UsageLimit", "usage_limit_reached", says(/usage_limit_reached|usage limit (?:has been )?reached/)],
  ["Balance", "insufficient_quota", says(OUT_OF_CREDIT, 402)],
  ["Forbidden", "permission_denied", says(/forbidden|permission|access denied/, 403)],
  [
    "Overloaded",
    "server_is_overloaded",
    says(/server_is_overloaded|overloaded_error|currently overloaded|service.*overload/),
  ],
  ["RateLimit", "rate_limit_error", says(/rate.?limit|too many requests/, 429)],
  ["Unavailable", "http_{status}", ({ status = 0 }) => status >= 500],
  ["Timeout", "network_timeout", says(/timed out|timeout|os error 10060/)],
  ["Network", "network_connect_error", says(/network|connect|dns/)],
];

const OWN_KEY_TEXT_KEYS: Partial<Record<Cause, TextKey>> = {
  Auth: "task.apiErrorAuthOwnKey",
  Balance: "task.apiErrorBalanceOwnKey",
  UsageLimit: "task.apiErrorUsageLimitOwnKey",
  Forbidden: "task.apiErrorForbiddenOwnKey",
  ModelNotActivated: "task.apiErrorModelNotActivatedOwnKey",
  RateLimit: "task.apiErrorRateLimitOwnKey",
};

const MANAGED_TEXT_KEYS: Partial<Record<Cause, TextKey>> = { Auth: "task.preflightAuth" };

const PROVIDER_NAMES = new Map([
  ["openai-codex", "OpenAI Codex"],
  ["openai", "OpenAI"],
  ["anthropic", "Anthropic"],
  ["qwen", "Qwen"],
  ["deepseek", "DeepSeek"],
  ["doubao", "Doubao"],
]);

function providerSlug(label: string): string {
  const slug = label.trim().toLowerCase().replace(/\s+/g, "-");
  return slug === "codex" ? "openai-codex" : slug;
}

function providerDisplayName(label: string): string {
  if (!label) return translate("task.apiErrorProvider");
  return PROVIDER_NAMES.get(providerSlug(label)) ?? label.charAt(0).toUpperCase() + label.slice(1);
}

/** The advice depends on whose credential the request ran on. */
function messageKey(cause: Cause, slug: string): TextKey {
  const general: TextKey = `task.apiError${cause}`;
  if (slug === "" || slug === "openai-codex") return general;
  return (slug === "vemra" ? MANAGED_TEXT_KEYS : OWN_KEY_TEXT_KEYS)[cause] ?? general;
}

export function apiErrorNotice(line: string): Notice {
  const error = parseApiError(line);
  const [cause, fallbackCode] = RULES.find(([, , holds]) => holds(error)) ?? (["Generic", "api_error"] as const);
  const code = error.code || error.type || fallbackCode.replace("{status}", String(error.status));
  const provider = providerDisplayName(error.provider);
  return {
    title: translate(`task.apiError${cause}Title`),
    message: translate(messageKey(cause, providerSlug(error.provider)), { provider, button: accountButtonLabel() }),
    meta: joinParts([
      translate("task.errorCode", { code }),
      error.status !== undefined && `HTTP ${error.status}`,
      error.requestId && translate("task.apiErrorRequestId", { id: error.requestId }),
    ]),
    fingerprint: error.requestId || [provider, error.statusText, code, error.detail].join(":"),
  };
}

const API_ERROR_SIGNS = [
  /\bAPI error\b/i,
  /(?:Responses|Chat Completions|Messages?) request failed/i,
  /error sending request for url/i,
  /stream ended without response\.completed/i,
  /model output was truncated/i,
  /usage_limit_reached|server_is_overloaded/i,
];

export function isApiErrorText(text: string): boolean {
  return API_ERROR_SIGNS.some((sign) => sign.test(text));
}
