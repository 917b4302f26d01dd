// Compile driver: parameters into options, then source, grammars and one output file per root.
#include "compile_driver.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "bnf_reader.h"
#include "code_page.h"
#include "error_trap.h"
#include "fsg_file.h"
#include "rule_set.h"

namespace grammar {
namespace {

bool findParameter(int count, CompileParameter* parameters, const char* name, uintptr_t* value)
{
    bool found = false;
    for (int i = 0; i < count; ++i) {
        if (!parameters[i].name || std::strcmp(parameters[i].name, name) != 0) continue;
        if (found) CompilerFatalError("duplicate parameter %s", name);
        found = true;
        *value = parameters[i].value;
        parameters[i].name = nullptr;
    }
    return found;
}

uint32_t tickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The path with its extension (the last "." after the last "/") replaced by the given one.
std::string replaceExtension(const char* path, const char* extension)
{
    std::string p = path;
    size_t slash = p.find_last_of('/');
    size_t dot = p.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.resize(dot);
    if (extension[0] != '.') p += ".";
    return p + extension;
}

}  // namespace

bool AcceptsSomeSentence(const Fsg* g)
{
    // Grammars: the main one, then its sub-grammars; a sub-grammar arc names sub-grammar 65535 - id.
    std::vector<const SubFsg*> grammars{g};
    for (const SubFsg* s : g->subGrammars) grammars.push_back(s);
    const size_t n = grammars.size();
    std::vector<bool> accepts(n, false);
    auto passable = [&](const FsgArc* a) {
        if (a->word->kind != kGrammarSymbol) return true;
        const int32_t k = 65535 - a->word->id;
        if (k < 0 || static_cast<size_t>(k) + 1 >= n) return true;  // not a sub-grammar of this file
        return static_cast<bool>(accepts[static_cast<size_t>(k) + 1]);
    };
    // Whether the end is reached from the start over passable arcs.
    auto reachesEnd = [&](const SubFsg* sub) {
        std::vector<const FsgState*> stack{sub->start()};
        std::set<const FsgState*> seen{sub->start()};
        while (!stack.empty()) {
            const FsgState* s = stack.back();
            stack.pop_back();
            for (const auto& a : s->arcs) {
                if (!passable(a.get())) continue;
                if (!a->next) return true;
                if (a->next->owner == sub && seen.insert(a->next).second) stack.push_back(a->next);
            }
        }
        return false;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < n; ++i) {
            if (!accepts[i] && reachesEnd(grammars[i])) {
                accepts[i] = true;
                changed = true;
            }
        }
    }
    return accepts[0];
}

void InitCompileOptions(CompileOptions* o)
{
    *o = CompileOptions{};
    o->equalizeArcProbabilities = 1;
    o->fsgFlags = 0x410;
    o->emitAnnotations = 1;
    o->outputExtension = ".fsg";
}

bool FindStringParameter(int count, CompileParameter* parameters, const char* name, const char** value)
{
    uintptr_t v = 0;
    if (!findParameter(count, parameters, name, &v)) return false;
    *value = reinterpret_cast<const char*>(v);
    return true;
}

