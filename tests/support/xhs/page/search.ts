import { element, find, go, onClick, session, state } from "./app";
import { showFeed } from "./feed";

const FILTER_GROUPS: Record<string, string[]> = {
  排序依据: ["综合", "最新", "最多点赞", "最多评论", "最多收藏"],
  笔记类型: ["不限", "视频", "图文"],
  发布时间: ["不限", "一天内", "一周内", "半年内"],
  搜索范围: ["不限", "已看过", "未看过", "已关注"],
  位置距离: ["不限", "同城", "附近"],
};

const currentKeyword = (): string => new URLSearchParams(location.search).get("keyword") ?? "";

/** It submits only what was really typed, and has a button only once there is some. */
export function searchComposer(): HTMLElement {
  const header = element(`<header>
    <div class="search-input collapsed"><textarea></textarea></div>
    <div class="search-input composer"><textarea placeholder="搜索小红书" data-control="search-input"></textarea></div>
  </header>`);
  const field = find<HTMLTextAreaElement>(header, ".composer textarea");
  let typed = (field.value = currentKeyword());
  const path = session.lands_on_ai_answer ? "/search_result_ai" : "/search_result";
  const submit = () => typed && go(`${path}?keyword=${encodeURIComponent(typed)}&source=web_explore_feed`);
  const button = onClick(element('<button class="single-line-search-btn">搜索</button>'), "search-submit", submit);

  field.addEventListener("input", (event) => {
    if (!event.isTrusted) return;
    typed = field.value;
    field.after(button);
  });
  field.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    if (event.isTrusted && !session.ignores_enter) submit();
  });
  return header;
}

function filterPanel(chosen: Record<string, string>, onChange: () => void): HTMLElement {
  const panel = element(
    '<div class="filter-panel"><div class="filters-wrapper"></div><div class="operation-container"></div></div>',
  );
  const change = (choose: () => void) => () => {
    choose();
    onChange();
    panel.replaceWith(filterPanel(chosen, onChange));
  };
  for (const [title, labels] of Object.entries(FILTER_GROUPS)) {
    if (title === session.missing_filter_group) continue;
    const group = element(`<div class="filters"><span>${title}</span><div class="tag-container"></div></div>`);
    for (const label of labels) {
      const option = element(
        `<div class="tags ${label === (chosen[title] ?? labels[0]) ? "active" : ""}">${label}</div>`,
      );
      find(group, ".tag-container").append(
        onClick(
          option,
          `filter:${label}`,
          change(() => (chosen[title] = label)),
        ),
      );
    }
    find(panel, ".filters-wrapper").append(group);
  }
  const reset = change(() => Object.keys(chosen).forEach((title) => delete chosen[title]));
  find(panel, ".operation-container").append(
    onClick(element('<div class="operation">重置</div>'), "filter-reset", reset),
    onClick(element('<div class="operation">收起</div>'), "filter-close", () => panel.remove()),
  );
  return panel;
}

export function showResults(main: HTMLElement): void {
  const layout = element(
    '<div class="search-layout"><div class="search-layout__top"><div class="filter">筛选</div></div></div>',
  );
  main.append(layout);
  const chosen: Record<string, string> = {};
  let feed: HTMLElement | undefined;
  const search = () => {
    feed?.remove();
    state.search.feeds._value = [];
    const query = { keyword: currentKeyword(), sort: chosen["排序依据"], type: chosen["笔记类型"] };
    feed = showFeed(layout, query, (items) => (state.search.feeds._value = items));
  };

  const trigger = find(layout, ".filter");
  const closePanel = () => trigger.querySelector(".filter-panel")?.remove();
  trigger.addEventListener("mouseleave", closePanel);
  trigger.addEventListener("mouseenter", (event) => {
    if (event.isTrusted && !trigger.querySelector(".filter-panel")) trigger.append(filterPanel(chosen, search));
  });
  search();
}
