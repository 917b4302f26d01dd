// Vocabulary manager singleton life cycle.
#include "engine/vocab_manager.h"

#include <new>

namespace {
CEseVocabManager* g_vocabManager = nullptr;
}

CEseVocabManager* CEseVocabManager::Get() {
  if (g_vocabManager == nullptr) g_vocabManager = new (std::nothrow) CEseVocabManager();
  return g_vocabManager;
}

CEseVocabManager* CEseVocabManager::Existing() { return g_vocabManager; }

void CEseVocabManager::Destroy() {
  delete g_vocabManager;
  g_vocabManager = nullptr;
}
