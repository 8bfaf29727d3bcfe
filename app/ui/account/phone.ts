// Mobile numbers of mainland China.

/** The three groups of a valid number's eleven digits. */
function groupsOf(typed: string): string[] | undefined {
  return /^(?:\+?86)?(1[3-9]\d)(\d{4})(\d{4})$/.exec(typed.replace(/[\s()-]/g, ""))?.slice(1);
}

export function isValidPhone(typed: string): boolean {
  return groupsOf(typed) !== undefined;
}

export function spacedPhone(typed: string): string {
  const groups = groupsOf(typed);
  return groups ? `+86 ${groups.join(" ")}` : typed;
}

export function maskedPhone(typed: string): string {
  const groups = groupsOf(typed);
  return groups ? `${groups[0]}****${groups[2]}` : typed;
}
