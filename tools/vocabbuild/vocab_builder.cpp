// The vocabulary builder: grammar networks to compiled vocabulary records, through the model's trees.
#include "vocab_builder.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "ce/byte_order.h"
#include "ce/text_input.h"
#include "engine/model_description.h"
#include "recognizer/edu.h"

#include <unistd.h>

namespace vocabbuild {

namespace {

constexpr uint32_t kModelBlock = 1009;  // "RESTR_" among the eleven init-data blocks from 1000
constexpr uint32_t kModelItemId = 11;
constexpr int32_t kStatesPerPhone = 3;
constexpr int32_t kMaxIndex = 32767;  // node, state and slot numbers travel in signed 16-bit fields
// The model's costs are -500 ln P; a grammar stores ln P times 256 / ln 10.
constexpr double kCostPerLogProb = 500.0 / (256.0 / 2.302585092994046);

// The cost of a grammar arc: its probability on the model's cost scale (never negative).
int32_t arcCost(int32_t logProb)
{
    return logProb >= 0 ? 0 : static_cast<int32_t>(std::lround(-logProb * kCostPerLogProb));
}

void put32(Bytes& out, int64_t v) { ce::appendLe32(out, static_cast<uint32_t>(static_cast<int32_t>(v))); }
void pad4(Bytes& out)
{
    while (out.size() % 4 != 0) out.push_back(0);
}

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool describe(const Model& model, EseModelDescription* d)
{
    return eseReadModelDescription(model.item.data(), static_cast<uint32_t>(model.item.size()), d) == 0;
}

struct Node {
    int32_t first, tail, end;
};
struct State {
    int32_t label, self, forward;
};
struct Arc {
    int32_t target, offset, cost;
};

// A word node: one word arc of the grammar in one of its pronunciations.
struct WordNode {
    int32_t from = 0;  // the grammar state the arc leaves
    int32_t next = -1;  // the state it leads to, -1 the end
    int32_t word = 0;  // index into the network's words
    int32_t cost = 0;  // the arc's cost from its probability
    // A word of one phone after an external list is also built as a node the list's exit enters: the exit
    // stands for the word's entry states and goes on at the node's tail, which a word of one phone lacks,
    // so this node repeats the phone's last state as its tail. Only the exit leads into it.
    bool listExit = false;
    std::vector<uint16_t> phones;
    int32_t node = 0;
    std::map<uint16_t, int32_t> entries;  // left-context phone -> state offset of its triple
};

// A text of the set in its form, terminator included; false when a Big5 word does not convert.
bool setText(const std::string& text, SetTexts form, std::string* out)
{
    if (form == SetTexts::SingleByte) {
        *out = text + '\0';
        return true;
    }
    iconv_t cd = iconv_open("UTF-16LE", "BIG5");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = text;
    out->assign(in.size() * 2 + 2, '\0');
    char* from = in.data();
    size_t fromLeft = in.size();
    char* to = out->data();
    size_t toLeft = out->size() - 2;
    const bool good = iconv(cd, &from, &fromLeft, &to, &toLeft) != static_cast<size_t>(-1) && fromLeft == 0;
    iconv_close(cd);
    out->resize(out->size() - toLeft);  // the two terminator bytes stay
    return good;
}

// Builds one vocabulary record and its word table.
class RecordBuilder {
public:
    RecordBuilder(const Model& model, const EseModelDescription& d, SetTexts texts)
        : model_(model), d_(d), texts_(texts)
    {}

    bool Build(const VocabularySource& v, Lexicon& lexicon, const std::map<std::string, int32_t>& lists,
               VocabularyReport* report, std::string* error);
    Bytes Record() const;
    Bytes WordTable() const;

private:
    bool Convert(const std::vector<uint16_t>& left, const std::vector<uint16_t>& phones, std::vector<int32_t>* models,
                 std::string* error) const;
    bool AddStates(const std::vector<int32_t>& models, std::string* error);
    // Closure over null arcs: the states reached from `state` (itself included) with the cost of the
    // cheapest way there, and the cost of reaching the end (-1 when it cannot be).
    void Closure(int32_t state, std::map<int32_t, int32_t>* states, int32_t* end) const;

