// Grammar objects: the main grammar with its shared symbol tables, sub-grammars, states and arcs.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "containers.h"
#include "symbol_table.h"

namespace grammar {

class Fsg;
class SubFsg;
struct FsgState;
class GrammarRoot;

// Base of the reference-counted grammar objects. Creation gives the creator one reference; releasing the last
// one destroys the object through its virtual destructor.
class FsgRefCounted {
public:
    virtual ~FsgRefCounted() = default;
    void addRef() { ++refCount_; }
    void release()
    {
        if (--refCount_ <= 0) delete this;
    }
    int32_t refCount() const { return refCount_; }

private:
    int32_t refCount_ = 1;
};

enum Repetition : uint32_t { kRepNone = 0, kRepOptional = 1, kRepPlus = 2, kRepStar = 3 };

// An arc. next NULL ends the grammar; word is word 0 for an arc without a word; annotation is annotation 0 for
// none. flags: bits 0-7 repetition, bits 8-15 value mark.
struct FsgArc {
    FsgState* next = nullptr;
    GrammarSymbol* word = nullptr;
    GrammarSymbol* annotation = nullptr;
    float probability = 1.0f;
    uint32_t flags = 0;

    uint32_t repetition() const { return flags & 0xFFu; }
    void setRepetition(uint32_t r) { flags = (flags & ~0xFFu) | (r & 0xFFu); }
    uint32_t mark() const { return (flags >> 8) & 0xFFu; }
    void setMark(uint32_t m) { flags = (flags & ~0xFF00u) | ((m & 0xFFu) << 8); }
    bool isNull() const { return word->kind == kWordSymbol && word->id == 0; }
    const char* annotationText() const { return annotation ? annotation->str() : nullptr; }
};

// A set of states (the end of the grammar as NULL) with weights, sorted by state number with the end last.
struct StateSet {
    GrowableArray<std::pair<FsgState*, float>> members;
    FsgState* state = nullptr;
};

struct FsgState {
    SubFsg* owner = nullptr;
    int32_t number = -1;
    GrowableArray<std::unique_ptr<FsgArc>> arcs;
    StateSet* set = nullptr;  // while EliminateDuplicateArcs runs
    int32_t inDegree = 0;  // from reachability
    FsgState* canonical = nullptr;  // while Optimize runs
    double sentenceCount = 0;  // while EqualizeSentenceProbabilities runs
    int32_t countState = 0;  // 0 not counted, 1 being counted, 2 counted
};

// Sort key of a state number: the end counts as 100000.
inline int32_t stateKey(const FsgState* s) { return s ? s->number : 100000; }

// Index from sets of states to the state that stands for each (while EliminateDuplicateArcs runs).
struct StateSetIndex {
    GrammarHashTable<StateSet> table;
    GrowableArray<std::unique_ptr<StateSet>> sets;
};

// One grammar: the main one or a sub-grammar. State 0 is the start state.
class SubFsg : public FsgRefCounted {
public:
    SubFsg(const char* name, Fsg* owner);
    ~SubFsg() override;

    virtual void dump(int level, const char* label);
    virtual void normalize();

    FsgState* newState();
    FsgState* start() const { return states[0].get(); }
    // Adds an arc from `from` (its flags carry repetition and mark as given) and clears the normalized flag of
    // the grammar that owns `to`. Counts the arc in the owner's arcsMade.
    FsgArc* addArc(FsgState* from, FsgState* to, GrammarSymbol* word, GrammarSymbol* annotation, float p,
                   uint32_t flags);
    int32_t stateCount() const { return states.count(); }

    int32_t keepAsSubGrammar = 0;
    OwnedText name;
    GrowableArray<std::unique_ptr<FsgState>> states;
    std::unique_ptr<StateSetIndex> stateSetIndex;
    Fsg* owner;
    int32_t normalized = 0;
    int32_t nextStateNumber = 0;
    int32_t recursionCheck = 0;  // while on the recursion check's path: its depth there + 1
    SubFsg* recursionParent = nullptr;
    int32_t recursionClean = 0;  // checked, and on no cycle of rule references
    int32_t substitutionLevel = 0;
    int32_t inProgress = 0;

protected:
    void dumpStates(int level, const char* label);
};

// Layout of the 64-byte file header.
struct FsgFileHeader {
    uint32_t lEngineData = 0;
    uint32_t lPrivateData = 0;
    char version[8] = {};
    uint32_t lHeader = 0;
    uint32_t nSections = 0;
    uint32_t lParameters = 0;
    uint32_t nParameters = 0;
    uint32_t lInterns = 0;
    uint32_t nInterns = 0;
    uint32_t lExterns = 0;
    uint32_t nExterns = 0;
    uint32_t lWords = 0;
    uint32_t nWords = 0;
    uint32_t lPools = 0;
    uint32_t nPools = 0;
};

struct FsgPrivateHeader {
    char tag[8] = {};
    uint32_t headerLength = 0;
    uint32_t annotationLength = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
};

// The main grammar: owns the symbol tables of itself and its sub-grammars.
class Fsg : public SubFsg {
public:
    Fsg(const char* name, int32_t probabilityMode);
    ~Fsg() override;

    void dump(int level, const char* label) override;
    void normalize() override;

    GrammarSymbol* nullWord() { return words.at(0); }
    // Symbol lookups that add a missing text.
    GrammarSymbol* wordSymbol(const char* text) { return words.findOrAdd(text); }
    GrammarSymbol* annotationSymbol(const char* text) { return annotations.findOrAdd(text); }

    uint32_t fsgFlags = 0;
    int32_t codePage = 0;
    int32_t noDuplicateWords = 0;
    int32_t probabilityMode = 0;
    float logScale;
    GrammarRoot* resolver = nullptr;
    GrammarSymbolTable words{0, kWordSymbol};
    GrammarSymbolTable externs{50000, kExternSymbol};
    GrammarSymbolTable annotations{0, kExternSymbol};
    GrammarSymbolTable loadedSubGrammars{40000, kGrammarSymbol};
    GrammarSymbolTable markedRules{20000, kGrammarSymbol};
    GrammarSymbolTable unmarkedRules{30000, kGrammarSymbol};
    GrowableArray<SubFsg*> subGrammars;  // one reference held on each
    // Arcs added to this grammar and its sub-grammars; past arcLimit (when not 0) addArc is a fatal error.
    int64_t arcsMade = 0;
    int64_t arcLimit = 0;
    FsgFileHeader header;
    FsgPrivateHeader privateHeader;
};

// 256 / ln 10 in single precision.
float defaultLogScale();
// truncate(ln(p) * scale), clamped to the 16-bit signed range (a zero probability gives -32768).
int32_t LogProbFromProb(double p, float scale);
double ProbFromLogProb(int32_t value, float scale);

// The code page a grammar's texts are stored in: its own, else the compiler's, else 1252.
int GrammarCodePage(Fsg* g);

}  // namespace grammar
