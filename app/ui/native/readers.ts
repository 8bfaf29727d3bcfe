// Reads JSON that came from the outside world. A value of the wrong type counts as missing.

export type Reader<Value> = (value: unknown) => Value | undefined;
export type ReadBy<Read extends Reader<unknown>> = NonNullable<ReturnType<Read>>;

export const text: Reader<string> = (value) => (typeof value === "string" ? value : undefined);
export const number: Reader<number> = (value) => (Number.isFinite(value) ? (value as number) : undefined);
export const flag: Reader<boolean> = (value) => (typeof value === "boolean" ? value : undefined);
export const textOrNumber: Reader<string | number> = (value) => text(value) ?? number(value);
export const anything: Reader<unknown> = (value) => value ?? undefined;

export const object: Reader<Record<string, unknown>> = (value) =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : undefined;

export function isWebUrl(url: string): boolean {
  return /^https?:\/\//i.test(url);
}

export const webUrl: Reader<string> = (value) => (typeof value === "string" && isWebUrl(value) ? value : undefined);

/** Leaves out the items that cannot be read. */
export function listOf<Item>(read: Reader<Item>): Reader<Item[]> {
  return (value) => (Array.isArray(value) ? value.map(read).filter((item) => item !== undefined) : undefined);
}

/** Missing fields are left out rather than set to `undefined`, so that spreading a record keeps what it lacks. */
export function recordOf<Fields extends Record<string, Reader<unknown>>>(
  fields: Fields,
): Reader<{ [Name in keyof Fields]?: ReadBy<Fields[Name]> }> {
  const readers = Object.entries(fields);
  return (value) => {
    const source = object(value);
    if (!source) return undefined;
    const record: Record<string, unknown> = {};
    for (const [name, read] of readers) {
      const field = read(source[name]);
      if (field !== undefined) record[name] = field;
    }
    return record as { [Name in keyof Fields]?: ReadBy<Fields[Name]> };
  };
}

export function parseJson(json: string): unknown {
  try {
    return JSON.parse(json);
  } catch {
    return undefined;
  }
}

export function parseUrl(url: string | undefined): URL | undefined {
  try {
    return url ? new URL(url) : undefined;
  } catch {
    return undefined;
  }
}

export function isWithinDomain(host: string, domain: string): boolean {
  return host === domain || host.endsWith(`.${domain}`);
}
