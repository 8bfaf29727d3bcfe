// The posts that a task gathered, grouped by platform.
import { platformIcon, platformLabel } from "../composer/platforms";
import { html, type Html, lazyPart, NOTHING } from "../dom/html";
import { renderNoteCards } from "../notes/cards";
import { findNote, registryRevision } from "../notes/registry";
import { currentLanguage, translate } from "../text/language";

function platformOf(noteId: string): string {
  return findNote(noteId)?.site || /^([^:]+):/.exec(noteId)?.[1] || "xhs";
}

function groupByPlatform(noteIds: ReadonlySet<string>): Map<string, string[]> {
  const groups = new Map<string, string[]>();
  for (const id of noteIds) {
    const platform = platformOf(id);
    if (!groups.get(platform)?.push(id)) groups.set(platform, [id]);
  }
  return groups;
}

function renderGroup([platform, noteIds]: [string, string[]]): Html {
  return html`<details class="social-materials__group" data-key="${platform}">
    <summary class="social-materials__summary">
      ${platformIcon(platform)}<span class="social-materials__label">${platformLabel(platform)}</span>
      <span class="social-materials__count">${noteIds.length}</span>
    </summary>
    <div class="social-materials__cards">${renderNoteCards(noteIds)}</div>
  </details>`;
}

export function renderSocialMaterials(noteIds: ReadonlySet<string>): Html {
  if (noteIds.size === 0) return NOTHING;
  const draw = () => html`<section class="social-materials" data-social-materials
    aria-label="${translate("task.materialsAria")}">
    <div class="social-materials__head"><span>${translate("task.materialsLabel")}</span><span>${noteIds.size}</span></div>
    ${[...groupByPlatform(noteIds)].map(renderGroup)}
  </section>`;
  return lazyPart("materials", [noteIds.size, registryRevision(), currentLanguage()], draw);
}
