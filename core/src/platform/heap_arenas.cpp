/*
 * Caps the number of malloc arenas for the process through mallopt.
 */
#include "platform/heap_arenas.h"

#include <malloc.h>

namespace vemra {
namespace {

constexpr int HEAP_ARENAS = 2;

}  // namespace

void use_few_heap_arenas() {
  ::mallopt(M_ARENA_MAX, HEAP_ARENAS);
}

}  // namespace vemra
