// The writes that the sites have, each as a kind of killed write on its fixture site, which must outlive it.
#pragma once

#include "support/killed_write/killed_write.h"

namespace vemra::test {

class XSite;
class XhsSite;
class InstagramSite;
class LinkedInSite;

WriteKind x_post_kind(XSite& site);
// On the post's own page.
WriteKind x_reply_kind(XSite& site);
// Through the overlay of a post's reply icon in the home timeline.
WriteKind x_timeline_reply_kind(XSite& site);
WriteKind x_like_kind(XSite& site);
// From the card of a name in the home timeline.
WriteKind x_hover_follow_kind(XSite& site);
WriteKind xhs_comment_kind(XhsSite& site);
WriteKind instagram_comment_kind(InstagramSite& site);
WriteKind linkedin_comment_kind(LinkedInSite& site);

}  // namespace vemra::test
