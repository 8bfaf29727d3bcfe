// The way to the account's albums: its entry in the sidebar, then a tab and a sub-tab of its profile.
import { norm, normText, visibleElements } from "../../common/dom";
import { centerInView, elementCenter, inViewport, ownedClickPoint } from "../../common/geometry";
import { absUrl, withoutSpaces } from "../../common/values";
import { profileIdFromUrl } from "../addresses";

const TAB_SELECTOR = ".reds-tab-item";
// Between a tab's label and its count.
const SEPARATOR = /[・·]/;

const tabText = (tab: Element): string => withoutSpaces(normText(tab));
const isActive = (tab: Element): boolean => tab.classList.contains("active");

export function sidebarMe() {
  const entries = visibleElements(".user.side-bar-component a").filter((entry) => normText(entry) === "我");
  const entry = entries.find(inViewport) ?? entries[0];
  if (!entry) return { ok: false, error: "me_not_found" };
  const href = absUrl(entry.getAttribute("href"));
  const identity = { profile_id: profileIdFromUrl(href), href };
  const point = ownedClickPoint(entry);
  return point ? { ok: true, ...identity, ...point } : { ok: false, error: "me_not_clickable", ...identity };
}

export function profileTab(wanted: { label: string }) {
  const label = withoutSpaces(norm(wanted.label));
  if (!label) return { ok: false, error: "tab_label_required" };
  const matches = visibleElements(TAB_SELECTOR).filter((tab) =>
    [tabText(tab), tabText(tab).split(SEPARATOR)[0]].includes(label),
  );
  const inView = matches.filter(centerInView);
  const tab = inView.find(isActive) ?? inView[0];
  if (!tab) return { ok: false, error: matches.length > 0 ? "tab_not_in_view" : "tab_not_found", label };
  const point = ownedClickPoint(tab);
  const error = point ? "" : "tab_not_clickable";
  return { ok: point !== null, label, text: normText(tab), active: isActive(tab), error, ...point };
}

export function profileSubtabs() {
  const tabs = visibleElements(TAB_SELECTOR)
    .filter((tab) => centerInView(tab) && SEPARATOR.test(tabText(tab)))
    .map((tab) => ({ text: tabText(tab), active: isActive(tab), ...elementCenter(tab) }));
  return { ok: tabs.length > 0, tabs };
}
