// Reading a member's profile and the full lists of its details routes.
import { PROFILE_LANDING_PATH, canonicalPageUrl, profileIdFromUrl, profileImageUrl } from "./addresses";
import { directGateError, gateError, pageState, refusal } from "./page_state";
import { all, charCount, cleanText, firstNode, firstText, textLines } from "./text";

const MONTH =
  "(?:Jan(?:uary)?|Feb(?:ruary)?|Mar(?:ch)?|Apr(?:il)?|May|Jun(?:e)?|Jul(?:y)?|Aug(?:ust)?|Sep(?:tember)?|Oct(?:ober)?|Nov(?:ember)?|Dec(?:ember)?)";
const ENGLISH_RANGE = new RegExp(
  `\\b${MONTH}?\\s*(?:19|20)\\d{2}\\s*(?:-|–|—|to)\\s*(?:${MONTH}?\\s*(?:19|20)\\d{2}|present|current)\\b`,
  "i",
);
const CHINESE_RANGE = /(?:19|20)\d{2}年[^\n]{0,30}(?:至今|现在|(?:19|20)\d{2}年)/;
const CURRENT = /\bpresent\b|\bcurrent(?:ly)?\b|至今|目前/i;
const HISTORY_PATH = /^\/in\/([^/?#]+)\/details\/(experience|education)\/?$/i;
const ITEM_SELECTORS = [
  '[componentkey^="entity-collection-item-"]',
  "ul.visible-list > li.profile-section-card",
  ".pvs-list__paged-list-item",
  "li.artdeco-list__item",
  ".experience-item",
  '[role="listitem"]',
];
const NESTED_ROLES =
  '[componentkey^="entity-collection-item-"], .pvs-list__paged-list-item, li.artdeco-list__item, [role="listitem"]';
const FOLD_LINE = /^(?:show all|see more)$/i;
const TOP_CARD_NOISE = /^(?:contact info|connect|message|more)$/i;
const DEGREE = /^(?:1st|2nd|3rd\+?)$/i;

/** The heading's section, or the nearest block around a matching heading that lists people. */
export function sectionByHeading(pattern: RegExp): Element | null {
  const section = all(document, "main section").find((node) => pattern.test(cleanText(node.querySelector("h2"), 500)));
  if (section) return section;
  for (const heading of all(document, "main h1, main h2, main h3")) {
    if (!pattern.test(cleanText(heading, 500))) continue;
    let level = heading.parentElement;
    for (let depth = 0; level && depth < 6; depth++, level = level.parentElement) {
      if (level.querySelector('a[href*="/in/"], [role="listitem"]')) return level;
    }
  }
  return null;
}

function sectionByAnchor(id: string): Element | null {
  const anchor = document.getElementById(id);
  if (!anchor) return null;
  return anchor.closest("section") ?? anchor.parentElement?.closest("section") ?? null;
}

/** The site writes "undefined" where it lacks a value. */
export function profileValue(value: unknown): string {
  const cleaned = cleanText(value, 2000)
    .replace(/\bundefined\b/gi, "")
    .trim();
  return /^[ *•_-]*$/.test(cleaned) ? "" : cleaned;
}

export function dateRangeLine(value: unknown): boolean {
  const line = profileValue(value);
  return ENGLISH_RANGE.test(line) || CHINESE_RANGE.test(line);
}

/** The outermost matches of the first selector that has any. */
function experienceItems(section: Element | null): Element[] {
  if (!section) return [];
  for (const selector of ITEM_SELECTORS) {
    const matches = all(section, selector);
    if (!matches.length) continue;
    return matches.filter((match) => {
      for (let node = match.parentElement; node && node !== section; node = node.parentElement) {
        if (node.matches(selector)) return false;
      }
      return true;
    });
  }
  return [];
}

const unfoldedLines = (item: Element, maxLength: number): string[] =>
  textLines(item, maxLength).filter((line) => !FOLD_LINE.test(line));

function experienceRole(item: Element, inheritedOrganization = "") {
  const lines = unfoldedLines(item, 6000);
  const dateAt = lines.findIndex((line) => dateRangeLine(line));
  const title = profileValue(
    firstText(item, ['.t-bold span[aria-hidden="true"]', ".experience-item__title", "h4"], 500) || lines[0] || "",
  );
  const inherited = profileValue(inheritedOrganization);
  const rawOrganization = firstText(
    item,
    ['.t-normal span[aria-hidden="true"]', ".experience-item__subtitle", "h3"],
    500,
  );
  const organization =
    inherited ||
    profileValue(rawOrganization || lines[1] || "")
      .split(/\s+·\s+/)[0]!
      .trim();
  const dateRange = dateAt >= 0 ? profileValue(lines[dateAt]) : "";
  return {
    title,
    organization,
    date_range: dateRange,
    location: dateAt >= 0 ? profileValue(lines[dateAt + 1] ?? "") : "",
    description: dateAt >= 0 ? profileValue(lines.slice(dateAt + 2).join("\n")) : "",
    is_current: CURRENT.test(dateRange),
    text: [title, organization].filter(Boolean).join(" — "),
  };
}

function educationItem(item: Element) {
  const lines = unfoldedLines(item, 4000);
  return {
    institution: profileValue(lines[0] ?? ""),
    degree: profileValue(lines[1] ?? ""),
    date_range: profileValue(lines.find((line) => dateRangeLine(line)) ?? ""),
    text: cleanText(item, 4000),
  };
}

type Role = ReturnType<typeof experienceRole>;
type Education = ReturnType<typeof educationItem>;

const hasDateRange = (item: Element, maxLength: number): boolean =>
  textLines(item, maxLength).some((line) => dateRangeLine(line));

/** Several roles at one employer are one role each, under the employer's name. */
function historyEntries(section: Element | null, sectionName: string): (Role | Education)[] {
  const seen = new Set<string>();
  const entries: (Role | Education)[] = [];
  const add = (entry: Role | Education, key: string) => {
    if (!entry.date_range || !dateRangeLine(entry.date_range) || seen.has(key)) return;
    seen.add(key);
    entries.push(entry);
  };
  for (const item of experienceItems(section)) {
    if (!hasDateRange(item, 8000)) continue;
    if (sectionName === "education") {
      const entry = educationItem(item);
      add(entry, [entry.institution, entry.degree, entry.date_range].join("|"));
      continue;
    }
    const nested = all(item, NESTED_ROLES).filter((node) => node !== item && hasDateRange(node, 6000));
    const employer = nested.length
      ? all(item, 'a[href*="/company/"]')
          .map((link) => cleanText(link, 500))
          .find(Boolean) ||
        (textLines(item, 8000)[0] ?? "")
      : "";
    for (const role of nested.length ? nested.map((node) => experienceRole(node, employer)) : [experienceRole(item)]) {
      add(role, [role.title, role.organization, role.date_range].join("|"));
    }
  }
  return entries;
}

function topCard(scope: ParentNode): ParentNode {
  const known = firstNode(scope, [".pv-text-details__left-panel", ".top-card-layout__card"]);
  if (known) return known;
  const withContact = all(scope, "section").filter(
    (section) => section.querySelector("h1, h2") && /\bcontact info\b|联系信息/i.test(cleanText(section, 5000)),
  );
  const shortest = withContact.reduce<Element | null>(
    (best, section) =>
      !best || charCount(cleanText(section, 5000)) < charCount(cleanText(best, 5000)) ? section : best,
    null,
  );
  return shortest ?? scope;
}

function aboutText(): string {
  const section =
    sectionByAnchor("about") ?? firstNode(document, ["section.summary", 'section[data-section="summary"]']);
  if (!section) return "";
  const content = firstNode(section, [".core-section-container__content > div:first-child"]) ?? section;
  return cleanText(content, 6000)
    .replace(/^about\s*/i, "")
    .replace(/\s*(?:see more|展开)\s*$/i, "")
    .trim();
}

export function profileDetail() {
  const state = pageState();
  const gate = gateError(state);
  if (gate) return refusal(gate);
  if (!PROFILE_LANDING_PATH.test(location.pathname)) return refusal("wrong_profile_route");

  const scope: ParentNode = document.querySelector("main") ?? document;
  const card = topCard(scope);
  const name = firstText(card, ["h1", "h2", ".top-card-layout__title"], 500);
  let headline = firstText(
    card,
    [".text-body-medium.break-words", ".top-card-layout__headline", '[data-anonymize="headline"]'],
    1200,
  );
  let place = firstText(
    card,
    [
      ".profile-info-subheader > span:first-child",
      ".text-body-small.inline.t-black--light.break-words",
      ".top-card-layout__first-subline",
      '[data-anonymize="location"]',
    ],
    500,
  );
  const lines = textLines(card, 5000).filter((line) => line !== name && !TOP_CARD_NOISE.test(line));
  headline ||= lines[0] ?? "";
  place ||= lines[1] ?? "";

  const experienceSection =
    sectionByAnchor("experience") ??
    sectionByHeading(/experience|工作经历|职业经历/i) ??
    firstNode(document, ["section.experience"]);
  const experience = experienceItems(experienceSection)
    .map((item) => experienceRole(item))
    .filter((role) => role.title || role.organization);
  const educationSection = sectionByAnchor("education") ?? sectionByHeading(/education|教育经历|教育背景/i);
  const education = experienceItems(educationSection)
    .map(educationItem)
    .filter((entry) => entry.institution);

  const url = canonicalPageUrl();
  const profileId = profileIdFromUrl(url || location.href);
  if (!name) return refusal("profile_not_hydrated", { profile_id: profileId });

  const activity = sectionByHeading(/^activity$|^动态$/i);
  const degree = all(card, "*").find((node) => DEGREE.test(cleanText(node, 100)));
  return {
    ok: true,
    profile_id: profileId,
    url,
    name,
    headline,
    location: place,
    avatar_url: profileImageUrl(card),
    about: aboutText(),
    current_role: experience.find((role) => role.is_current) ?? null,
    latest_role: experience[0] ?? {
      title: "",
      organization: "",
      date_range: "",
      location: "",
      description: "",
      text: "",
    },
    experience,
    education,
    connection_degree: degree ? cleanText(degree, 100) : "",
    followers: /\b[\d,.]+[KMB]?\s+followers?\b/i.exec(cleanText(activity ?? card, 10000))?.[0] ?? "",
    connections: /\b[\d,.]+[KMB]?\s+connections?\b/i.exec(cleanText(card, 10000))?.[0] ?? "",
    login_gate_present: state.login_gate_present,
  };
}

export function profileHistory() {
  const gate = directGateError();
  if (gate) return refusal(gate);
  const route = HISTORY_PATH.exec(location.pathname);
  if (!route) return refusal("wrong_profile_history_route");
  const section = route[2]!.toLowerCase();
  const testId = section === "education" ? "profile_EducationDetailsSection_" : "profile_ExperienceDetailsSection_";
  const heading =
    section === "education" ? /^(?:education|教育经历|教育背景)$/i : /^(?:experience|工作经历|职业经历)$/i;
  const entries = historyEntries(
    firstNode(document, [`main [data-testid^="${testId}"]`]) ?? sectionByHeading(heading),
    section,
  );
  if (!entries.length) return refusal("profile_history_not_hydrated", { section });
  let profileId = "";
  try {
    profileId = decodeURIComponent(route[1]!);
  } catch {
    profileId = "";
  }
  return { ok: true, profile_id: profileId, url: canonicalPageUrl(), section, entries };
}
