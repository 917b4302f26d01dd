// The table of simplified characters when the build found no OpenCC data: no character has a traditional
// form, and every character outside code page 950 is skipped.
#include "simplified_table.h"

namespace tts::romanizer {

extern const SimplifiedPair kSimplifiedPairs[] = {{0, 0}};
extern const std::size_t kSimplifiedPairCount = 0;

}  // namespace tts::romanizer
