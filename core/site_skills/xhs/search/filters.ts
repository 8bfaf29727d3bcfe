// The filter panel as it is shown. What its groups and options mean is known on the native side.
import { $, inSelectorOrder, isVisible, text, visibleElements } from "../../common/dom";
import { elementCenter } from "../../common/geometry";

// Ever wider, since the trigger moves into the AI summary when there is one.
const TRIGGER_SELECTORS = [".search-layout__top .filter", ".search-layout .filter", ".ai-chat-filter, .filter"];

export function searchFilterTrigger() {
  const trigger = inSelectorOrder(TRIGGER_SELECTORS).find((match) => isVisible(match) && text(match).includes("筛选"));
  if (!trigger) return { ok: false, error: "filter_trigger_not_found" };
  return { ok: true, label: text(trigger).includes("已筛选") ? "已筛选" : "筛选", ...elementCenter(trigger) };
}

function filterGroup(group: HTMLElement) {
  const options = visibleElements(".tag-container .tags", group).map((option) => ({
    label: text(option),
    active: /\bactive\b/.test(option.className),
    ...elementCenter(option),
  }));
  return { title: text($("span", group)), options: options.filter((option) => option.label) };
}

function operationPoint(panel: HTMLElement, label: string) {
  const control = visibleElements(".operation-container .operation", panel).find((match) => text(match) === label);
  return control ? elementCenter(control) : null;
}

export function searchFilters() {
  const panel = visibleElements(".filter-panel, .filter-container").find((match) =>
    ["排序依据", "发布时间"].every((title) => text(match).includes(title)),
  );
  if (!panel) return { ok: false, error: "filter_panel_not_found" };
  const groups = visibleElements(".filters-wrapper .filters", panel)
    .map(filterGroup)
    .filter((group) => group.title && group.options.length > 0);
  return { ok: true, groups, reset: operationPoint(panel, "重置"), close: operationPoint(panel, "收起") };
}
