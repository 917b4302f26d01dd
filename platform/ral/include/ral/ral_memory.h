// Tracked memory of the layer: blocks kept in a process-wide list from allocation to release.
#pragma once

#include "ral/ral_parm.h"

// p1 size in bytes. Returns the new block, or null; osResult holds the returned address. rc 0; 10021 for a
// size of 0 or of 2147483648 and more (osCall 1, nothing allocated); 10017 when the block or its tracking
// record could not be allocated (osCall 4).
void* ralMemoryAllocate(RalParmBlock* pb);
// p1 block address. Drops the block's record and releases the block; rc 0, or 10019 when the block was not
// handed out by ralMemoryAllocate (it is left alone). osResult 0, osCall 3.
void ralMemoryFree(RalParmBlock* pb);
// p1 block address, p2 fill value (its low byte), p3 byte count. Fills and returns the block; a null address
// gives rc 10021, osCall 1 and a null result.
void* ralMemorySet(RalParmBlock* pb);
