// Allocation of the blocks a rule state owns, with a countdown that lets tests fail the Nth allocation.
#pragma once

#include <cstddef>

namespace tts::program {

// Zero-filled block of `bytes`, or none when memory runs out (or the test countdown reaches zero).
void* frameAlloc(std::size_t bytes);
void frameFree(void* block);

}  // namespace tts::program
