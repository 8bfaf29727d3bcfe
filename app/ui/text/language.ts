// The interface language, and the lookup of texts in it.
import { readStored, store } from "../dom/storage";
import { type Text, type TextKey, TEXTS } from "./table";

export type Language = "zh" | "en";

const LANGUAGE_KEY = "vemra-language";

export function isSupportedLanguage(value: unknown): value is Language {
  return value === "zh" || value === "en";
}

const stored = readStored(LANGUAGE_KEY);
let language: Language = isSupportedLanguage(stored) ? stored : "zh";

export function currentLanguage(): Language {
  return language;
}

export function currentLocale(): string {
  return language === "zh" ? "zh-CN" : "en";
}

export function setLanguage(chosen: Language): void {
  language = chosen;
  store(LANGUAGE_KEY, chosen);
}

/** The `lang` attribute decides which forms of the Han characters a font shows. */
export function applyDocumentLanguage(): void {
  const root = document.documentElement;
  if (root.dataset.language === language) return;
  root.lang = currentLocale();
  root.dataset.language = language;
}

export function inLanguage([en, zh]: Text): string {
  return language === "en" ? en : zh;
}

/** A placeholder without a parameter stays as it is. */
export function translate(key: TextKey, params: Record<string, string | number> = {}): string {
  let text = inLanguage(TEXTS[key]);
  for (const [name, value] of Object.entries(params)) text = text.replaceAll(`{${name}}`, () => String(value));
  return text;
}
