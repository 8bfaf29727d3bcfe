interface Watch {
  v: number;
  installed: boolean;
}

/** Tells cheaply whether the page may have changed: `v` grows with every batch of mutations. */
export function probe() {
  const page = window as { __vemraDomWatch?: Watch };
  const watch = (page.__vemraDomWatch ??= { v: 1, installed: false });
  if (!watch.installed) {
    try {
      const everything = { subtree: true, childList: true, attributes: true, characterData: true };
      new MutationObserver(() => watch.v++).observe(document.documentElement || document, everything);
      watch.installed = true;
    } catch {
      // The next probe tries again.
    }
  }
  return { v: watch.v, url: location.href };
}

export function html(): string {
  return document.documentElement ? document.documentElement.outerHTML : "";
}
