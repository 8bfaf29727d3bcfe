// Usage: node bundle.mjs ENTRY OUTPUT
//
// Bundles ENTRY into OUTPUT, and lists what it read in OUTPUT.d for the build system. The output's extension decides
// its form:
//   .js   one expression whose value is the entry's exports, so that it can be loaded as a script or called in a
//         page as `(BUNDLE).name(arguments)` without leaving a global behind. A site's page_scripts.ts also gives that
//         value the name that its manifest.json declares as the binding
//   .mjs  a module for Node
//   .css  a style sheet with its fonts and pictures inlined
import { readFileSync, writeFileSync } from "node:fs";
import { basename, dirname, extname, join, resolve } from "node:path";
import { build } from "esbuild";

const [entry, outfile] = process.argv.slice(2);
const manifest = basename(entry) === "page_scripts.ts" ? join(dirname(entry), "manifest.json") : undefined;
const binding = manifest && Object.values(JSON.parse(readFileSync(manifest, "utf8")).browserTools)[0].binding;

const FORMS = {
  ".js": {
    format: "iife",
    globalName: "bundle",
    banner: { js: binding ? `const ${binding} = (() => {` : "(() => {" },
    footer: { js: "return bundle;\n})()" },
    loader: { ".svg": "text" },
  },
  ".mjs": { format: "esm", platform: "node", loader: { ".svg": "text" } },
  ".css": { loader: { ".svg": "dataurl", ".woff2": "dataurl" } },
};

const { metafile } = await build({
  entryPoints: [entry],
  outfile,
  bundle: true,
  target: "es2022",
  charset: "utf8",
  metafile: true,
  logLevel: "warning",
  ...FORMS[extname(outfile)],
});

const escaped = (path) => resolve(path).replaceAll(" ", "\\ ");
const inputs = [...Object.keys(metafile.inputs), ...(manifest ? [manifest] : [])];
writeFileSync(`${outfile}.d`, `${escaped(outfile)}: ${inputs.map(escaped).join(" ")}\n`);
