// The engine's vocabulary manager singleton: lives from the engine's first open to its last close.
#pragma once

// Created and destroyed with the engine's managers. Registered sets and their vocabulary entries are
// kept here; the registration and query operations come with the vocabulary-set support.
class CEseVocabManager {
 public:
  static CEseVocabManager* Get();
  static CEseVocabManager* Existing();
  static void Destroy();

 private:
  CEseVocabManager() = default;
};
