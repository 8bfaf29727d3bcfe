// Counts as the site shows them: "1,204", "1.2K", "3.4万".
import { cleanText } from "./site";

const UNITS: Record<string, number> = { K: 1e3, M: 1e6, B: 1e9, 万: 1e4, 亿: 1e8 };
const NUMBER = String.raw`[\d.,]+\s*[KMB万亿]?`;

export interface Metric {
  value: number | null;
  source: string;
  approximate: boolean;
}

export function parseMetric(text: string): number | null {
  const match = /([\d.,]+)([KMB万亿]?)/i.exec(cleanText(text, 80).replace(/\s+/g, ""));
  if (!match || !/\d/.test(match[1]!)) return null;
  const value = Number(match[1]!.replaceAll(",", "")) * (UNITS[match[2]!.toUpperCase()] ?? UNITS[match[2]!] ?? 1);
  return Number.isFinite(value) ? Math.round(value) : null;
}

/** The number beside one of `labels`, before or after it. */
export function labelledCount(text: string, labels: string, numberFirst = true, labelFirst = true): number | null {
  const before = new RegExp(`(${NUMBER})\\s*(?:位|个)?\\s*(?:${labels})`, "i");
  const after = new RegExp(`(?:${labels})\\s*(${NUMBER})`, "i");
  const found = (numberFirst && before.exec(text)) || (labelFirst && after.exec(text));
  return found ? parseMetric(found[1]!) : null;
}

export const isApproximate = (text: string): boolean => /[KMB万亿]/i.test(text);

export function postMetric(text: string, source: string): Metric {
  const match = /^([\d.,]+\s*[KMB万亿]?)(?:\s*(?:likes?|comments?|次赞|条评论|赞|评论))?$/i.exec(cleanText(text, 100));
  const value = match ? parseMetric(match[1]!) : null;
  if (!match || value === null) return { value: null, source: "unavailable", approximate: false };
  return { value, source, approximate: isApproximate(match[1]!) };
}
