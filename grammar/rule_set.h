// Rules parsed from grammar sources, the rule set that holds them, and the roots that build grammars.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "containers.h"
#include "fsg.h"

namespace grammar {

enum ItemKind : uint32_t { kRuleItem = 0, kWordItem = 1 };

// flags: bits 0-7 kind, bits 8-15 value mark, bits 16-23 repetition.
struct GrammarItem {
    OwnedText text;  // the word, or the rule name with its angle brackets
    OwnedText annotation;  // NULL when none
    uint32_t flags = 0;

    uint32_t kind() const { return flags & 0xFFu; }
    uint32_t mark() const { return (flags >> 8) & 0xFFu; }
    void setMark(uint32_t m) { flags = (flags & ~0xFF00u) | ((m & 0xFFu) << 8); }
    uint32_t repetition() const { return (flags >> 16) & 0xFFu; }
};

struct GrammarAlternative {
    GrowableArray<std::unique_ptr<GrammarItem>> items;
    int32_t usesDollar = 0;
    float weight = 1.0f;
    OwnedText translation;
    int32_t line = 0;
    int32_t column = 0;
    int32_t marksProcessed = 0;  // the marks and translation are settled once, however often the rule is built
};

struct RuleDefinition {
    ~RuleDefinition();
    void releaseCache(bool keptToo);

    GrowableArray<std::unique_ptr<GrammarAlternative>> alternatives;
    OwnedText name;
    SubFsg* withoutTranslations = nullptr;  // one reference held
    SubFsg* withTranslations = nullptr;  // one reference held
};

struct GrammarRule {
    OwnedText name;
    std::unique_ptr<RuleDefinition> definition;  // NULL for an extern
    int32_t used = 0;
    int32_t defined = 0;
};

class GrammarRuleSet : public FsgRefCounted {
public:
    explicit GrammarRuleSet(const char* name);

    void AddAlternative(const char* name, std::unique_ptr<GrammarAlternative> alternative);
    void AddExtern(const char* name);
    // Finds or adds the rule; returns its defined flag and its definition (NULL for an extern).
    int LookupRule(const char* name, RuleDefinition** definition, int markUsed);
    GrammarRule* findRule(const char* name);
    // Drops the cached rule grammars: those not kept as sub-grammars, or all of them.
    void releaseCachedGrammars(bool keptToo);

    OwnedText name;
    GrowableArray<std::unique_ptr<GrammarRule>> rules;

private:
    GrammarRule* rule(const char* name);
    NameIndex index_;
};

// A root rule and the grammar built for it.
class GrammarRoot {
public:
    GrammarRoot(GrammarRuleSet* ruleSet, const char* name, int32_t usesTranslations);
    virtual SubFsg* BuildRuleFsg(const char* name, int withTranslations, SubFsg* existing);
    virtual ~GrammarRoot();
    GrammarRoot(const GrammarRoot&) = delete;
    GrammarRoot& operator=(const GrammarRoot&) = delete;

    int32_t usesTranslations;
    int32_t translationMode = 0;
    GrammarRuleSet* ruleSet;
    RuleDefinition* definition;
    OwnedText name;
    Fsg* fsg = nullptr;
};

// Arcs a root's compile may make, the steps of every pass together: a bound on the time and memory of
// grammars whose passes grow much larger than the result (a long run of optional words in an engine
// grammar, whose null-arc removal is quadratic).
constexpr int64_t kMaxCompileArcs = 4000000;

// Builds the grammar of the root (the caller holds the returned reference); more than kMaxCompileArcs arcs
// made on the way is a fatal error.
Fsg* BuildRootFsg(GrammarRoot* root, int useNullArcs, int emitAnnotations, int isLastRoot, int translationMode,
                  int probabilityMode);
void BuildRuleGrammar(RuleDefinition* definition, GrammarRuleSet* ruleSet, int withTranslations, SubFsg* g);
void BuildAlternative(GrammarAlternative* alternative, GrammarRuleSet* ruleSet, int withTranslations, SubFsg* g,
                      double startProbability);
void ProcessMarks(GrammarAlternative* alternative);
// Renumbers the tags of a translation 1, 2, ... in ascending order; used[k] tells whether old tag k was used.
std::string RenumberTags(const char* translation, std::vector<bool>& used);

void BuildFsg(Fsg* g, GrammarRoot* root, int useNullArcs, int emitAnnotations);
// Rules refer to rules at most this deep (the root being depth 0); the walks below recurse once per level.
constexpr int kMaxRuleDepth = 1000;
// depth: how many rule references lead from the root to g. CheckRecursion refuses a rule that refers to
// itself other than through tail references; it returns the least depth of a grammar on the current path
// that the walk below g met again (INT_MAX when none).
int CheckRecursion(GrammarRoot* root, SubFsg* g, SubFsg* tailParent, int depth = 0);
void SubstituteRules(GrammarRoot* root, SubFsg* g, int level, int depth = 0);
void InlineSubGrammar(SubFsg* sub, SubFsg* target, FsgState* from, FsgState* to, const char* annotation, double p);
void ExpandOps(SubFsg* g);

}  // namespace grammar
