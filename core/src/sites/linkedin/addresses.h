// The forms in which the tools take LinkedIn's people, companies, posts and searches, and the addresses they open.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace vemra::linkedin {

inline constexpr std::string_view SITE_ID = "linkedin";

// `path` on the site's web origin, which begins with "/".
std::string linkedin_url(std::string_view path);
std::string linkedin_home_url();

// The normalised form of an https address on the site, without user or password; else empty.
std::optional<std::string> linkedin_https_url(std::string_view text);
// A profile's or company's id, with white space and slashes around it dropped: letters, digits, "%", "-" and "_".
std::string linkedin_slug(std::string_view text);

std::string linkedin_profile_url(std::string_view profile);
// "experience" or "education", from those words or "work".
std::string linkedin_history_section(const Json& input);
std::string linkedin_history_url(std::string_view profile, std::string_view section);
// With `people`, the company's people tab.
std::string linkedin_company_url(std::string_view company, bool people);
// A /posts/ or /feed/update/ address on the site.
std::string linkedin_post_url(std::string_view post);
// The digits of the post's first activity, ugcPost or share marker.
std::optional<std::string> linkedin_post_id_from_url(std::string_view url);
std::string linkedin_activity_url(std::string_view activity_id);

// "people", "content", "companies" or "all", from those words or "company"; "people" when absent.
std::string linkedin_search_type(const Json& input);
std::string linkedin_search_url(std::string_view type, std::string_view query);

}  // namespace vemra::linkedin
