#include "support/web/resolver_hosts.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vemra::test {

void use_public_web_hosts() {
  if (std::getenv("NSS_WRAPPER_HOSTS")) return;
  std::ifstream command_line("/proc/self/cmdline", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(command_line)), std::istreambuf_iterator<char>());
  std::vector<std::string> words;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\0', start);
    words.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  setenv("NSS_WRAPPER_HOSTS", WEB_HOSTS_FILE, 1);
  setenv("LD_PRELOAD", "libnss_wrapper.so", 1);
  // The thread sanitizer cannot run a library that the wrapper would load with its own copy of the C library's names.
  setenv("NSS_WRAPPER_DISABLE_DEEPBIND", "1", 1);
  // The address sanitizer's runtime then loads after the wrapper, which it would otherwise refuse.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS", (std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0").c_str(), 1);
  execv("/proc/self/exe", arguments.data());
  std::abort();
}

}  // namespace vemra::test
