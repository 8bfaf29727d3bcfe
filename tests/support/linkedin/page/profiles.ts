// Profiles with their roles and details routes, companies with their people tab, and the people beside them.
import { api, type Data, element, escaped, media, personLink } from "./app";

const personCard = (person: Data): string =>
  `<li>${personLink(person, `<img src="${media(`profile-displayphoto-${person.id}`)}" alt="">`)}
    ${personLink(person)}<div>${escaped(person.headline)}</div><button>Connect</button></li>`;

const peopleSection = (heading: string, people: Data[]): string =>
  `<section><h2>${heading}</h2><ul>${people.map(personCard).join("")}</ul></section>`;

/** One employer with several roles is one item holding a list of them. */
function roleItem(role: Data): string {
  if (role.roles) {
    const nested = role.roles
      .map(
        (inner: Data) =>
          `<li class="artdeco-list__item"><div>${escaped(inner.title)}</div><div>${escaped(inner.dates)}</div><div>${escaped(inner.location)}</div></li>`,
      )
      .join("");
    return `<li class="artdeco-list__item"><a href="/company/${role.company_id}/">${escaped(role.organization)}</a><div>${escaped(role.span)}</div><ul>${nested}</ul></li>`;
  }
  return `<li class="artdeco-list__item"><div>${escaped(role.title)}</div><div>${escaped(role.organization)} · Full-time</div><div>${escaped(role.dates)}</div><div>${escaped(role.location)}</div><div>${escaped(role.description ?? "")}</div></li>`;
}

const educationItem = (school: Data): string =>
  `<li class="artdeco-list__item"><div>${escaped(school.institution)}</div><div>${escaped(school.degree)}</div><div>${escaped(school.dates)}</div></li>`;

export async function showProfile(main: HTMLElement, id: string): Promise<void> {
  const { person, roles, education, also_viewed } = await api("profile", { id });
  if (!person) return void main.append(element("<h1>This page doesn’t exist</h1>"));
  main.append(
    element(`<div><section class="top-card"><div class="pv-text-details__left-panel">
      <img src="${media(`profile-displayphoto-${person.id}`)}" alt="${escaped(person.name)}">
      <h1>${escaped(person.name)}</h1><span>2nd</span>
      <div class="text-body-medium break-words">${escaped(person.headline)}</div>
      <span class="text-body-small inline t-black--light break-words">${escaped(person.location)}</span>
      <div><a href="#contact">Contact info</a></div><div>312 connections</div><div>1,024 followers</div></div></section>
      <section><div id="about"></div><h2>About</h2><div>${escaped(person.about)}</div></section>
      <section><div id="experience"></div><h2>Experience</h2><ul>${roles.map(roleItem).join("")}</ul></section>
      <section><div id="education"></div><h2>Education</h2><ul>${education.map(educationItem).join("")}</ul></section>
      ${peopleSection("People also viewed", also_viewed)}</div>`),
  );
}

export async function showHistory(main: HTMLElement, id: string, section: string): Promise<void> {
  const { person, roles, education } = await api("profile", { id });
  if (!person) return;
  const testId = section === "education" ? "profile_EducationDetailsSection_1" : "profile_ExperienceDetailsSection_1";
  const items = section === "education" ? education.map(educationItem) : roles.map(roleItem);
  main.append(
    element(
      `<section data-testid="${testId}"><h2>${section === "education" ? "Education" : "Experience"}</h2><ul>${items.join("")}</ul></section>`,
    ),
  );
}

export async function showCompany(main: HTMLElement, id: string, peopleTab: boolean): Promise<void> {
  const { company, people } = await api("company", { id });
  if (!company) return void main.append(element("<h1>Page not found</h1>"));
  const header = `<div class="org-top-card"><img src="${media(`company-logo-${company.id}`)}" alt="${escaped(company.name)} logo">
    <h1>${escaped(company.name)}</h1><div>${escaped(company.industry)} · ${escaped(company.location)} · ${company.followers} followers · ${company.employees} employees</div></div>`;
  const body = peopleTab
    ? `<p>${company.associated} associated members</p>${peopleSection("People you may know", people)}`
    : `<section><h2>About</h2><p class="break-words">${escaped(company.about)}</p></section>${peopleSection("Pages people also viewed", [])}`;
  main.append(element(`<div>${header}${body}</div>`));
}
