#pragma once

namespace vemra {

// Keeps the allocator to a few heaps for the whole process. By default each thread that allocates at a busy moment
// may open a heap of its own, up to eight for each processor; a task's thread then leaves its records scattered over
// heaps that stay large, and the process grows with every task. A few runs at a time contend little for fewer.
// Call it first, before any other thread starts.
void use_few_heap_arenas();

}  // namespace vemra
