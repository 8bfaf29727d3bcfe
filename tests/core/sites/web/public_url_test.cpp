/*
 * Drives web::is_blocked_ip and web::validate_public_url through tables of inputs and expected
 * outcomes. The first table works on raw address bytes and needs no name lookup. The second passes
 * whole URLs and meets the same ranges again, both as literal hosts and as names that resolve to
 * such addresses. Its .example names must resolve to set addresses, so name resolution has to be
 * arranged before these tests run.
 */
#include "sites/web/public_url.h"

#include <arpa/inet.h>

#include "support/expectations.h"

namespace vemra::test {
namespace {

std::vector<uint8_t> bytes_of(const std::string& address) {
  std::vector<uint8_t> bytes(16);
  if (inet_pton(AF_INET, address.c_str(), bytes.data()) == 1) return {bytes.begin(), bytes.begin() + 4};
  EXPECT_EQ(inet_pton(AF_INET6, address.c_str(), bytes.data()), 1) << address;
  return bytes;
}

TEST(PublicUrl, BlocksLocalAndPrivateRanges) {
  const struct {
    std::string address;
    bool blocked;
  } cases[] = {
      {"0.0.0.0", true},
      {"10.1.2.3", true},
      {"100.64.0.1", true},
      {"100.128.0.1", false},
      {"127.0.0.1", true},
      {"169.254.169.254", true},
      {"172.16.0.1", true},
      {"172.32.0.1", false},
      {"192.168.1.1", true},
      {"224.0.0.1", true},
      {"255.255.255.255", true},
      {"192.0.2.1", false},
      {"203.0.113.7", false},
      {"8.8.8.8", false},
      {"::", true},
      {"::1", true},
      {"fd00::1", true},
      {"fe80::1", true},
      {"ff02::1", true},
      {"::ffff:10.0.0.1", true},
      {"::ffff:8.8.8.8", false},
      {"::10.0.0.1", false},
      {"2001:db8::1", false},
      {"febf::1", true},
      {"fec0::1", true},
      {"feff::1", true},
      {"fe7f::1", false},
      {"64:ff9b::7f00:1", true},
      {"64:ff9b::a00:1", true},
      {"64:ff9b::808:808", false},
      {"64:ff9b:1::7f00:1", false},
      {"2002:7f00:1::", true},
      {"2002:a9fe:a9fe::1", true},
      {"2002:808:808::1", false},
      {"2003:7f00:1::", false},
  };
  for (const auto& [address, blocked] : cases) EXPECT_EQ(web::is_blocked_ip(bytes_of(address)), blocked) << address;
}

// An outcome is either the normalised URL or the error text, so accepted and refused URLs go
// through one check.
TEST(PublicUrl, AcceptsOnlyPublicWebAddresses) {
  const struct {
    std::string_view url;
    std::string_view outcome;
  } cases[] = {
      {"HTTPS://Shop.Example./a", "https://shop.example./a"},
      {"http://shop.example", "http://shop.example/"},
      {"https://@shop.example/", "https://shop.example/"},
      {"https://six.example/", "https://six.example/"},
      {"https://192.0.2.1/", "https://192.0.2.1/"},
      {"https://[2001:db8::1]/", "https://[2001:db8::1]/"},
      {"not a url", "invalid URL: "},
      {"ftp://shop.example/", "only public http and https URLs are supported"},
      {"file:///etc/passwd", "only public http and https URLs are supported"},
      {"data:text/plain,x", "only public http and https URLs are supported"},
      {"https://user@shop.example/", "URLs containing credentials are not supported"},
      {"https://user:pw@shop.example/", "URLs containing credentials are not supported"},
      {"http://localhost:8080/", "local and internal hosts are blocked"},
      {"http://LOCALHOST./", "local and internal hosts are blocked"},
      {"http://printer.local/", "local and internal hosts are blocked"},
      {"http://metadata.google.internal/", "local and internal hosts are blocked"},
      {"http://0x7f000001/", "private and local network addresses are blocked"},
      {"http://10.1.2.3/", "private and local network addresses are blocked"},
      {"http://169.254.169.254/latest", "private and local network addresses are blocked"},
      {"http://[::1]/", "private and local network addresses are blocked"},
      {"http://[::ffff:10.0.0.1]/", "private and local network addresses are blocked"},
      {"http://[64:ff9b::7f00:1]/", "private and local network addresses are blocked"},
      {"http://[2002:c0a8:101::]/", "private and local network addresses are blocked"},
      {"http://[fec0::1]/", "private and local network addresses are blocked"},
      {"https://[64:ff9b::808:808]/", "https://[64:ff9b::808:808]/"},
      {"https://intranet.example/", "URL host resolves to a private or local network address"},
      {"https://mixed.example/", "URL host resolves to a private or local network address"},
      {"https://mapped.example/", "URL host resolves to a private or local network address"},
      {"https://loop.example/", "URL host resolves to a private or local network address"},
      {"https://linklocal.example/", "URL host resolves to a private or local network address"},
      {"https://nat64.example/", "URL host resolves to a private or local network address"},
      {"https://mappedpublic.example/", "https://mappedpublic.example/"},
      {"https://nowhere.example/", "could not resolve URL host: "},
  };
  for (const auto& [url, outcome] : cases) {
    std::string result;
    try {
      result = web::validate_public_url(url).str();
    } catch (const std::exception& failure) {
      // The message lands in the same string as an accepted URL would, so a row that is accepted
      // by mistake fails by showing the URL it produced.
      result = failure.what();
    }
    EXPECT_THAT(result, StartsWith(outcome)) << url;
    // An outcome that ends in ": " is only the fixed start of a message with further detail behind
    // it. The other outcomes must match to the last character.
    if (!outcome.ends_with(": ")) {
      EXPECT_EQ(result, outcome) << url;
    }
  }
}

}  // namespace
}  // namespace vemra::test
