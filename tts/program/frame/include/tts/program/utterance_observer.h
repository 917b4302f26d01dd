// Observation points of the per-utterance main procedure, for tools that print the streams between its
// phases. The observer is per thread: the procedure calls it only on the thread that set it.
#pragma once

struct RuleState;

namespace tts::program {

enum UtterancePoint : int {
    // After the text analysis of a round (the word loop with the word classes runs inside it).
    kAfterAnalysis = 1,
    // After the word loop of pronunciation and timing, before the phoneme output and the utterance reset.
    kAfterWords = 2,
};

using UtteranceObserver = void (*)(void* data, RuleState* state, int point);
void setUtteranceObserver(UtteranceObserver observer, void* data);

}  // namespace tts::program
