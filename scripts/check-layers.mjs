// Checks that a source folder includes only the folders above it in cmake/layers.txt, that only the window sees GTK,
// and that a site's skill package and fixture use nothing of another site's.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { dirname, join, normalize } from "node:path";

const ROOTS = ["core/src", "app/src"];
const WINDOW = "app/src/window";
const LAYERS = readFileSync("cmake/layers.txt", "utf8").match(/^[a-z].*/gm);

function filesBelow(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    return entry.isDirectory() ? filesBelow(path) : [path];
  });
}

// The innermost listed folder that holds the file, and its place in the list.
function layerOf(file) {
  for (let folder = dirname(file); folder !== "."; folder = dirname(folder)) {
    const rank = [folder, `${dirname(folder)}/*`].map((name) => LAYERS.indexOf(name)).find((index) => index >= 0);
    if (rank !== undefined) return { folder, rank };
  }
  return undefined;
}

function faultsOf(file, sources) {
  const own = layerOf(file);
  if (!own) return ["its folder is not in cmake/layers.txt"];
  return [...readFileSync(file, "utf8").matchAll(/^#include ["<](.+)[">]/gm)].flatMap(([, header]) => {
    if (/^(gtk|gdk|webkit2|jsc)\//.test(header) && own.folder !== WINDOW) return [`only ${WINDOW} includes ${header}`];
    if (header.includes("../")) return [`${header} must be named from its source root`];
    const path = ROOTS.map((root) => join(root, header)).find((candidate) => sources.has(candidate));
    const used = path && layerOf(path);
    const allowed = !used || used.folder === own.folder || used.rank < own.rank;
    return allowed ? [] : [`${own.folder} must not include ${header}`];
  });
}

const sources = new Set(
  ROOTS.filter(existsSync)
    .flatMap(filesBelow)
    .filter((file) => /\.(h|cpp)$/.test(file)),
);
for (const file of sources) {
  for (const fault of faultsOf(file, sources)) {
    console.error(`${file}: ${fault}`);
    process.exitCode = 1;
  }
}

// The sites are the folders of core/src/sites but the two that they all share.
const SITES = readdirSync("core/src/sites", { withFileTypes: true })
  .filter((entry) => entry.isDirectory() && !["common", "browser_script"].includes(entry.name))
  .map((entry) => entry.name);
const SITE_ROOTS = ["core/site_skills", "tests/support"];

// The site whose package or fixture holds the file, if any.
function siteOf(file) {
  const root = SITE_ROOTS.find((folder) => file.startsWith(`${folder}/`));
  const site = root && file.slice(root.length + 1).split("/")[0];
  return SITES.includes(site) ? site : undefined;
}

function otherSitesUsedBy(file) {
  const own = siteOf(file);
  const text = readFileSync(file, "utf8");
  const used = /\.ts$/.test(file)
    ? [...text.matchAll(/from "(\.[^"]+)"/g)].map(([, path]) => normalize(join(dirname(file), path)))
    : [...text.matchAll(/^#include "support\/(.+)"/gm)].map(([, path]) => `tests/support/${path}`);
  return used.map(siteOf).filter((site) => site && site !== own);
}

for (const file of SITE_ROOTS.flatMap(filesBelow).filter((path) => siteOf(path) && /\.(ts|h|cpp)$/.test(path))) {
  for (const site of new Set(otherSitesUsedBy(file))) {
    console.error(`${file}: must not use ${site}'s folder, since no site uses another's`);
    process.exitCode = 1;
  }
}