bool FindIntParameter(int count, CompileParameter* parameters, const char* name, int32_t* value)
{
    uintptr_t v = 0;
    if (!findParameter(count, parameters, name, &v)) return false;
    // A 32-bit value, unsigned or a negative one widened with its sign; wider ones would be cut silently.
    const uint64_t wide = v;
    const uint64_t high = wide >> 32;
    if (high != 0 && !(high == 0xFFFFFFFFu && (wide & 0x80000000u)))
        CompilerFatalError("parameter %s out of range: %llu", name, static_cast<unsigned long long>(wide));
    *value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

void ParseCompileParameters(int count, CompileParameter* parameters, CompileOptions* o)
{
    FindStringParameter(count, parameters, "bnfFile", &o->bnfFile);
    FindStringParameter(count, parameters, "fsgFile", &o->fsgFile);
    FindStringParameter(count, parameters, "fsgDirectory", &o->fsgDirectory);
    FindIntParameter(count, parameters, "equalizeArcProbabilities", &o->equalizeArcProbabilities);
    int32_t flags = 0;
    if (FindIntParameter(count, parameters, "fsgFlags", &flags)) o->fsgFlags = static_cast<uint32_t>(flags);
    if (!(o->fsgFlags & 0x700)) o->fsgFlags |= 0x400;
    if (!(o->fsgFlags & 0x70)) o->fsgFlags |= 0x10;
    int32_t v = 0;
    if (FindIntParameter(count, parameters, "enMode", &v) && v) o->emitAnnotations = 0;
    if (FindIntParameter(count, parameters, "trMode", &v) && v) {
        o->useNullArcs = 1;
        o->outputExtension = ".fst";
        o->translationMode = 1;
    }
    FindIntParameter(count, parameters, "useNullArcs", &o->useNullArcs);
    FindIntParameter(count, parameters, "emitAnnotations", &o->emitAnnotations);
    FindIntParameter(count, parameters, "dbglevel", &o->dbglevel);
    FindIntParameter(count, parameters, "equalizeSentenceProbabilities", &o->equalizeSentenceProbabilities);
    FindIntParameter(count, parameters, "time", &o->time);
    FindIntParameter(count, parameters, "codePage", &o->codePage);
    for (int i = 0; i < count; ++i)
        if (parameters[i].name) CompilerFatalError("unknown parameter %s", parameters[i].name);
}

std::string MakeOutputPath(const char* directory, const char* ruleName, const char* extension)
{
    std::string path = directory;
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += "/";
    for (const char* p = ruleName; *p; ++p) {
        if (*p == '<' || *p == '>') continue;
        path += (*p == '/' || *p == '\\') ? '_' : *p;
    }
    return path + extension;
}

void CompileGrammarFile(CompileOptions* o, int /*ownsObjects*/)
{
    setVerbosityLevel(o->dbglevel);
    setWarningsEnabled(o->warnings != 0);
    uint32_t start = o->time ? tickCount() : 0;
    if (o->codePage) SelectCodePage(o->codePage);
    int probabilityMode = o->equalizeArcProbabilities ? 1 : o->equalizeSentenceProbabilities ? 2 : 0;
    if (!o->bnfFile) CompilerFatalError("no .bnf file specified");
    if (o->fsgDirectory && !*o->fsgDirectory) CompilerFatalError("fsgDirectory is empty");
    if (o->fsgFile && !*o->fsgFile) CompilerFatalError("fsgFile is empty");

    GrowableArray<std::unique_ptr<GrammarRoot>> roots;
    {
        auto reader = std::make_unique<BnfReader>(o->bnfFile, nullptr);
        reader->emitAnnotations = o->emitAnnotations;
        reader->numericAnnotationsOnly = o->numericAnnotationsOnly;
        reader->ParseGrammar(roots);
        if (reader->usesTranslations && o->emitAnnotations && !o->useNullArcs)
            CompilerFatalError("please specify -tr for translation fsg or -en for engine fsg");
    }
    if (roots.count() > 1 && !o->fsgDirectory) CompilerFatalError("your grammar has multiple roots - please use -d");
    if (o->fsgFile && o->fsgDirectory) CompilerFatalError("please specify only one of -d and -o");

    struct Releaser {
        void operator()(Fsg* g) const
        {
            if (g) g->release();
        }
    };
    // Each root's grammar goes to a temporary file beside its output; only when every root has compiled do
    // they take their names, so a failed compile leaves neither partial output nor damaged earlier files.
    struct Outputs {
        std::vector<std::pair<std::string, std::string>> files;  // temporary, final
        bool done = false;
        ~Outputs()
        {
            if (!done)
                for (const auto& f : files) std::remove(f.first.c_str());
        }
    } outputs;
    for (int32_t i = 0; i < roots.count(); ++i) {
        GrammarRoot* root = roots[i].get();
        std::unique_ptr<Fsg, Releaser> g(BuildRootFsg(root, o->useNullArcs, o->emitAnnotations, i == roots.count() - 1,
                                                      o->translationMode, probabilityMode));
        g->fsgFlags = o->fsgFlags;
        g->normalize();
        g->dump(verbosityLevel(), "final");
        if (!AcceptsSomeSentence(g.get())) CompilerFatalError("%s matches no word sequence", root->name.get());
        std::string path;
        if (o->fsgDirectory)
            path = MakeOutputPath(o->fsgDirectory, root->name.get(), o->outputExtension);
        else if (o->fsgFile)
            path = o->fsgFile;
        else
            path = replaceExtension(o->bnfFile, o->outputExtension);
        std::string temporary = path + ".tmp." + std::to_string(::getpid());
        outputs.files.emplace_back(temporary, path);
        WriteFsgFile(g.get(), temporary.c_str());
        g.reset();
        // The next root builds its own rule grammars: the kept ones refer to this root's symbol tables.
        root->ruleSet->releaseCachedGrammars(true);
    }
    for (const auto& f : outputs.files) {
        if (std::rename(f.first.c_str(), f.second.c_str()) != 0)
            CompilerFatalError("can't write '%s' (%s)", f.second.c_str(), std::strerror(errno));
    }
    outputs.done = true;
    if (o->time) {
        std::printf("%.3f\n", (tickCount() - start + 1) / 1000.0);
        std::fflush(stdout);
    }
}

}  // namespace grammar
