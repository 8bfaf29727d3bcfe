// Counts, durations and token usage as the interface shows them.
import type { TaskStatus, Usage } from "../native/records";
import { currentLocale, inLanguage } from "./language";
import type { Text } from "./table";

const STATUS_LABELS: Record<TaskStatus, Text> = {
  queued: ["queued", "排队中"],
  running: ["running", "运行中"],
  completed: ["completed", "已完成"],
  failed: ["failed", "失败"],
  cancelled: ["cancelled", "已取消"],
  interrupted: ["interrupted", "已中断"],
};

export function statusLabel(status: TaskStatus): string {
  return inLanguage(STATUS_LABELS[status]);
}

/** Joins the parts that are present. */
export function joinParts(parts: (string | false | null | undefined)[], separator = " · "): string {
  return parts.filter(Boolean).join(separator);
}

export function taskCountText(count: number): string {
  return count + inLanguage([count === 1 ? " task" : " tasks", " 个任务"]);
}

export function stepCountText(count: number): string {
  return count + inLanguage([count === 1 ? " step" : " steps", " 步"]);
}

function abbreviated(quotient: number): number {
  return quotient >= 100 ? Math.round(quotient) : Math.round(quotient * 10) / 10;
}

export function compactNumber(count: number): string {
  if (count > 1_000_000) return `${abbreviated(count / 1_000_000)}M`;
  return count > 1_000 ? `${abbreviated(count / 1_000)}K` : count.toLocaleString(currentLocale());
}

/** A post's likes or comments. */
export function formatCount(count: number | undefined): string {
  if (count === undefined) return "—";
  return count >= 1_000 ? `${abbreviated(count / 1_000)}k` : String(count);
}

function formatCost(cost: number, currency: string): string {
  // 0.29 × 100 is a hair under 29 in binary.
  const amount = Math.trunc(cost * 100 + 1e-9) / 100;
  try {
    const digits = { minimumFractionDigits: 2, maximumFractionDigits: 2 };
    return amount.toLocaleString(currentLocale(), { style: "currency", currency, ...digits });
  } catch {
    return `${amount.toFixed(2)} ${currency}`;
  }
}

/** Empty unless both the input and the output tokens are known. */
export function usageText(usage: Usage): string {
  const { input_tokens: input, output_tokens: output, cached_input_tokens: cacheRead } = usage;
  const { cache_creation_input_tokens: cacheWrite, estimated_cost: cost, cost_currency: currency } = usage;
  if (input == null || output == null) return "";
  const counted = (label: Text, count: number) => inLanguage(label) + compactNumber(count);
  const share = cacheRead != null && input > 0 ? ` (${((cacheRead / input) * 100).toFixed(1)}%)` : "";
  return joinParts([
    `${counted(["in ", "输入 "], input)}${counted([" / out ", " / 输出 "], output)} tokens`,
    cacheRead != null && counted(["cache hit ", "缓存命中 "], cacheRead) + share,
    !!cacheWrite && counted(["cache write ", "缓存写入 "], cacheWrite),
    cost != null && currency && inLanguage(["est. ", "估算 "]) + formatCost(cost, currency),
  ]);
}

function twoDigits(value: number): string {
  return String(value).padStart(2, "0");
}

export function formatDuration(milliseconds: number): string {
  const seconds = Math.max(0, Math.round(milliseconds / 1_000));
  const minutes = Math.floor(seconds / 60);
  if (seconds < 60) return `${seconds}s`;
  if (minutes < 60) return `${minutes}m ${twoDigits(seconds % 60)}s`;
  return `${Math.floor(minutes / 60)}h ${twoDigits(minutes % 60)}m`;
}

/** A position in a video. */
export function formatPlayTime(seconds: number): string {
  const whole = Number.isFinite(seconds) ? Math.max(0, Math.floor(seconds)) : 0;
  return `${Math.floor(whole / 60)}:${twoDigits(whole % 60)}`;
}
