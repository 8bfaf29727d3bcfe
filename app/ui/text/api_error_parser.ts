// Takes apart the one line in which the native side reports a failed model call:
// "OpenAI API error | status=401 | type=… | message=…", or a transport failure that names the URL.
import { isWithinDomain, object, parseJson, text, textOrNumber } from "../native/readers";

export interface ApiError {
  provider: string;
  statusText: string;
  status: number | undefined;
  code: string;
  type: string;
  message: string;
  requestId: string;
  /** The message, or else the whole report. */
  detail: string;
  /** All that was said, in lower case, for classifying. */
  signal: string;
}

type Fields = Map<string, string>;

const PROVIDER_HOSTS: [provider: string, matches: (host: string) => boolean][] = [
  ["openai-codex", (host) => host === "chatgpt.com"],
  ["openai", (host) => isWithinDomain(host, "openai.com")],
  ["anthropic", (host) => isWithinDomain(host, "anthropic.com")],
  ["qwen", (host) => host.startsWith("dashscope") && isWithinDomain(host, "aliyuncs.com")],
  ["deepseek", (host) => host.includes("deepseek")],
  ["doubao", (host) => isWithinDomain(host, "volces.com")],
];

function providerFromUrl(report: string): string {
  const host = /https?:\/\/([^/)\s]+)/i.exec(report)?.[1]?.toLowerCase() ?? "";
  return PROVIDER_HOSTS.find(([, matches]) => matches(host))?.[0] ?? "";
}

function providerLabel(head: string): string | undefined {
  const named =
    /^(.+?)\s+API error$/i.exec(head) ??
    /^(.+?)\s+(?:Responses|Chat Completions|Messages?) request failed(?::|$)/i.exec(head);
  return named?.[1];
}

function namedFields(segments: string[]): Fields {
  const fields: Fields = new Map();
  for (const segment of segments) {
    const at = segment.indexOf("=");
    if (at > 0) fields.set(segment.slice(0, at).trim().toLowerCase(), segment.slice(at + 1).trim());
  }
  return fields;
}

function fieldsOfJson(report: string): Fields | undefined {
  const top = report.includes("{") ? object(parseJson(report.slice(report.indexOf("{")))) : undefined;
  const response = object(top?.response);
  const error = object(response?.error) ?? object(top?.error);
  if (!error) return undefined;
  const { code, type, message } = error;
  const status = response?.status ?? top?.status;
  const values = { code, type, message, status, request_id: response?.request_id ?? top?.request_id };
  return new Map(Object.entries(values).map(([name, value]) => [name, String(textOrNumber(value) ?? "")]));
}

/** For a body that was cut short and no longer parses. */
function fieldsOfFragment(report: string): Fields {
  return new Map(
    ["code", "type", "message", "request_id"].map((name) => {
      const found = new RegExp(`"${name}"\\s*:\\s*"((?:[^"\\\\]|\\\\.)*)"`, "i").exec(report)?.[1] ?? "";
      return [name, text(parseJson(`"${found}"`)) ?? found];
    }),
  );
}

export function parseApiError(line: string): ApiError {
  const report = line.replace(/^API error:\s*/i, "").trim();
  const [head = "", ...segments] = report.split(/\s+\|\s+/);
  const named = namedFields(segments);
  const embedded = fieldsOfJson(report) ?? fieldsOfFragment(report);
  const field = (name: string) => named.get(name) || embedded.get(name) || "";
  const status = Number.parseInt(field("status"), 10);
  const detail = field("message") || report;
  return {
    provider: providerLabel(head) ?? providerFromUrl(report),
    statusText: field("status"),
    status: Number.isNaN(status) ? undefined : status,
    code: field("code"),
    type: field("type"),
    message: field("message"),
    requestId: field("request_id"),
    detail,
    signal: [field("code"), field("type"), detail, report].join(" ").toLowerCase(),
  };
}
