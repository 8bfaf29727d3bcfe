#include "support/web/public_web.h"

#include "config/settings.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr std::string_view HOME = R"(<!doctype html><html><head><meta charset="utf-8"><title>Shop</title></head><body>
<h1>Shop</h1><label>Find <input id="q" placeholder="Search products"></label> <button id="go">Search</button>
<textarea id="notes"></textarea><div contenteditable="true" id="editor"></div><select id="sort"><option>new</option></select>
<a href="/about" style="display:none">Hidden</a>
<script>
const report = (what) => fetch("/api/input", { method: "POST", body: what });
const field = document.getElementById("q");
const search = () => location.assign("/search?q=" + encodeURIComponent(field.value) + "&page=1");
field.addEventListener("keydown", (event) => {
  report("key:" + (event.isTrusted ? "trusted" : "untrusted"));
  if (event.isTrusted && event.key === "Enter") search();
});
document.getElementById("go").addEventListener("click", (event) => {
  report("click:" + (event.isTrusted ? "trusted" : "untrusted"));
  if (event.isTrusted) search();
});
</script></body></html>)";

std::string results_page(const Request& request) {
  const std::string query = request.query("q");
  const int page = parse_number<int>(request.query("page")).value_or(1);
  std::string items;
  for (int index = 0; index < 10; ++index) {
    const int number = (page - 1) * 10 + index + 1;
    items += fmt::format(
        R"(<li class="result"><a href="/item/{0}">Item {0} for {1}</a> <span>price {0}.00</span></li>)", number, query);
  }
  return fmt::format(R"(<!doctype html><html><head><meta charset="utf-8"><title>Results {1}</title></head><body>
<ul id="list">{0}</ul>
<p><a href="mailto:shop@shop.example">Mail us</a> <a href="https://user:secret@shop.example/account">Account</a>
<a href="http://10.0.0.5/admin">Admin</a> <a href="https://intranet.example/wiki">Wiki</a>
<a href="https://mixed.example/a">Mixed</a> <a href="/hidden" style="visibility:hidden">Ghost</a></p>
<a href="/search?q={1}&page={2}">Next page</a>
<button id="next" role="button">Next</button>
<div style="height:3000px"></div><ul id="more"></ul>
<script>
document.getElementById("next").addEventListener("click", (event) => {{
  fetch("/api/input", {{ method: "POST", body: "click:" + (event.isTrusted ? "trusted" : "untrusted") }});
  if (event.isTrusted) location.assign("/search?q={1}&page={2}");
}});
let more = 0;
addEventListener("scroll", () => {{
  if (more++ > 0) return;
  const list = document.getElementById("more");
  for (let index = 0; index < 5; index += 1) {{
    const item = document.createElement("li");
    item.className = "result";
    item.innerHTML = '<a href="/item/extra' + index + '">Extra item ' + index + "</a>";
    list.append(item);
  }}
}});
</script></body></html>)",
                     items, query, page + 1);
}

std::string arxiv_search() {
  std::string items;
  for (int index = 1; index <= 4; ++index) {
    items +=
        fmt::format(R"(<li class="arxiv-result"><p class="list-title"><a href="https://arxiv.org/abs/2501.0000{0}">)"
                    R"(arXiv:2501.0000{0}</a> <a href="https://arxiv.org/pdf/2501.0000{0}">pdf</a></p>)"
                    R"(<p class="title">Retrieval study {0}</p></li>)",
                    index);
  }
  return fmt::format(
      R"(<!doctype html><html><head><title>Search | arXiv</title></head><body><ol>{}</ol></body></html>)", items);
}

}  // namespace

PublicWeb::PublicWeb(TlsServer& server)
    : hosting_(server, {"shop.example", "www.shop.example", "arxiv.org", "intranet.example", "mixed.example"},
               std::bind_front(&PublicWeb::answer, this)) {}

std::vector<std::string> PublicWeb::input() const {
  const std::lock_guard lock(mutex_);
  return input_;
}

void PublicWeb::answer(const Request& request, Response& response) {
  if (request.path == "/favicon.ico") return response.send(404);
  if (request.host == "arxiv.org") {
    if (request.path.starts_with("/search")) return response.send_html(arxiv_search());
    if (const auto id = strip_prefix(request.path, "/abs/")) {
      return response.send_html(fmt::format(
          R"(<!doctype html><html><head><title>[{0}] Retrieval</title></head><body><h1>Retrieval study</h1>)"
          R"(<blockquote class="abstract">Abstract: we study retrieval {0}.</blockquote></body></html>)",
          *id));
    }
  }
  if (request.host == "intranet.example" || request.host == "mixed.example")
    return response.send_html("<!doctype html><title>Inside</title><p>SECRET TEXT</p>");
  if (request.path == "/api/input") {
    const std::lock_guard lock(mutex_);
    input_.push_back(request.body);
    return response.send(204);
  }
  if (request.path == "/away") return response.redirect("https://intranet.example/secret");
  if (request.path == "/search") return response.send_html(results_page(request));
  if (request.path.starts_with("/item/")) {
    return response.send_html(
        fmt::format("<!doctype html><title>{0}</title><h1>Détails {0}</h1><p>价格</p>", request.path.substr(6)));
  }
  response.send_html(HOME);
}

}  // namespace vemra::test
