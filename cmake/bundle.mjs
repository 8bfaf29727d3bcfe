// Usage: node bundle.mjs ENTRY OUTPUT
//
// Bundles ENTRY into OUTPUT, and lists what it read in OUTPUT.d for the build system. The output's extension decides
// its form:
//   .js   one expression whose value is the entry's exports, so that it can be loaded as a script or called in a
//         page as `(BUNDLE).name(arguments)` without leaving a global behind
//   .mjs  a module for Node
//   .css  a style sheet with its fonts and pictures inlined
import { writeFileSync } from "node:fs";
import { extname, resolve } from "node:path";
import { build } from "esbuild";

const FORMS = {
  ".js": {
    format: "iife",
    globalName: "bundle",
    banner: { js: "(() => {" },
    footer: { js: "return bundle;\n})()" },
    loader: { ".svg": "text" },
  },
  ".mjs": { format: "esm", platform: "node", loader: { ".svg": "text" } },
  ".css": { loader: { ".svg": "dataurl", ".woff2": "dataurl" } },
};

const [entry, outfile] = process.argv.slice(2);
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
writeFileSync(`${outfile}.d`, `${escaped(outfile)}: ${Object.keys(metafile.inputs).map(escaped).join(" ")}\n`);
