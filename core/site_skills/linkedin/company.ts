// Reading a company's page, and the people that LinkedIn lists beside a company or a profile.
import {
  COMPANY_LANDING_PATH,
  COMPANY_PATH,
  PEOPLE_TAB_PATH,
  PROFILE_PATH,
  canonicalPageUrl,
  companyIdFromUrl,
  companyLogoUrl,
  linkedInUrl,
  profileIdFromUrl,
  profileImageUrl,
} from "./addresses";
import { directGateError, loginGatePresent, refusal } from "./page_state";
import { stripConnectionDegree } from "./post_media";
import { sectionByHeading } from "./profile";
import { all, charCount, cleanText, firstText, textLines } from "./text";

const FOLLOWERS = /\b[\d,.]+[KMB]?\s+followers?\b/i;
const EMPLOYEES = /\b[\d,.]+[KMB]?(?:-[\d,.]+[KMB]?)?\s+employees?\b/i;
const ASSOCIATED = /\b[\d,.]+[KMB]?\s+associated members?\b/i;
const PEOPLE_YOU_MAY_KNOW = /people you may know|你可能认识的人/i;
const RELATED_SECTIONS =
  /people also viewed|people you may know|more profiles for you|you might like|你可能认识的人|其他人还查看了/i;
const CARD_FOLLOWERS = /\b[\d,.]+[KM]?\s+followers?\b/i;
const ACTION_LINE = /^(?:connect|follow|message)$/i;

const mainElement = (): ParentNode => document.querySelector("main") ?? document;

/** The nearest block above `node` whose text matches, or where the walk began. */
function nearestTextScope(node: Element, pattern: RegExp): Element {
  const start = node.parentElement ?? node;
  let level: Element | null = start;
  for (let depth = 0; level && depth < 6; depth++, level = level.parentElement) {
    if (pattern.test(cleanText(level, 5000))) return level;
    if (level.matches("main")) break;
  }
  return start;
}

export function companyDetail() {
  const gate = directGateError();
  if (gate) return refusal(gate);
  if (!COMPANY_LANDING_PATH.test(location.pathname)) return refusal("wrong_company_route");
  const heading = mainElement().querySelector("h1");
  const name = cleanText(heading, 500);
  if (!heading || !name) return refusal("company_not_hydrated");
  const header = cleanText(nearestTextScope(heading, /\b(?:followers?|employees?)\b/i), 10000);
  const about = sectionByHeading(/^(?:about|overview|简介|概览)$/i);
  const summary = firstText(
    about,
    [".break-words", ".text-body-medium", '[data-test-id="about-us__description"]', "p"],
    6000,
  )
    .replace(/^(?:about|overview|简介|概览)\s*/i, "")
    .trim();
  return {
    ok: true,
    company_id: companyIdFromUrl(location.href),
    url: canonicalPageUrl(),
    name,
    logo_url: companyLogoUrl(mainElement()),
    followers: FOLLOWERS.exec(header)?.[0] ?? "",
    employees: EMPLOYEES.exec(header)?.[0] ?? "",
    associated_members: "",
    summary,
  };
}

const profileLinkId = (link: HTMLAnchorElement): string =>
  profileIdFromUrl(linkedInUrl(link.href || link.getAttribute("href")));

/** A person's card grows up to the block that holds their photo, never into a block that names somebody else. */
function personCard(link: HTMLAnchorElement, id: string): Element {
  let card: Element = link.closest('[role="listitem"], li') ?? link.parentElement?.parentElement ?? link;
  let level: Element | null = card;
  for (let depth = 0; level && depth < 5; depth++, level = level.parentElement) {
    if (level.matches("section, main")) break;
    const ids = new Set(all<HTMLAnchorElement>(level, 'a[href*="/in/"]').map(profileLinkId).filter(Boolean));
    if (ids.size > 1 || (ids.size === 1 && !ids.has(id))) break;
    card = level;
    if (profileImageUrl(level)) break;
  }
  return card;
}

function peopleFromSection(section: Element, sourceSection: string, limit: number, taken: Set<string>) {
  const shown = profileIdFromUrl(location.href);
  const people = [];
  for (const link of all<HTMLAnchorElement>(section, 'a[href*="/in/"]')) {
    if (people.length >= limit) break;
    const url = linkedInUrl(link.href || link.getAttribute("href"));
    const id = profileIdFromUrl(url);
    if (!id || taken.has(id) || id === shown) continue;
    const name = stripConnectionDegree(link);
    if (!name) continue;
    taken.add(id);
    const card = personCard(link, id);
    const headline =
      textLines(card, 3000).find((line) => line !== name && !ACTION_LINE.test(line) && !CARD_FOLLOWERS.test(line)) ??
      "";
    people.push({
      profile_id: id,
      url,
      name,
      headline,
      image_url: profileImageUrl(card),
      source_section: sourceSection,
    });
  }
  return people;
}

const clampedLimit = (value: unknown): number => Math.min(100, Math.max(1, Math.trunc(Number(value) || 30)));

function notHydrated(): boolean {
  return document.readyState === "loading" || charCount(cleanText(mainElement(), 5000)) < 20;
}

export function companyPeople(args: { limit?: number } = {}) {
  const none = { people: [] };
  const gate = directGateError();
  if (gate) return refusal(gate, none);
  const path = location.pathname;
  if (!COMPANY_PATH.test(path) || !PEOPLE_TAB_PATH.test(path)) return refusal("wrong_company_people_route", none);
  const section = sectionByHeading(PEOPLE_YOU_MAY_KNOW);
  if (!section && loginGatePresent()) return refusal("login_required", none);
  if (!section && notHydrated()) return refusal("company_people_not_hydrated", none);
  const heading = section ? cleanText(section.querySelector("h2"), 500) : "";
  const associated = all(mainElement(), "h1, h2, h3, p").find((node) => ASSOCIATED.test(cleanText(node, 500)));
  return {
    ok: true,
    url: canonicalPageUrl(),
    associated_members: cleanText(associated, 500),
    source_section: heading,
    section_present: section !== null,
    people: section ? peopleFromSection(section, heading, clampedLimit(args?.limit), new Set()) : [],
  };
}

export function relatedPeople(args: { limit?: number } = {}) {
  const none = { people: [] };
  const gate = directGateError();
  if (gate) return refusal(gate, none);
  if (!PROFILE_PATH.test(location.pathname) && !COMPANY_PATH.test(location.pathname)) {
    return refusal("wrong_related_people_route", none);
  }
  const sections = all(document, "main section").filter((section) =>
    RELATED_SECTIONS.test(cleanText(section.querySelector("h2"), 500)),
  );
  if (!sections.length && loginGatePresent()) return refusal("login_required", none);
  if (!sections.length && notHydrated()) return refusal("related_people_not_hydrated", none);
  const limit = clampedLimit(args?.limit);
  const taken = new Set<string>();
  const people = [];
  for (const section of sections) {
    if (people.length >= limit) break;
    people.push(
      ...peopleFromSection(section, cleanText(section.querySelector("h2"), 500), limit - people.length, taken),
    );
  }
  return { ok: true, url: canonicalPageUrl(), section_present: sections.length > 0, people };
}
