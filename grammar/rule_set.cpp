// The rule set, grammar roots and the construction of rule grammars from alternatives.
#include "rule_set.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "code_page.h"
#include "error_trap.h"
#include "fsg_passes.h"
#include "tags.h"

namespace grammar {

// Collects the rules of a grammar source and builds a state graph for each rule on request.
// AddAlternative and AddExtern fill the rule set; BuildRootFsg then creates the grammar for one
// root and has BuildRuleFsg build the root rule straight into it. Each rule caches up to two
// graphs, with and without translations. BuildRuleGrammar settles an alternative's marks through
// ProcessMarks before BuildAlternative copies them to arcs.
RuleDefinition::~RuleDefinition() { releaseCache(true); }

// With keptToo zero, graphs flagged keepAsSubGrammar survive. Emptied slots are set to null, which
// makes BuildRuleFsg build the graph afresh.
void RuleDefinition::releaseCache(bool keptToo)
{
    for (SubFsg** slot : {&withoutTranslations, &withTranslations}) {
        if (*slot && (keptToo || !(*slot)->keepAsSubGrammar)) {
            (*slot)->release();
            *slot = nullptr;
        }
    }
}

GrammarRuleSet::GrammarRuleSet(const char* n) : name(copyText(n)) {}

GrammarRule* GrammarRuleSet::rule(const char* n)
{
    // A new name is registered at position rules.count(), so reaching that position means the rule
    // must be appended at once to keep index and array in step.
    int32_t position = index_.lookupOrAdd(n, rules.count());
    if (position < rules.count()) return rules[position].get();
    auto r = std::make_unique<GrammarRule>();
    r->name = copyText(n);
    // Taken before the move; the rule lives on the heap, so the pointer survives growth of the
    // array.
    GrammarRule* raw = r.get();
    rules.append(std::move(r));
    return raw;
}

// Unlike rule(), leaves the set unchanged when the name is unknown.
GrammarRule* GrammarRuleSet::findRule(const char* n)
{
    int32_t position = 0;
    if (!index_.find(n, &position)) return nullptr;
    return rules[position].get();
}

void GrammarRuleSet::AddAlternative(const char* n, std::unique_ptr<GrammarAlternative> alternative)
{
    GrammarRule* r = rule(n);
    r->defined = 1;
    if (!r->definition) {
        r->definition = std::make_unique<RuleDefinition>();
        r->definition->name = copyText(n);
    }
    r->definition->alternatives.append(std::move(alternative));
}

void GrammarRuleSet::AddExtern(const char* n)
{
    GrammarRule* r = rule(n);
    if (r->definition) CompilerFatalError("extern %s already defined", n);
    // Defined but without a definition is what marks an extern; BuildAlternative tells externs
    // from ordinary rules by this.
    r->defined = 1;
}

// Creates an entry for an unknown name. markUsed feeds the "defined but not used" warning in
// BuildRootFsg.
int GrammarRuleSet::LookupRule(const char* n, RuleDefinition** definition, int markUsed)
{
    GrammarRule* r = rule(n);
    if (markUsed) r->used = 1;
    if (definition) *definition = r->definition.get();
    return r->defined;
}

void GrammarRuleSet::releaseCachedGrammars(bool keptToo)
{
    for (auto& r : rules)
        if (r->definition) r->definition->releaseCache(keptToo);
}

GrammarRoot::GrammarRoot(GrammarRuleSet* rs, const char* n, int32_t uses)
    : usesTranslations(uses), ruleSet(rs), definition(nullptr), name(copyText(n))
{
    ruleSet->addRef();
    GrammarRule* r = ruleSet->findRule(n);
    if (!r || !r->defined || !r->definition) {
        // The destructor does not run when a constructor fails, so the reference taken above is
        // given back here.
        ruleSet->release();
        CompilerFatalError("no root");
    }
    definition = r->definition.get();
}

GrammarRoot::~GrammarRoot() { ruleSet->release(); }

// Returns a graph that the rule's cache holds a reference to, so the caller does not own it.
SubFsg* GrammarRoot::BuildRuleFsg(const char* n, int withTranslations, SubFsg* existing)
{
    RuleDefinition* def = nullptr;
    if (!ruleSet->LookupRule(n, &def, 1) || !def) CompilerFatalError("%s is undefined", n);
    SubFsg*& slot = withTranslations ? def->withTranslations : def->withoutTranslations;
    if (!slot) {
        // For the root rule this is the root's Fsg itself; the extra reference is the cache's,
        // given up in releaseCache.
        SubFsg* g = existing;
        if (g)
            g->addRef();
        else
            g = new SubFsg(n, fsg);
        slot = g;
        g->keepAsSubGrammar = translationMode;
        BuildRuleGrammar(def, ruleSet, withTranslations, g);
    } else {
        // A graph kept from an earlier root must point to the current one, whose symbol tables are
        // reached through owner.
        slot->owner = fsg;
    }
    return slot;
}

Fsg* BuildRootFsg(GrammarRoot* root, int useNullArcs, int emitAnnotations, int isLastRoot, int translationMode,
                  int probabilityMode)
{
    // Must precede BuildRuleFsg, which copies it into keepAsSubGrammar.
    root->translationMode = translationMode;
    Fsg* fsg = new Fsg(root->name.get(), probabilityMode);
    // Releases the unfinished grammar if a later step fails; clearing g at the end hands it to the
    // caller.
    struct Guard {
        Fsg* g;
        ~Guard()
        {
            if (g) g->release();
        }
    } guard{fsg};
    fsg->arcLimit = kMaxCompileArcs;
    root->fsg = fsg;
    root->BuildRuleFsg(root->name.get(), root->usesTranslations, fsg);
    BuildFsg(fsg, root, useNullArcs, emitAnnotations);
    // Waits for the last root, because a rule unused by one root may be used by another.
    if (isLastRoot) {
        for (const auto& r : root->ruleSet->rules)
            if (!r->used) CompilerWarning("%s defined but not used", r->name.get());
    }
    root->ruleSet->releaseCachedGrammars(false);
    guard.g = nullptr;
    return fsg;
}

void BuildRuleGrammar(RuleDefinition* def, GrammarRuleSet* ruleSet, int withTranslations, SubFsg* g)
{
    double total = 0;
    for (const auto& a : def->alternatives) total += a->weight;
    // Scales weights to a sum of 1: weights 1 and 3 become 0.25 and 0.75.
    double inverse = 1.0 / total;
    for (const auto& a : def->alternatives) {
        if (withTranslations) ProcessMarks(a.get());
        BuildAlternative(a.get(), ruleSet, withTranslations, g, a->weight * inverse);
    }
    g->dump(verbosityLevel() - 1, withTranslations ? "initial (with tr)" : "initial (without tr)");
}

// Adds one path from the start state with an arc per item. Three items need two new states, and
// the last arc has a null target, which ends the rule.
void BuildAlternative(GrammarAlternative* alt, GrammarRuleSet* ruleSet, int withTranslations, SubFsg* g,
                      double startProbability)
{
    int32_t n = alt->items.count();
    if (n == 0) {
        CompilerWarning("empty rule at line %d, col %d ignored; use \"\" for empty rule", alt->line, alt->column);
        return;
    }
    Fsg* main = g->owner;
    FsgState* from = g->start();
    for (int32_t i = 0; i < n; ++i) {
        GrammarItem* item = alt->items[i].get();
        FsgState* to = i == n - 1 ? nullptr : g->newState();
        // The first arc carries the whole probability of the alternative and the rest carry 1, so
        // the product along the path is right.
        double p = i == 0 ? startProbability : 1.0;
        GrammarSymbol* word;
        const char* annotation = item->annotation.get();
        if (item->kind() == kRuleItem) {
            RuleDefinition* def = nullptr;
            if (!ruleSet->LookupRule(item->text.get(), &def, 1))
                CompilerFatalError("%s is not defined", item->text.get());
            if (!def) {
                word = main->externs.findOrAdd(item->text.get());
                // A marked extern gets "{}" in place of its own annotation.
                if (withTranslations && item->mark()) annotation = "{}";
            } else {
                // The rule is referred to by name; its graph is not built here.
                word = main->loadedSubGrammars.findOrAdd(item->text.get());
            }
        } else {
            word = main->words.findOrAdd(item->text.get());
        }
        FsgArc* arc = g->addArc(from, to, word, main->annotations.findOrAdd(annotation), static_cast<float>(p),
                                item->repetition());
        if (withTranslations) {
            arc->setMark(item->mark());
            // Goes on the last arc, which is reached after all the items have matched.
            if (i == n - 1) AppendAnnotation(main, arc, alt->translation.get());
        }
        from = to;
    }
}

// Closes gaps in the tag numbers and reports in used which old numbers occurred. "{3} x {1}"
// becomes "{2} x {1}", with used[1] and used[3] set and used[2] clear.
std::string RenumberTags(const char* translation, std::vector<bool>& used)
{
    std::set<int32_t> numbers;
    for (const char* p = translation; *p;) {
        int32_t k = 0;
        if (ParseTag(p, k))
            numbers.insert(k);
        else
            p = NextChar(p);
    }
    used.assign(numbers.empty() ? 1 : static_cast<size_t>(*numbers.rbegin()) + 1, false);
    for (int32_t k : numbers) used[static_cast<size_t>(k)] = true;
    std::string out;
    for (const char* p = translation; *p;) {
        const char* q = p;
        int32_t k = 0;
        if (ParseTag(q, k)) {
            // The set is sorted, so a tag's new number is its rank among the numbers present.
            int32_t renumbered = static_cast<int32_t>(std::distance(numbers.begin(), numbers.find(k))) + 1;
            out += "{" + std::to_string(renumbered) + "}";
            p = q;
        } else {
            AppendChar(out, CharAt(p));
            p = NextChar(p);
        }
        if (out.size() >= kAnnotationWorkSize)
            CompilerFatalError("translation longer than %d bytes", static_cast<int>(kAnnotationWorkSize - 1));
    }
    return out;
}

void ProcessMarks(GrammarAlternative* alt)
{
    // A second pass would compare the already renumbered tags with the already reduced marks, so
    // each alternative is processed once.
    if (alt->marksProcessed) return;
    alt->marksProcessed = 1;
    int32_t n = alt->items.count();
    int32_t count = 0;
    for (const auto& item : alt->items)
        if (item->mark()) ++count;
    if (!alt->translation) {
        if (count == 0) {
            // Without translation or marks, every item is marked; three items give "{1} {2} {3}",
            // while a single one needs no translation.
            for (auto& item : alt->items) item->setMark(1);
            count = n;
        }
        if (count < 2) return;
        std::string t = "{1}";
        for (int32_t k = 2; k <= count; ++k) t += " {" + std::to_string(k) + "}";
        alt->translation = copyText(t.c_str());
        return;
    }
    int32_t k = MaxTagNumber(alt->translation.get());
    // Also keeps the index within the items when the first k are marked below.
    if (k > n) CompilerFatalError("too many args in rule at line %d, col %d", alt->line, alt->column);
    if (alt->usesDollar) {
        int32_t marked = 0;
        for (auto& item : alt->items) {
            if (item->kind() != kRuleItem) continue;
            // The first k rule items get the marks and further ones lose theirs; plain words are
            // passed over.
            if (marked < k) {
                item->setMark(1);
                ++marked;
            } else {
                item->setMark(0);
            }
        }
        count = marked;
    }
    if (k > 0 && count == 0) {
        // With tags but no marks, the first k items are taken in order, whatever their kind.
        for (int32_t i = 0; i < k; ++i) alt->items[i]->setMark(1);
        count = k;
    }
    if (count > k) CompilerFatalError("too many marks in rule at line %d, col %d", alt->line, alt->column);
    if (count < k) CompilerFatalError("too few marks in rule at line %d, col %d", alt->line, alt->column);
    std::vector<bool> used;
    alt->translation = copyText(RenumberTags(alt->translation.get(), used).c_str());
    size_t j = 0;
    for (auto& item : alt->items) {
        if (!item->mark()) continue;
        ++j;
        // Drops marks whose tag does not occur. With three marked items and "{3}{1}", the second
        // loses its mark, so the third becomes the second marked item and fits its new tag {2}.
        if (j >= used.size() || !used[j]) item->setMark(0);
    }
}

}  // namespace grammar
