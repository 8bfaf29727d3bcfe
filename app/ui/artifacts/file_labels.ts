// How a file's type and size are shown.
import { html, type Html } from "../dom/html";

const TYPE_LABELS = {
  JSON: ["json", "jsonl"],
  CSV: ["csv", "tsv"],
  XLS: ["xls", "xlsx", "xlsm", "ods"],
  DOC: ["doc", "docx", "odt", "rtf"],
  PDF: ["pdf"],
  PPT: ["ppt", "pptx", "odp"],
  MD: ["md", "markdown"],
  IMG: ["png", "jpg", "jpeg", "gif", "webp", "bmp", "svg"],
  ZIP: ["zip", "7z", "rar", "tar", "gz"],
};

const KB = 1024;
const MB = KB * KB;
const GB = MB * KB;

/** In lower case. Empty for "Makefile" and ".env". */
export function extensionOf(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : "";
}

export function fileTypeIcon(name: string): Html {
  const extension = extensionOf(name);
  const label = Object.entries(TYPE_LABELS).find(([, extensions]) => extensions.includes(extension))?.[0] ?? "FILE";
  return html`<svg class="icon file-icon" viewBox="0 0 24 24" aria-hidden="true">
    <path d="M15 1.5H4.5a2 2 0 0 0-2 2v17a2 2 0 0 0 2 2h15a2 2 0 0 0 2-2V8zm0 0V8h6.5"/>
    <text x="12" y="18">${label}</text>
  </svg>`;
}

export function formatFileSize(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes < 0) return "—";
  if (bytes < KB) return `${Math.round(bytes)} B`;
  if (bytes >= GB) return `${(bytes / GB).toFixed(1)} GB`;
  const [amount, unit] = bytes < MB ? [bytes / KB, "KB"] : [bytes / MB, "MB"];
  return `${amount.toFixed(amount < 10 ? 1 : 0)} ${unit}`;
}