    const Model& model_;
    const EseModelDescription& d_;
    const FsgNetwork* net_ = nullptr;
    std::vector<Node> nodes_;
    std::vector<State> states_;
    std::vector<std::vector<Arc>> arcs_;  // per node
    std::vector<int32_t> annotations_;
    std::vector<uint8_t> nodeBytes_;
    std::vector<int32_t> textOffsets_;  // per node, -1 without text
    std::string text_;
    SetTexts texts_ = SetTexts::SingleByte;
    std::vector<std::vector<uint16_t>> baseforms_;  // per node, empty without
    // Homonym groups: the word nodes of one word and pronunciation at different places of the grammar.
    std::vector<std::vector<int32_t>> groups_;
    // External list: slots of four words and items of four bytes (entry slots first).
    std::vector<std::array<int32_t, 4>> slots_;
    std::vector<std::array<uint8_t, 4>> items_;
};

bool RecordBuilder::Convert(const std::vector<uint16_t>& left, const std::vector<uint16_t>& phones,
                            std::vector<int32_t>* models, std::string* error) const
{
    const int32_t rc = eseConvertPhones(d_, left.data(), static_cast<int32_t>(left.size()), phones.data(),
                                        static_cast<int32_t>(phones.size()), models);
    if (rc != 0) {
        *error = "the model cannot convert a pronunciation (" + std::to_string(rc) + ")";
        return false;
    }
    return true;
}

bool RecordBuilder::AddStates(const std::vector<int32_t>& models, std::string* error)
{
    for (int32_t m : models) {
        State s{m, 0, 0};
        if (!eseModelValues(d_, m, &s.self, &s.forward)) {
            *error = "model " + std::to_string(m) + " lies outside the model's tables";
            return false;
        }
        states_.push_back(s);
    }
    return true;
}

void RecordBuilder::Closure(int32_t state, std::map<int32_t, int32_t>* states, int32_t* end) const
{
    states->clear();
    *end = state < 0 ? 0 : -1;
    if (state < 0) return;
    // Cheapest first over the null arcs (their costs are never negative).
    std::set<std::pair<int32_t, int32_t>> todo = {{0, state}};
    while (!todo.empty()) {
        const auto [cost, s] = *todo.begin();
        todo.erase(todo.begin());
        if (!states->insert({s, cost}).second) continue;
        for (const FsgArc& a : net_->states[static_cast<size_t>(s)]) {
            if (a.kind != FsgArc::kNull) continue;
            const int32_t c = cost + arcCost(a.logProb);
            if (a.next < 0) {
                if (*end < 0 || c < *end) *end = c;
            } else if (states->count(a.next) == 0) {
                todo.insert({c, a.next});
            }
        }
    }
}

bool RecordBuilder::Build(const VocabularySource& v, Lexicon& lexicon, const std::map<std::string, int32_t>& lists,
                          VocabularyReport* report, std::string* error)
{
    net_ = &v.network;
    const FsgNetwork& net = v.network;
    report->id = v.id;
    const uint16_t boundary = d_.boundaryPhone;
    const int32_t stateCount = static_cast<int32_t>(net.states.size());

    // Pronunciations of the words used, as phone indexes.
    std::vector<std::vector<std::vector<uint16_t>>> prons(net.words.size());
    std::vector<bool> used(net.words.size(), false);
    int32_t listId = -1;
    for (const auto& arcs : net.states) {
        for (const FsgArc& a : arcs) {
            if (a.kind == FsgArc::kWord) used[static_cast<size_t>(a.symbol)] = true;
            if (a.kind != FsgArc::kExtern) continue;
            const std::string& name = net.externs[static_cast<size_t>(a.symbol)];
            const auto id = lists.find(name);
            if (id == lists.end()) {
                *error = v.name + ": no list id for the extern <" + name + ">";
                return false;
            }
            if (listId >= 0 && listId != id->second) {
                *error = v.name + ": a vocabulary runs through one external list only";
                return false;
            }
            listId = id->second;
        }
    }
    report->list = listId;
    for (size_t w = 0; w < net.words.size(); ++w) {
        if (!used[w]) continue;
        bool ruled = false;
        const std::vector<Phones> variants = lexicon.pronounce(net.words[w], &ruled);
        if (variants.empty()) {
            *error = v.name + ": no pronunciation for \"" + net.words[w] + "\"";
            return false;
        }
        if (ruled) report->ruled.push_back(net.words[w]);
        for (size_t k = 0; k < variants.size() && k < Lexicon::kMaxPronunciations; ++k) {
            std::vector<uint16_t> indexes;
            std::string missing;
            if (!modelPhoneIndexes(model_, variants[k], &indexes, &missing)) {
                *error = v.name + ": the model has no phone " + missing + " (in \"" + net.words[w] + "\")";
                return false;
            }
            if (!indexes.empty() && std::find(prons[w].begin(), prons[w].end(), indexes) == prons[w].end()) {
                prons[w].push_back(indexes);
            }
        }
        if (prons[w].empty()) {
            *error = v.name + ": \"" + net.words[w] + "\" has an empty pronunciation";
            return false;
        }
    }

    // Closures of every state and of the end.
    std::vector<std::map<int32_t, int32_t>> closure(static_cast<size_t>(stateCount) + 1);
    std::vector<int32_t> endCost(static_cast<size_t>(stateCount) + 1);
    std::vector<bool> endAfter(static_cast<size_t>(stateCount) + 1);
    const auto at = [&](int32_t s) { return static_cast<size_t>(s < 0 ? stateCount : s); };
    for (int32_t s = -1; s < stateCount; ++s) {
        int32_t end = -1;
        Closure(s, &closure[at(s)], &end);
        endCost[at(s)] = end;
        endAfter[at(s)] = end >= 0;
    }

    // Word nodes, and the junctions (state reached, last phone) their words lead to.
    std::vector<WordNode> words;
    for (int32_t s = 0; s < stateCount; ++s) {
        for (const FsgArc& a : net.states[static_cast<size_t>(s)]) {
            if (a.kind != FsgArc::kWord) continue;
            for (const auto& p : prons[static_cast<size_t>(a.symbol)]) {
                WordNode w;
                w.from = s;
                w.next = a.next;
                w.word = a.symbol;
                w.cost = arcCost(a.logProb);
                w.phones = p;
                words.push_back(w);
            }
        }
    }
    // One-phone words after an extern: their nodes for the list's exit.
    const auto afterList = [&](const WordNode& w) {
        for (int32_t s = 0; s < stateCount; ++s) {
            for (const FsgArc& a : net.states[static_cast<size_t>(s)]) {
                if (a.kind == FsgArc::kExtern && closure[at(a.next)].count(w.from) != 0) return true;
            }
        }
        return false;
    };
    for (size_t i = 0, n = words.size(); i < n; ++i) {
        if (words[i].phones.size() != 1 || !afterList(words[i])) continue;
        WordNode exit = words[i];
        exit.listExit = true;
        words.push_back(exit);
    }
    std::set<std::pair<int32_t, uint16_t>> junctionSet;
    for (const WordNode& w : words) junctionSet.insert({w.next, w.phones.back()});
    const std::vector<std::pair<int32_t, uint16_t>> junctions(junctionSet.begin(), junctionSet.end());

    // The extern arcs that leave a closure, by the state they leave, with the cost of taking them.
    const auto externsFrom = [&](int32_t s) {
        std::vector<std::pair<const FsgArc*, int32_t>> out;
        for (const auto& [u, cost] : closure[at(s)]) {
            for (const FsgArc& a : net.states[static_cast<size_t>(u)]) {
                if (a.kind == FsgArc::kExtern) out.push_back({&a, cost + arcCost(a.logProb)});
            }
        }
        return out;
    };
    // Entry slots: one per context phone that leads into the list.
    std::vector<uint16_t> entryContexts;
    const auto entrySlot = [&](uint16_t context) {
        auto found = std::find(entryContexts.begin(), entryContexts.end(), context);
        if (found == entryContexts.end()) {
            entryContexts.push_back(context);
            found = entryContexts.end() - 1;
        }
        return static_cast<int32_t>(found - entryContexts.begin());
    };

    // Left contexts of each word node: the boundary phone after the start, the last phone of each junction
    // whose closure holds the arc's state.
    std::vector<std::set<uint16_t>> contexts(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].listExit) continue;
        if (closure[at(0)].count(words[i].from) != 0) contexts[i].insert(boundary);
        for (const auto& [state, phone] : junctions) {
            if (closure[at(state)].count(words[i].from) != 0) contexts[i].insert(phone);
        }
    }
    // A word of one phone that only a list leads to keeps only its node for the list's exit.
    for (size_t i = words.size(); i-- > 0;) {
        if (words[i].listExit || words[i].phones.size() != 1 || !contexts[i].empty()) continue;
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
        contexts.erase(contexts.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Nodes 0 and 1: one state each of the boundary phone's middle model.
    std::vector<int32_t> silence;
    if (!Convert({boundary}, {boundary}, &silence, error)) return false;
    if (silence.size() != kStatesPerPhone) {
        *error = "the model's boundary phone does not have three states";
        return false;
    }
    for (int n = 0; n < 2; ++n) {
        nodes_.push_back({n, n, n + 1});
        if (!AddStates({silence[1]}, error)) return false;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        WordNode& w = words[i];
        w.node = static_cast<int32_t>(nodes_.size());
        std::vector<uint16_t> withBoundary = {boundary};
        withBoundary.insert(withBoundary.end(), w.phones.begin(), w.phones.end());
        std::vector<int32_t> models;
        if (!Convert({boundary}, withBoundary, &models, error)) return false;
        if (models.size() != kStatesPerPhone * withBoundary.size()) {
            *error = "a phone of \"" + net.words[static_cast<size_t>(w.word)] + "\" does not have three states";
            return false;
        }
        std::vector<int32_t> entry(models.begin(), models.begin() + 6);
        for (uint16_t c : contexts[i]) {
            std::vector<int32_t> own;
            if (!Convert({c}, w.phones, &own, error)) return false;
            const std::vector<int32_t> triple(own.begin(), own.begin() + kStatesPerPhone);
            size_t t = 6;
            while (t < entry.size() && !std::equal(triple.begin(), triple.end(), entry.begin() + t)) t += 3;
            if (t == entry.size()) entry.insert(entry.end(), triple.begin(), triple.end());
            w.entries[c] = static_cast<int32_t>(t);
        }
        const auto first = static_cast<int32_t>(states_.size());
        if (!AddStates(entry, error)) return false;
        const auto tail = static_cast<int32_t>(states_.size());
        if (!AddStates(std::vector<int32_t>(models.begin() + 6, models.end()), error)) return false;
        if (w.listExit && !AddStates({models[5]}, error)) return false;
        nodes_.push_back({first, tail, static_cast<int32_t>(states_.size())});
    }
    const auto trailing = static_cast<int32_t>(nodes_.size());
    const auto trailingFirst = static_cast<int32_t>(states_.size());
    if (!AddStates(silence, error)) return false;
    nodes_.push_back({trailingFirst, trailingFirst, trailingFirst + kStatesPerPhone});
    const auto firstJunction = static_cast<int32_t>(nodes_.size());
    for (size_t j = 0; j < junctions.size(); ++j) {
        const auto slot = static_cast<int32_t>(states_.size() + j);
        nodes_.push_back({slot, slot, slot});
    }
    if (nodes_.size() > kMaxIndex || states_.size() + junctions.size() > kMaxIndex) {
        *error = v.name + ": the grammar is too large for one vocabulary (" + std::to_string(nodes_.size()) + " nodes)";
        return false;
    }

    // Arcs. Into a word from a context: its pause (offset 0) and its triple of that context, both costing
    // what the grammar's probabilities give the way from the state to the word (its arc and null arcs).
    arcs_.assign(nodes_.size(), {});
    const auto enterWords = [&](int32_t state, uint16_t context, std::vector<Arc>* out) {
        const std::map<int32_t, int32_t>& reach = closure[at(state)];
        for (const WordNode& w : words) {
            const auto found = reach.find(w.from);
            if (found == reach.end() || w.listExit) continue;
            out->push_back({w.node, 0, found->second + w.cost});
            out->push_back({w.node, w.entries.at(context), found->second + w.cost});
        }
        const auto externs = externsFrom(state);
        if (!externs.empty()) {
            int32_t cost = externs.front().second;
            for (const auto& e : externs) cost = std::min(cost, e.second);
            out->push_back({-(2 + entrySlot(context)), 0, cost});
        }
    };
    enterWords(0, boundary, &arcs_[0]);
    for (const WordNode& w : words) {
        const auto j = std::find(junctions.begin(), junctions.end(), std::make_pair(w.next, w.phones.back()));
        arcs_[static_cast<size_t>(w.node)].push_back(
            {firstJunction + static_cast<int32_t>(j - junctions.begin()), 0, 0});
    }
    arcs_[static_cast<size_t>(trailing)].push_back({1, 0, 0});
    for (size_t j = 0; j < junctions.size(); ++j) {
        std::vector<Arc>& out = arcs_[static_cast<size_t>(firstJunction) + j];
        enterWords(junctions[j].first, junctions[j].second, &out);
        if (endAfter[at(junctions[j].first)]) {
            out.push_back({1, 0, endCost[at(junctions[j].first)]});
            out.push_back({trailing, 0, endCost[at(junctions[j].first)]});
        }
    }
    // One arc per target and offset, the cheapest.
    for (std::vector<Arc>& list : arcs_) {
        std::vector<Arc> kept;
        for (const Arc& a : list) {
            const auto seen = std::find_if(kept.begin(), kept.end(),
                                           [&](const Arc& k) { return k.target == a.target && k.offset == a.offset; });
            if (seen == kept.end()) {
                kept.push_back(a);
            } else {
                seen->cost = std::min(seen->cost, a.cost);
            }
        }
        list = kept;
    }

    // The external list's slots: the entry slots the arcs above use, then an exit slot per word that may
    // follow the list and one to the final node when the grammar may end after it.
    if (listId >= 0) {
        for (size_t k = 0; k < entryContexts.size(); ++k) {
            slots_.push_back({0, 0, listId, static_cast<int32_t>(k)});
            items_.push_back(
                {static_cast<uint8_t>(entryContexts[k]), static_cast<uint8_t>(d_.wordBoundaryPhone), 0, 0});
        }
        std::set<std::pair<int32_t, int32_t>> exits;  // (node, first phone)
        bool toEnd = false;
        for (int32_t s = 0; s < stateCount; ++s) {
            for (const FsgArc& a : net.states[static_cast<size_t>(s)]) {
                if (a.kind != FsgArc::kExtern) continue;
                if (!externsFrom(a.next).empty()) {
                    *error = v.name + ": an external list right after another is not supported";
                    return false;
                }
                if (endAfter[at(a.next)]) toEnd = true;
                for (const WordNode& w : words) {
                    if (w.phones.size() == 1 && !w.listExit) continue;  // left through its exit node
                    if (closure[at(a.next)].count(w.from) != 0) exits.insert({w.node, w.phones.front()});
                }
            }
        }
        int32_t j = 0;
        for (const auto& [node, phone] : exits) {
            slots_.push_back({listId, j++, listId, node});
            items_.push_back({static_cast<uint8_t>(phone), static_cast<uint8_t>(d_.wordBoundaryPhone), 0, 0});
        }
        if (toEnd) {
            slots_.push_back({listId, j, listId, 1});
            items_.push_back({static_cast<uint8_t>(boundary), static_cast<uint8_t>(d_.wordBoundaryPhone), 0, 0});
        }
    }

    // Texts, annotations (the grammar's word id), word ends and baseforms per node.
    annotations_.assign(nodes_.size(), -1);
    nodeBytes_.assign(nodes_.size(), 0);
    textOffsets_.assign(nodes_.size(), -1);
    baseforms_.assign(nodes_.size(), {});
    std::map<int32_t, int32_t> textOf;
    for (const WordNode& w : words) {
        const auto n = static_cast<size_t>(w.node);
        auto [found, added] = textOf.insert({w.word, static_cast<int32_t>(text_.size())});
        if (added) {
            std::string text;
            if (!setText(net.words[static_cast<size_t>(w.word)], texts_, &text)) {
                *error = v.name + ": the word \"" + net.words[static_cast<size_t>(w.word)] + "\" is not Big5 text";
                return false;
            }
            text_ += text;
        }
        textOffsets_[n] = found->second;
        annotations_[n] = w.word + 1;
        nodeBytes_[n] = 4;
        baseforms_[n] = w.phones;
    }
    // Nodes that share a pronunciation form a homonym group only when they also share their text: the
    // text of a recognised homonym is its group's first, so words of one sound and different texts ("for",
    // "four") stay apart, each on its own grammar path.
    std::map<std::pair<int32_t, std::vector<uint16_t>>, std::vector<int32_t>> same;
    for (const WordNode& w : words) same[{w.word, w.phones}].push_back(w.node);
    for (const auto& entry : same) {
        if (entry.second.size() > 1) groups_.push_back(entry.second);
    }
    report->words = textOf.size();
    report->nodes = nodes_.size();
    report->states = states_.size();
    for (const auto& list : arcs_) report->arcs += list.size();
    return true;
}

Bytes RecordBuilder::Record() const
{
    Bytes rest;
    put32(rest, static_cast<int64_t>(annotations_.size()));  // A
    for (int32_t a : annotations_) put32(rest, a);
    put32(rest, static_cast<int64_t>(nodes_.size()));  // B: nodes {first, tail, end, range}
    for (size_t n = 0; n < nodes_.size(); ++n) {
        for (int32_t v : {nodes_[n].first, nodes_[n].tail, nodes_[n].end, static_cast<int32_t>(n)}) put32(rest, v);
    }
    put32(rest, static_cast<int64_t>(states_.size()));  // C: states
    for (const State& s : states_) {
        for (int32_t v : {s.label, s.self, s.forward}) put32(rest, v);
    }
    put32(rest, static_cast<int64_t>(arcs_.size()));  // D: one range per node
    int64_t first = 0;
    for (const auto& list : arcs_) {
        put32(rest, static_cast<int64_t>(list.size()));
        put32(rest, first);
        first += static_cast<int64_t>(list.size());
    }
    put32(rest, first);  // E: arcs
    for (const auto& list : arcs_) {
        for (const Arc& a : list) {
            ce::appendLe16(rest, static_cast<uint16_t>(a.target));
            ce::appendLe16(rest, static_cast<uint16_t>(a.offset));
            put32(rest, a.cost);
        }
    }
    put32(rest, static_cast<int64_t>(nodeBytes_.size()));  // F: node bytes, 4 marking a word end
    rest.insert(rest.end(), nodeBytes_.begin(), nodeBytes_.end());
    pad4(rest);
    put32(rest, static_cast<int64_t>(baseforms_.size()));  // G: baseform offsets, then the strings
    Bytes strings;
    for (const auto& b : baseforms_) {
        if (b.empty()) {
            put32(rest, -1);
            continue;
        }
        put32(rest, static_cast<int64_t>(strings.size()));
        for (uint16_t p : b) ce::appendLe16(strings, p);
        ce::appendLe16(strings, 0xFFFF);
    }
    while (strings.size() % 4 != 0) ce::appendLe16(strings, 0xFFFF);
    put32(rest, static_cast<int64_t>(strings.size()));
    rest.insert(rest.end(), strings.begin(), strings.end());
    put32(rest, static_cast<int64_t>(groups_.size()));  // J: homonym groups of node indexes
    for (const auto& g : groups_) {
        put32(rest, static_cast<int64_t>(g.size()));
        for (int32_t n : g) put32(rest, n);
    }
    if (slots_.empty()) {
        put32(rest, 0);  // M: no external list
    } else {
        put32(rest, 1);
        put32(rest, static_cast<int64_t>(slots_.size()));
        for (const auto& s : slots_) {
            for (int32_t v : s) put32(rest, v);
        }
        put32(rest, static_cast<int64_t>(items_.size()));
        for (const auto& item : items_) rest.insert(rest.end(), item.begin(), item.end());
    }
    Bytes record;
    put32(record, static_cast<int64_t>(rest.size()));
    record.insert(record.end(), rest.begin(), rest.end());
    return record;
}

Bytes RecordBuilder::WordTable() const
{
    Bytes out;
    put32(out, static_cast<int64_t>(groups_.size()));  // the same homonym groups, by word index
    for (const auto& g : groups_) {
        put32(out, static_cast<int64_t>(g.size()));
        for (int32_t n : g) put32(out, n);
    }
    put32(out, static_cast<int64_t>(textOffsets_.size()));
    for (int32_t o : textOffsets_) put32(out, o);
    put32(out, static_cast<int64_t>(text_.size()));
    out.insert(out.end(), text_.begin(), text_.end());
    pad4(out);
    return out;
}

}  // namespace

bool modelRead(const Bytes& collection, Model* out, std::string* error)
{
    *out = Model();
    uint32_t size = 0;
    const void* block = nullptr;
    if (eduGetBlockByID(collection.data(), static_cast<uint32_t>(collection.size()), kModelBlock, &size, &block) !=
        EDU_RC_OK) {
        *error = "the engine data has no block " + std::to_string(kModelBlock) + " (the model)";
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(block);
    // The text header: its length, the tag, the model name, the version.
    const std::string header(reinterpret_cast<const char*>(bytes), std::min<uint32_t>(size, 100));
    std::istringstream tokens(header);
    std::string length, tag, name, version;
    tokens >> length >> tag >> name >> version;
    char* end = nullptr;
    const unsigned long skip = std::strtoul(length.c_str(), &end, 10);
    if (length.empty() || *end != '\0' || skip > 100 || tag.rfind("RESTR_", 0) != 0 || name.empty() ||
        version != "1.4" || skip + 12 > size) {
        *error = "the model block has no valid RESTR_ header";
        return false;
    }
    const uint8_t* item = bytes + skip;
    const uint32_t itemLength = ce::readLe32(item + 4);
    if (ce::readLe32(item) != kModelItemId || itemLength < 12 || itemLength > size - skip) {
        *error = "the model block holds no item 11";
        return false;
    }
    out->name = name;
    out->item.assign(item + 12, item + itemLength);
    EseModelDescription d;
    if (!describe(*out, &d)) {
        *error = "the model item cannot be read";
        return false;
    }
    if (d.phoneNames.empty() || d.trees == 0 || d.stateLists == 0) {
        *error = "the model has no phone names or no state trees (a model of labels only, such as the tone model)";
        return false;
    }
    out->phones = d.phoneNames;
    out->boundaryPhone = d.boundaryPhone;
    out->wordBoundaryPhone = d.wordBoundaryPhone;
    for (int32_t p = 0; p < d.phones; ++p) {
        const auto phone = static_cast<uint16_t>(p);
        std::vector<int32_t> models;
        if (eseConvertPhones(d, nullptr, 0, &phone, 1, &models) != 0 || models.size() != kStatesPerPhone) {
            *error = "phone " + out->phones[static_cast<size_t>(p)] + " of the model does not have three states";
            return false;
        }
    }
    return true;
}

bool modelLoad(const std::string& folder, Model* out, std::string* error)
{
    const std::string path = folder + "/engdata.bin";
    std::string text;
    const ce::ReadStatus status = ce::readFileAtMost(path, kMaxModelBytes, text);
    if (status == ce::ReadStatus::failed) {
        *error = "cannot read " + path;
        return false;
    }
    if (status == ce::ReadStatus::tooLong) {
        *error = path + " is larger than " + std::to_string(kMaxModelBytes >> 20) + " MiB";
        return false;
    }
    const Bytes data(text.begin(), text.end());
    if (!modelRead(data, out, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool modelPhoneIndexes(const Model& model, const Phones& phones, std::vector<uint16_t>* out, std::string* missing)
{
    out->clear();
    for (const std::string& phone : phones) {
        const std::string key = lower(phone);
        size_t i = 0;
        while (i < model.phones.size() && lower(model.phones[i]) != key) ++i;
        if (i == model.phones.size()) {
            *missing = phone;
            return false;
        }
        out->push_back(static_cast<uint16_t>(i));
    }
    return true;
}

Bytes baseformRecord(const Model& model, const std::vector<uint16_t>& phones)
{
    Bytes out;
    ce::appendLe16(out, 0x4642);  // "BF"
    out.push_back(
        static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(model.name.empty() ? 0 : model.name[0]))));
    out.push_back(0);  // form 0: phone indexes
    put32(out, 1);
    put32(out, 4 + 2 * (static_cast<int64_t>(phones.size()) + 1));
    put32(out, 0);  // the one baseform right after the offset table
    for (uint16_t p : phones) ce::appendLe16(out, p);
    ce::appendLe16(out, 0xFFFF);
    return out;
}

bool buildSetImage(const Model& model, Lexicon& lexicon, const std::vector<VocabularySource>& vocabularies,
                   const std::map<std::string, int32_t>& lists, Bytes* image, std::vector<VocabularyReport>* report,
                   std::string* error, SetTexts texts)
{
    EseModelDescription d;
    if (!describe(model, &d)) {
        *error = "the model item cannot be read";
        return false;
    }
    Bytes records, tables;
    report->clear();
    for (const VocabularySource& v : vocabularies) {
        RecordBuilder b(model, d, texts);
        VocabularyReport r;
        if (!b.Build(v, lexicon, lists, &r, error)) return false;
        const Bytes record = b.Record();
        records.insert(records.end(), record.begin(), record.end());
        const Bytes table = b.WordTable();
        tables.insert(tables.end(), table.begin(), table.end());
        report->push_back(r);
    }
    // The directory: the ids, the names, then the word tables.
    Bytes directory;
    put32(directory, static_cast<int64_t>(vocabularies.size()));
    for (const VocabularySource& v : vocabularies) put32(directory, v.id);
    std::string names;
    put32(directory, static_cast<int64_t>(vocabularies.size()));
    for (const VocabularySource& v : vocabularies) {
        put32(directory, static_cast<int64_t>(names.size()));
        std::string name;
        if (!setText(v.name, texts, &name)) {
            *error = "the vocabulary name " + v.name + " is not Big5 text";
            return false;
        }
        names += name;
    }
    put32(directory, static_cast<int64_t>(names.size()));
    directory.insert(directory.end(), names.begin(), names.end());
    pad4(directory);
    put32(directory, static_cast<int64_t>(vocabularies.size()));
    directory.insert(directory.end(), tables.begin(), tables.end());

    Bytes body;
    put32(body, 12 + static_cast<int64_t>(records.size()));
    put32(body, static_cast<int64_t>(vocabularies.size()));
    put32(body, 1);  // homonyms tracked: list words with one pronunciation are offered together
    body.insert(body.end(), records.begin(), records.end());
    body.insert(body.end(), directory.begin(), directory.end());

    // Text header: length, tag, model name, version, a kept token, the texts' form (S single-byte, U UTF-16).
    std::string header = "64 FSG " + model.name + " 1.4 x " + (texts == SetTexts::Utf16FromBig5 ? "U" : "S");
    if (header.size() > 64) {
        *error = "the model name is too long for an image header";
        return false;
    }
    header.resize(64, ' ');
    image->assign(header.begin(), header.end());
    image->insert(image->end(), body.begin(), body.end());
    return true;
}

Bytes collectionOf(uint32_t blockId, const Bytes& block)
{
    Bytes out = {'Z', 'Z', 1, 0};
    put32(out, 1);
    out.push_back(2);
    out.insert(out.end(), 7, 0);
    put32(out, static_cast<int64_t>(block.size()));
    put32(out, blockId);
    out.insert(out.end(), block.begin(), block.end());
    pad4(out);
    return out;
}

std::string defaultModelFolder(const std::string& sourceTree)
{
    if (access((sourceTree + "/engdata.bin").c_str(), R_OK) == 0) return sourceTree;
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return sourceTree;
    std::string bin(self, static_cast<size_t>(n));
    bin.resize(bin.find_last_of('/'));
    return bin + "/../share/quintara/models/en_us";
}

const std::map<std::string, int32_t>& defaultLists()
{
    static const std::map<std::string, int32_t> lists = {{"contactname", 1000}, {"programname", 1001}};
    return lists;
}

}  // namespace vocabbuild
