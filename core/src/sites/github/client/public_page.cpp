/*
 * Turns the HTML of a GitHub page into JSON, either as a list of cards or as plain text with
 * links. The path of the page picks a row of `LISTINGS`, whose selectors find the cards and whose
 * function reads each one. If no row fits, or no card could be read, the page falls back to its
 * text, and in the second case a warning says that this does not mean zero results. Links are
 * resolved against the page's own address and reported if they are https.
 */
#include "sites/github/client/public_page.h"

#include <algorithm>
#include <unordered_set>

#include "formats/html/selector.h"
#include "sites/github/addresses.h"
#include "util/text.h"

namespace vemra::github {
namespace {

constexpr std::string_view COVERAGE =
    "Static public HTML only; dynamic content may be missing. Use REST/GraphQL for complete structured detail.";
constexpr std::string_view NO_CARDS =
    "Discovery cards not found; page may be empty, blocked or changed. Do not interpret as zero results.";

// Where a link leads, if that is an https address.
std::optional<std::string> absolute(const Url& page_url, const HtmlNode& link) {
  const auto href = link.attribute("href");
  const auto url = href ? page_url.resolve(*href) : std::nullopt;
  return url && url->scheme() == "https" ? std::optional(url->str()) : std::nullopt;
}

std::string clean_text(const HtmlNode& element) {
  return collapse_whitespace(element.text());
}

// "LOGIN" or "OWNER/REPOSITORY"
std::string_view linked_name(const HtmlNode& link) {
  return trim(link.attribute("href").value_or(""), "/");
}

// Tells name links from others by the slashes left once the outer ones are trimmed. With `slashes`
// 1, `/octo/demo` becomes `octo/demo` and fits, while `/octo/demo/stargazers` has two and is
// passed over. Null when no link fits.
const HtmlNode* find_name_link(const HtmlNode& card, std::string_view selector, int slashes) {
  for (const HtmlNode* link : select_all(card, selector)) {
    if (std::ranges::count(linked_name(*link), '/') == slashes) return link;
  }
  return nullptr;
}

Json repository_card(const Url& page_url, const HtmlNode& card, const HtmlNode& name_link) {
  Json::array_t contributors;
  for (const HtmlNode* link : select_all(card, "a[data-hovercard-type='user'][href]"))
    contributors.emplace_back(linked_name(*link));
  Json::array_t topics;
  for (const HtmlNode* tag : select_all(card, "a.topic-tag")) topics.emplace_back(clean_text(*tag));
  return {{"full_name", linked_name(name_link)},
          {"url", absolute(page_url, name_link)},
          {"description", selected_text(card, "p")},
          {"language", selected_text(card, "[itemprop='programmingLanguage']")},
          {"stars_text", selected_text(card, "a[href$='/stargazers'], .Counter")},
          {"growth_text", selected_text(card, "span.float-sm-right")},
          {"contributors", std::move(contributors)},
          {"topics", std::move(topics)}};
}

Json developer_card(const Url& page_url, const HtmlNode& card, const HtmlNode& name_link) {
  // The same selector finds the developer's own link, so the slash count alone tells them apart: 0
  // for a login, 1 for a repository. A card without a repository is still kept.
  const HtmlNode* repository = find_name_link(card, "h1 a[href]", 1);
  return {{"login", linked_name(name_link)},
          {"name", clean_text(name_link)},
          {"url", absolute(page_url, name_link)},
          {"popular_repository", repository ? absolute(page_url, *repository) : std::nullopt},
          {"description", selected_text(card, "article .f6.color-fg-muted.mt-1")}};
}

// The first whose `path` begins the page's path.
constexpr struct Listing {
  // Rows are tried from the top, so a longer path must stand before its own prefix. With
  // `/trending` first, `/trending/developers` would be read as repositories.
  std::string_view path;
  std::string_view kind;
  // The `period` reported when the page's address has no `since`.
  std::optional<std::string_view> default_period;
  std::string_view cards;
  std::string_view name_links;
  // Must agree with `read_card`: 0 where the name is a login, 1 where it is an owner and a
  // repository.
  int slashes_in_name;
  Json (*read_card)(const Url& page_url, const HtmlNode& card, const HtmlNode& name_link);
} LISTINGS[] = {
    {"/trending/developers", "trending_developers", "daily", "article.Box-row", "h1 a[href]", 0, developer_card},
    {"/trending", "trending", "daily", "article.Box-row", "h2 a[href]", 1, repository_card},
    {"/topics/", "topic", std::nullopt, "article.border", "h3 a[href]", 1, repository_card},
};

const Listing* find_listing(const Url& page_url) {
  const auto* found =
      std::ranges::find_if(LISTINGS, [&](const Listing& row) { return page_url.path().starts_with(row.path); });
  return found == std::end(LISTINGS) ? nullptr : found;
}

Json::array_t read_cards(const Url& page_url, const HtmlNode& root, const Listing& listing) {
  Json::array_t items;
  for (const HtmlNode* card : select_all(root, listing.cards)) {
    // A card without a fitting name link is dropped. If that happens to all of them, the result is
    // empty and `extract` treats the page as one without cards.
    if (const HtmlNode* link = find_name_link(*card, listing.name_links, listing.slashes_in_name))
      items.push_back(listing.read_card(page_url, *card, *link));
  }
  return items;
}

// Builds the address that submitting the "load more" form would request. The first form gives the
// action, and the inputs of all matching forms become query pairs: the action `/topics/cli` with
// an input `page` of 2 leads to page 2 of that topic. Empty without a form or a usable action.
std::optional<std::string> pagination_form_url(const Url& page_url, const HtmlNode& root) {
  const auto forms = select_all(root, "form.ajax-pagination-form[method='get']");
  const auto action = forms.empty() ? std::nullopt : forms.front()->attribute("action");
  const auto url = action ? page_url.resolve(*action) : std::nullopt;
  if (!url) return std::nullopt;
  QueryPairs pairs;
  for (const HtmlNode* form : forms) {
    // The selector demands both attributes, which is why they can be dereferenced below without a
    // check.
    for (const HtmlNode* input : select_all(*form, "input[name][value]"))
      pairs.emplace_back(*input->attribute("name"), *input->attribute("value"));
  }
  return with_added_query(*url, pairs).str();
}

std::optional<std::string> next_url(const Url& page_url, const HtmlNode& root) {
  const HtmlNode* link = select_first(root, "a[rel='next']");
  const auto linked = link ? absolute(page_url, *link) : std::nullopt;
  // A next link that does not resolve to an https address counts as missing, so the form is tried
  // then too.
  return linked ? linked : pagination_form_url(page_url, root);
}

Json listing_page(const Url& page_url, const HtmlNode& root, const Listing& listing, Json::array_t items) {
  // Passed on as it stands in the address, without a check against known periods.
  const auto since = page_url.query_value("since");
  return {{"kind", listing.kind},
          {"period", since ? Json(*since) : Json(listing.default_period)},
          {"next_url", next_url(page_url, root)},
          {"items", std::move(items)}};
}

Json::array_t links_in(const Url& page_url, const HtmlNode& root, std::string_view regions) {
  Json::array_t links;
  std::unordered_set<std::string> seen;
  // Outermost regions alone, since a region nested in another would have its links walked twice.
  for (const HtmlNode* region : select_outermost(root, regions)) {
    for (const HtmlNode* link : select_all(*region, "a")) {
      auto url = absolute(page_url, *link);
      // The first link to an address gives the title, and later ones to the same address are
      // dropped. `insert` copies the address, so it can still be moved into the result afterwards.
      if (url && seen.insert(*url).second) links.push_back({{"title", clean_text(*link)}, {"url", std::move(*url)}});
    }
  }
  return links;
}

Json plain_page(const Url& page_url, const HtmlNode& root, bool expected_cards) {
  // Prefers `main`, which leaves out navigation and footer around it. The same choice serves the
  // text and the links, so both describe the same part of the page.
  const std::string_view regions = select_first(root, "main") ? "main" : "body";
  return {{"kind", "html_text"},
          {"coverage", COVERAGE},
          {"warning", expected_cards ? Json(NO_CARDS) : Json()},
          {"text", selected_text(root, regions)},
          {"links", links_in(page_url, root, regions)}};
}

}  // namespace

Json extract(const Url& page_url, std::string_view html) {
  const HtmlDocument document(html, {"script", "style", "svg", "template", "noscript"});
  const HtmlNode& root = document.root();
  const Listing* listing = find_listing(page_url);
  Json::array_t items = listing ? read_cards(page_url, root, *listing) : Json::array_t();
  // `items` can be filled only when a listing was found, so `*listing` is not reached with a null
  // pointer.
  Json page = items.empty() ? plain_page(page_url, root, listing != nullptr)
                            : listing_page(page_url, root, *listing, std::move(items));
  page["title"] = selected_text(root, "title");
  return page;
}

}  // namespace vemra::github
