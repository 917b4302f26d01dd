// Recognition decoder: configuration, the vocabulary table, the frame search, word histories and results.
#include "decoder/decoder.h"

#include <algorithm>
#include <new>
#include <utility>

#include "decoder/decoder_pass.h"
#include "engine/ese_codes.h"
#include "engine/port.h"
#include "frontend/model_data.h"

namespace {

// Codes handed back to callers or broadcast. The service parameter setters further down return
// plain numbers of their own instead.
constexpr int32_t kErrNoVocabNodes = -105;
constexpr int32_t kErrNoEnabledNodes = -18;
constexpr int32_t kErrExternal = -20;
constexpr int32_t kErrNoResult = -51;
constexpr int32_t kErrSearching = -54;
constexpr int32_t kErrUnknownVocab = -68;
constexpr int32_t kErrInstalled = -36;
constexpr int32_t kErrNotInstalled = -37;
constexpr int32_t kErrCopy = -90;
constexpr int32_t kErrEmptyPartner = -91;
constexpr int32_t kErrEnabled = -41;
constexpr int32_t kErrNotEnabled = -42;
// SetRejection(0) stores this in reentry_ and FillerThreshold tests for exactly this value, so it
// acts as a switch as well as a cost. Changing it in one place would break the other.
constexpr uint32_t kReentryOff = 536870911;

// ComputeFlags fixes kFinal, kEmitting, kNoTail and kWordEnd at installation. kActive, kEntered
// and kPruned change from frame to frame, and StartUtterance clears just those three.
constexpr uint8_t kActive = 1, kEntered = 2, kPruned = 4, kFinal = 8, kEmitting = 32, kNoTail = 64, kWordEnd = 128;

// Costs add up without wrapping: anything at or beyond the unreachable cost stays unreachable.
uint32_t add(uint32_t a, uint32_t b)
{
    // The sum is formed in 64 bits: two large 32-bit costs could otherwise wrap to a small number
    // and make an unreachable path look like the best one.
    const uint64_t sum = uint64_t{a} + b;
    return sum >= CEseDecoder::kInf ? CEseDecoder::kInf : static_cast<uint32_t>(sum);
}
uint32_t add(uint32_t a, uint32_t b, uint32_t c) { return add(add(a, b), c); }
// A negative table value counts as 0, so a step along a path can never lower its score.
uint32_t cost(int32_t c) { return c < 0 ? 0u : static_cast<uint32_t>(c); }

}  // namespace

CEseDecoder::CEseDecoder(int32_t owner) : CEseModule(owner, kEseModRecoDecoder) {}

// Item 11 is the model. Other items are accepted without being read, so a caller gets kEseOk for
// them too.
int32_t CEseDecoder::ConfigurePart(int32_t itemId, const uint8_t* item, uint32_t size)
{
    return itemId == 11 ? BindModel(item, size) : kEseOk;
}

// Reads four header words: the number of filler states and the offsets of the label map, the self
// costs and the forward costs. The item itself is not copied. Configure reads the label map
// through the stored pointer, so the memory must stay valid until then.
int32_t CEseDecoder::BindModel(const uint8_t* item, uint32_t size)
{
    const ese::ModelData data(item, size);
    int32_t states = 0, map = 0, selfs = 0, forwards = 0;
    // FillerStep walks the states in groups of three and reads the state before each one that does
    // not start a group, so a count such as 7 is refused here.
    if (!data.Word(2, &states) || !data.Word(18, &map) || !data.Word(26, &selfs) || !data.Word(27, &forwards) ||
        states < 0 || states > 100000 || states % 3 != 0) {
        return kEseErrNoMemory;
    }
    try {
        if (!data.Table(selfs, states, 4, &fillerSelf_) || !data.Table(forwards, states, 4, &fillerForward_)) {
            return kEseErrNoMemory;
        }
        // The map has one entry per model label, which the decoder's own item gives: read it in Configure.
        fillerStates_ = states;
        fillerOld_.assign(static_cast<size_t>(states), kInf);
        fillerNew_.assign(static_cast<size_t>(states), kInf);
        fillerCost_.assign(static_cast<size_t>(states), kInf);
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
    modelItem_ = item;
    modelSize_ = size;
    mapOffset_ = map;
    modelBound_ = true;
    return kEseOk;
}

// Needs a successful BindModel first, because the label map is read from the model item with the
// length given here in word 9. The settings are stored after the tables have loaded, so a failed
// read leaves the earlier settings in place.
int32_t CEseDecoder::Configure(const uint8_t* item, uint32_t size)
{
    CEseModule::Configure(item, size);
    const ese::ModelData data(item, size);
    int32_t w[11];
    for (uint32_t i = 0; i < 11; ++i) {
        if (!data.Word(i, &w[i])) return kEseErrNoMemory;
    }
    // At most 499 labels per frame keeps the ranks at indexes 1 to 499 of the 501 rank costs.
    // Entry 500 is thus left for labels that are not in the frame's list.
    if (!modelBound_ || w[8] < 1 || w[8] > 499 || w[9] < 1 || w[9] > 32768 || w[4] < 0 || w[4] > 10 || w[1] < 0) {
        return kEseErrNoMemory;
    }
    try {
        if (!data.Table(w[10], 501, 4, &rankCosts_)) return kEseErrNoMemory;
        std::vector<int32_t> map;
        if (!ese::ModelData(modelItem_, modelSize_).Table(mapOffset_, w[9], 2, &map)) return kEseErrNoMemory;
        labelToState_ = std::move(map);
        labelCost_.assign(static_cast<size_t>(w[9]), kInf);
        frame_.assign(static_cast<size_t>(w[8]), 0);
    } catch (const std::bad_alloc&) {
        ReleaseResources();
        return kEseErrNoMemory;
    }
    endMode_ = w[0] == 1 ? 1 : 0;
    beam_ = static_cast<uint32_t>(w[1]);
    recordLevel_ = w[3];
    k0_ = w[5];
    k1_ = w[6];
    endSilence_ = w[7];
    labelsPerFrame_ = w[8];
    modelLabels_ = w[9];
    // Must come after recordLevel_ is set, because SetRejection copies that value into
    // rejectionLevel_ for levels 1 to 10.
    SetRejection(w[4]);
    return kEseOk;
}

// Slots hold indexes into stores_, so the two tables are emptied together. Clearing modelBound_
// means that BindModel has to run again before Configure can succeed.
int32_t CEseDecoder::ReleaseResources()
{
    rankCosts_.clear();
    labelCost_.clear();
    frame_.clear();
    labelToState_.clear();
    fillerSelf_.clear();
    fillerForward_.clear();
    fillerOld_.clear();
    fillerNew_.clear();
    fillerCost_.clear();
    vocabs_.clear();
    stores_.clear();
    result_.clear();
    modelBound_ = false;
    return kEseOk;
}

void CEseDecoder::Reset() { EndSearch(true); }

// ---- vocabulary table -------------------------------------------------------------------------------

bool CEseDecoder::IsWordEnd(const Slot& s, int32_t node) const
{
    const size_t n = static_cast<size_t>(node);
    if (s.vocab.base) return n < s.vocab.nodeBytes.size() && (s.vocab.nodeBytes[n] & kEseNodeByteWordEnd) != 0;
    return n < s.vocab.annotations.size() && s.vocab.annotations[n] >= 0;
}

// Derives the fixed flags from the node fields and finds the lowest null node, where the null pass
// of Search starts. Without null nodes firstNull equals the node count and that pass does nothing.
// A copy starts at node 2, so its sentinels are not classified.
void CEseDecoder::ComputeFlags(Slot& s)
{
    const auto count = static_cast<int32_t>(s.vocab.nodes.size());
    s.flags.assign(static_cast<size_t>(count), 0);
    s.firstNull = count;
    for (int32_t n = s.vocab.base ? 0 : 2; n < count; ++n) {
        const EseVocabNode& node = s.vocab.nodes[static_cast<size_t>(n)];
        uint8_t f = IsWordEnd(s, n) ? kWordEnd : 0;
        if (node.first != node.end) {
            f |= kEmitting;
            if (node.tail == node.end) f |= kNoTail;
        } else if (s.firstNull == count) {
            s.firstNull = n;
        }
        s.flags[static_cast<size_t>(n)] = f;
    }
    // The start node of a base counts as a word end whatever its byte says, so a path leaving it
    // gets a history record with word 0. GetResult leaves that word out.
    if (s.vocab.base && count > 0) s.flags[0] |= kWordEnd;
    // Without kEmitting the final node is passed over when exits are taken, and kFinal keeps it
    // out of the null pass. A score that reaches it therefore stays there for BestFinal. Its
    // states still go through Viterbi, which goes by the fields.
    if (count > 1) s.flags[1] = static_cast<uint8_t>((s.flags[1] & ~kEmitting) | kFinal);
}

// Copies the vocabulary into the table and returns its index, or kEseErrNoMemory. The slot starts
// without score arrays or flags; InstallAt creates them.
int32_t CEseDecoder::AddVocabSlot(const EseCompiledVocab& vocab)
{
    try {
        Slot s;
        s.vocab = vocab;
        int32_t nulls = 0;
        for (const EseVocabNode& n : vocab.nodes) nulls += n.first == n.end ? 1 : 0;
        // One score per state plus one per null node: 9 states and 2 null nodes give 11 slots,
        // with 0 to 8 for the states and 9 and 10 for the null nodes.
        s.slots = static_cast<int32_t>(vocab.states.size()) + nulls;
        if (vocab.base) {
            stores_.emplace_back();
            s.store = static_cast<int32_t>(stores_.size()) - 1;
        }
        vocabs_.push_back(std::move(s));
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
    const auto index = static_cast<int32_t>(vocabs_.size()) - 1;
    // A copy shares the history store of its base.
    Slot& added = vocabs_.back();
    // The base must already be in the table, since a partner index is followed here only when it
    // is lower than the new one.
    if (!added.vocab.base && added.vocab.partner >= 0 && added.vocab.partner < index) {
        added.store = vocabs_[static_cast<size_t>(added.vocab.partner)].store;
    }
    return index;
}

// Removes slots first to last, both included. A range that does not fit the table is ignored.
void CEseDecoder::RemoveVocabSlots(int32_t first, int32_t last)
{
    if (first < 0 || last < first || last >= static_cast<int32_t>(vocabs_.size())) return;
    for (int32_t i = first; i <= last; ++i) {
        const Slot& s = vocabs_[static_cast<size_t>(i)];
        // The store is emptied but stays in stores_, because the remaining slots refer to their
        // stores by index and erasing one would shift them.
        if (s.vocab.base && s.store >= 0) stores_[static_cast<size_t>(s.store)].Clear();
    }
    vocabs_.erase(vocabs_.begin() + first, vocabs_.begin() + last + 1);
    const int32_t removed = last - first + 1;
    for (Slot& s : vocabs_) {
        for (int32_t* index : {&s.vocab.partner, &s.vocab.next}) {
            // Links past the removed range move down with their slots: after removing slots 2 and
            // 3, a link to 5 becomes 3. Lower links, and the -1 for no link, stay as they are.
            if (*index > last) *index -= removed;
        }
    }
}

// Finds bases only. A copy is reached through the partner or next link of its base.
int32_t CEseDecoder::FindVocab(int32_t setHandle, int32_t vocabId) const
{
    for (size_t i = 0; i < vocabs_.size(); ++i) {
        if (vocabs_[i].vocab.base && vocabs_[i].vocab.setHandle == setHandle && vocabs_[i].vocab.vocabId == vocabId) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Installs a base together with its copy: both get score arrays filled with kInf and fresh flags.
// The installed marks are set after all allocations have succeeded, so running out of memory
// leaves both slots uninstalled.
int32_t CEseDecoder::InstallAt(int32_t index)
{
    if (Searching()) return kErrSearching;
    if (index < 0 || index >= static_cast<int32_t>(vocabs_.size())) return kErrUnknownVocab;
    Slot& s = vocabs_[static_cast<size_t>(index)];
    if (s.installed) return kErrInstalled;
    if (!s.vocab.base) return kErrCopy;
    Slot* partner = nullptr;
    if (s.vocab.partner >= 0 && s.vocab.partner < static_cast<int32_t>(vocabs_.size())) {
        partner = &vocabs_[static_cast<size_t>(s.vocab.partner)];
        // Nodes 0 and 1 of a copy are sentinels, so a copy with two nodes or fewer has no word
        // that a path could enter.
        if (partner->vocab.nodes.size() <= 2) return kErrEmptyPartner;
    }
    try {
        for (Slot* v : {&s, partner}) {
            if (v == nullptr) continue;
            v->oldScores.assign(static_cast<size_t>(v->slots), Pair{kInf, kNoHistory});
            v->newScores.assign(static_cast<size_t>(v->slots), Pair{kInf, kNoHistory});
            ComputeFlags(*v);
        }
    } catch (const std::bad_alloc&) {
        s.oldScores.clear();
        s.newScores.clear();
        return kEseErrNoMemory;
    }
    s.installed = 1;
    s.enabled = 0;
    if (partner != nullptr) {
        partner->installed = 1;
        // The copy is left disabled here; PassOn enables it when a path first crosses into it.
        partner->enabled = 0;
    }
    // Has to follow the installed marks: ResolveArc reports an error for an arc into a partner
    // that is not installed, and BuildPredecessors would then give up its tables.
    if (timed_) BuildPredecessors(index);
    return kEseOk;
}

// Takes the base and its copy out together. Histories of both live in the one store of the base,
// so clearing that store drops them all.
int32_t CEseDecoder::UninstallAt(int32_t index)
{
    if (Searching()) return kErrSearching;
    if (index < 0 || index >= static_cast<int32_t>(vocabs_.size())) return kErrUnknownVocab;
    Slot& s = vocabs_[static_cast<size_t>(index)];
    if (!s.installed) return kErrNotInstalled;
    for (Slot* v : {&s,
                    s.vocab.partner >= 0 && s.vocab.partner < static_cast<int32_t>(vocabs_.size())
                        ? &vocabs_[static_cast<size_t>(s.vocab.partner)]
                        : nullptr}) {
        if (v == nullptr) continue;
        v->installed = v->enabled = 0;
        v->oldScores.clear();
        v->newScores.clear();
    }
    if (s.store >= 0) stores_[static_cast<size_t>(s.store)].Clear();
    FreePredecessors(index);
    return kEseOk;
}

int32_t CEseDecoder::EnableAt(int32_t index)
{
    if (Searching()) return kErrSearching;
    if (index < 0 || index >= static_cast<int32_t>(vocabs_.size())) return kEseErrMissing;
    Slot& s = vocabs_[static_cast<size_t>(index)];
    if (!s.installed) return kErrNotInstalled;
    if (s.enabled) return kErrEnabled;
    s.enabled = 1;
    return kEseOk;
}

int32_t CEseDecoder::DisableAt(int32_t index)
{
    if (Searching()) return kErrSearching;
    if (index < 0 || index >= static_cast<int32_t>(vocabs_.size())) return kEseErrMissing;
    Slot& s = vocabs_[static_cast<size_t>(index)];
    if (!s.installed) return kErrNotInstalled;
    if (!s.enabled) return kErrNotEnabled;
    s.enabled = 0;
    return kEseOk;
}

// Replaces the compiled data of a slot and brings it back to the installed and enabled state it
// had. The old score arrays and flags were sized for the old nodes, so an installed slot is
// uninstalled before the exchange and installed again after it. A failing step ends the work with
// its code.
int32_t CEseDecoder::ReinstallVocab(int32_t index, const EseCompiledVocab& vocab)
{
    if (index < 0 || index >= static_cast<int32_t>(vocabs_.size())) return kEseErrMissing;
    Slot& s = vocabs_[static_cast<size_t>(index)];
    const bool installed = s.installed != 0, enabled = s.enabled != 0;
    // A copy is installed and uninstalled through its base.
    const int32_t owner = s.vocab.base || s.vocab.partner < 0 ? index : s.vocab.partner;
    int32_t rc = kEseOk;
    if (enabled) rc = DisableAt(index);
    if (rc == kEseOk && installed) rc = UninstallAt(owner);
    if (rc != kEseOk) return rc;
    const int32_t store = s.store;
    s.vocab = vocab;
    s.store = store;
    int32_t nulls = 0;
    for (const EseVocabNode& n : vocab.nodes) nulls += n.first == n.end ? 1 : 0;
    // InstallAt sizes the score arrays from this count, so it must be renewed before the
    // installation below.
    s.slots = static_cast<int32_t>(vocab.states.size()) + nulls;
    if (installed) rc = InstallAt(owner);
    if (rc == kEseOk && enabled) rc = EnableAt(index);
    return rc;
}

// An unknown vocabulary gives index -1, which InstallAt and UninstallAt turn into kErrUnknownVocab
// themselves. EnableAt and DisableAt answer kEseErrMissing for a bad index, which is why the two
// wrappers below test it first.
int32_t CEseDecoder::InstallVocab(int32_t set, int32_t id) { return InstallAt(FindVocab(set, id)); }
int32_t CEseDecoder::UninstallVocab(int32_t set, int32_t id) { return UninstallAt(FindVocab(set, id)); }
int32_t CEseDecoder::EnableVocab(int32_t set, int32_t id)
{
    const int32_t index = FindVocab(set, id);
    return index < 0 ? kErrUnknownVocab : EnableAt(index);
}
int32_t CEseDecoder::DisableVocab(int32_t set, int32_t id)
{
    const int32_t index = FindVocab(set, id);
    return index < 0 ? kErrUnknownVocab : DisableAt(index);
}
int32_t CEseDecoder::IsInstalled(int32_t set, int32_t id) const { return IsInstalledAt(FindVocab(set, id)); }
int32_t CEseDecoder::IsInstalledAt(int32_t index) const
{
    // The answer is -1 for an unknown vocabulary, so a caller must not read any non-zero value as
    // installed.
    if (index < 0 || index >= static_cast<int32_t>(vocabs_.size())) return -1;
    return vocabs_[static_cast<size_t>(index)].installed;
}

// ---- service parameters -----------------------------------------------------------------------------

int32_t CEseDecoder::SetRejection(int32_t r)
{
    if (Searching()) return -49;
    if (r < 0 || r > 10) return -48;
    rejection_ = r;
    if (r == 0) {
        rejectionLevel_ = 2147483647;
        reentry_ = kReentryOff;
    } else {
        rejectionLevel_ = recordLevel_;
        reentry_ = 0;
    }
    return r;
}

int32_t CEseDecoder::SetEndMode(int32_t mode)
{
    if (Searching()) return -99;
    if (mode != 0 && mode != 1) return -100;
    endMode_ = mode;
    return kEseOk;
}

// The beam is the distance above the best score of the previous frame within which Search keeps a
// path. A wider beam keeps more nodes active.
int32_t CEseDecoder::SetBeam(int32_t beam)
{
    if (Searching()) return -102;
    if (beam < 100000 || beam > 1000000) return -103;
    beam_ = static_cast<uint32_t>(beam);
    return kEseOk;
}

// Switches how AddWordEnd files its records, by time or by depth, so it is refused during a
// search, when ids of the other kind are in use. The predecessor tables of installed bases are
// built or freed to match, and those calls take the copies along.
int32_t CEseDecoder::SetTimedHistory(int32_t on)
{
    if (Searching()) return -110;
    timed_ = on != 0 ? 1 : 0;
    for (size_t i = 0; i < vocabs_.size(); ++i) {
        if (!vocabs_[i].vocab.base || !vocabs_[i].installed) continue;
        if (timed_) {
            BuildPredecessors(static_cast<int32_t>(i));
        } else {
            FreePredecessors(static_cast<int32_t>(i));
        }
    }
    return kEseOk;
}

int32_t CEseDecoder::GetLastThreshold(int32_t* out) const
{
    // There is no value to hand out until TakeResult has run once.
    if (!resultDelivered_) return -123;
    *out = static_cast<int32_t>(lastThreshold_);
    return kEseOk;
}

int32_t CEseDecoder::GetLastBest(int32_t* out) const
{
    if (!resultDelivered_) return -123;
    *out = static_cast<int32_t>(lastBest_);
    return kEseOk;
}

// ---- search -----------------------------------------------------------------------------------------

uint32_t CEseDecoder::Cost(int32_t label) const
{
    if (label >= 0 && label < modelLabels_) return labelCost_[static_cast<size_t>(label)];
    return cost(rankCosts_[500]);
}

// Advances the filler model by one frame. Its states form left-to-right units of three, and the
// last state of a unit can go on to the first state of any unit. The best score it reaches is what
// FillerThreshold measures a result against.
void CEseDecoder::FillerStep(bool first)
{
    if (fillerStates_ == 0) return;
    if (first) {
        std::fill(fillerOld_.begin(), fillerOld_.end(), kInf);
        std::fill(fillerNew_.begin(), fillerNew_.end(), kInf);
        // An utterance can begin in the first state of any unit: with 6 filler states, in states 0
        // and 3.
        for (int32_t j = 0; j < fillerStates_; j += 3)
            fillerOld_[static_cast<size_t>(j)] = fillerCost_[static_cast<size_t>(j)];
        return;
    }
    uint32_t e = kInf;
    for (int32_t j = 2; j < fillerStates_; j += 3) {
        // The cheapest way out of any unit, taken from states 2, 5, 8 and so on. It is computed
        // once, before the state loop, because all units share it as their entry score.
        e = std::min(e,
                     add(fillerOld_[static_cast<size_t>(j)], cost(fillerForward_[static_cast<size_t>(j)]), reentry_));
    }
    for (int32_t j = 0; j < fillerStates_; ++j) {
        const size_t at = static_cast<size_t>(j);
        const uint32_t stay = add(fillerOld_[at], cost(fillerSelf_[at]));
        // The first state of a unit is entered from the shared exit e, the other two from the
        // state before them. The comparison uses fillerOld_ alone, so a path moves at most one
        // state per frame.
        const uint32_t enter = j % 3 == 0 ? e : add(fillerOld_[at - 1], cost(fillerForward_[at]));
        fillerNew_[at] = add(fillerCost_[at], std::min(stay, enter));
    }
    std::swap(fillerOld_, fillerNew_);
}

// Puts a slot at the start of an utterance. The argument must be an element of vocabs_, since its
// index is worked out from its address.
void CEseDecoder::StartUtterance(Slot& s)
{
    std::fill(s.oldScores.begin(), s.oldScores.end(), Pair{kInf, kNoHistory});
    std::fill(s.newScores.begin(), s.newScores.end(), Pair{kInf, kNoHistory});
    for (uint8_t& f : s.flags) f &= static_cast<uint8_t>(~(kActive | kEntered | kPruned));
    if (!s.vocab.base) {
        // A copy takes no part until an arc leads into it, when PassOn enables it again.
        s.enabled = 0;
        return;
    }
    if (s.vocab.nodes.empty() || s.oldScores.empty()) return;
    const EseVocabNode& start = s.vocab.nodes[0];
    // A start node without states cannot hold the first score, so such a vocabulary begins with no
    // path.
    if (start.first >= start.end) return;
    const size_t first = static_cast<size_t>(start.first);
    const uint32_t score = Cost(s.vocab.states[first].label);
    s.oldScores[first].score = score;
    previousBest_ = std::min(previousBest_, score);
    // The preparation step of the next frame turns kEntered into kActive. Without it the start
    // node would never be searched.
    s.flags[0] |= kEntered;
    nonSpeech_ = 0;
    int32_t root = kNoHistory;
    const auto index = static_cast<int32_t>(&s - vocabs_.data());
    // The root record has word 0 and no predecessor. BestFinal accepts a path only if its history
    // is not negative, so a start score left without a root could not give a result.
    if (AddWordEnd(kNoHistory, index, 0, &root) >= 0) s.oldScores[first].history = root;
}

// Advances one node by a frame, reading oldScores and writing newScores, and reports the lowest
// new score for pruning. It overwrites the new scores of all its states, so in a frame it must run
// before PassOn lowers any of them.
bool CEseDecoder::Viterbi(Slot& s, int32_t node, uint32_t* minimum)
{
    const EseVocabNode& n = s.vocab.nodes[static_cast<size_t>(node)];
    const int32_t f = n.first, e = n.end, last = e - 1, tail = n.tail;
    const bool noTail = (s.flags[static_cast<size_t>(node)] & kNoTail) != 0;
    auto state = [&](int32_t i) -> const EseVocabState& { return s.vocab.states[static_cast<size_t>(i)]; };
    // The label cost of the frame is charged to the state a path comes from, both for staying and
    // for moving on. That is why a score in oldScores does not yet contain the current frame.
    auto self = [&](int32_t i) {
        return add(Cost(state(i).label), cost(state(i).selfCost), s.oldScores[static_cast<size_t>(i)].score);
    };
    auto fwd = [&](int32_t i) {
        return add(Cost(state(i).label), cost(state(i).forwardCost), s.oldScores[static_cast<size_t>(i)].score);
    };
    auto standard = [&](int32_t i) {
        const uint32_t enter = fwd(i - 1), stay = self(i);
        // On equal costs the path that stays is kept. The history travels with the score that
        // wins.
        s.newScores[static_cast<size_t>(i)] = enter < stay
            ? Pair{enter, s.oldScores[static_cast<size_t>(i - 1)].history}
            : Pair{stay, s.oldScores[static_cast<size_t>(i)].history};
    };
    auto selfOnly = [&](int32_t i) {
        s.newScores[static_cast<size_t>(i)] = Pair{self(i), s.oldScores[static_cast<size_t>(i)].history};
    };
    // A node of this layout has a six-state path, then groups of three states, then perhaps a
    // tail. With first 0, tail 12 and end 15, the path is 0 to 5, the groups are 6 to 8 and 9 to
    // 11, and the tail is 12 to 14.
    const bool layout = e - f >= 6 && (noTail || tail >= f + 6) && tail <= e;
    if (!layout) {
        // A short node is one left-to-right path entered at its first state.
        for (int32_t i = last; i > f; --i) standard(i);
        selfOnly(f);
    } else {
        if (!noTail) {
            for (int32_t i = last; i > tail; --i) standard(i);
            uint32_t skip = kInf;
            int32_t from = -1;
            // The tail is entered from the end of the six-state path or of any group, whichever is
            // cheapest. In the example above these are states 5, 8 and 11.
            for (int32_t t = f + 5; t < tail; t += 3) {
                const uint32_t c = fwd(t);
                if (c < skip) {
                    skip = c;
                    from = t;
                }
            }
            const uint32_t stay = self(tail);
            s.newScores[static_cast<size_t>(tail)] = from >= 0 && skip < stay
                ? Pair{skip, s.oldScores[static_cast<size_t>(from)].history}
                : Pair{stay, s.oldScores[static_cast<size_t>(tail)].history};
        }
        for (int32_t top = noTail ? last : tail - 1; top > f + 5; top -= 3) {
            standard(top);
            standard(top - 1);
            // The first state of a group is not fed by the state before it, which ends another
            // branch. New paths reach it through an arc with a state offset.
            selfOnly(top - 2);
        }
        for (int32_t i = f + 5; i > f; --i) standard(i);
        selfOnly(f);
    }
    uint32_t m = kInf;
    for (int32_t i = f; i < e; ++i) m = std::min(m, s.newScores[static_cast<size_t>(i)].score);
    *minimum = m;
    return true;
}

// Picks the state from which a path leaves the node. With a tail, or with fewer than six states,
// it is the last one. Otherwise the branches end separately and the cheapest end wins: a node with
// states 0 to 11 compares 5, 8 and 11. If none is reachable, the end of the six-state path is
// returned.
int32_t CEseDecoder::ExitState(const Slot& s, int32_t node) const
{
    const EseVocabNode& n = s.vocab.nodes[static_cast<size_t>(node)];
    if ((s.flags[static_cast<size_t>(node)] & kNoTail) == 0 || n.end - n.first < 6) return n.end - 1;
    int32_t best = n.first + 5;
    uint32_t bestCost = kInf;
    for (int32_t t = n.first + 5; t < n.end; t += 3) {
        const uint32_t c =
            add(Cost(s.vocab.states[static_cast<size_t>(t)].label), s.oldScores[static_cast<size_t>(t)].score);
        if (c < bestCost) {
            bestCost = c;
            best = t;
        }
    }
    return best;
}

// Records that a word ended after the given history. It returns 1 for a new record, 0 if the same
// word after the same history is already there, and a negative code on failure. The id holds the
// partition in its upper bits and the position in the lower 16.
int32_t CEseDecoder::AddWordEnd(int32_t history, int32_t slotIndex, int32_t node, int32_t* id)
{
    const Slot& s = vocabs_[static_cast<size_t>(slotIndex)];
    if (s.store < 0) return kEseErrNoMemory;
    HistoryStore& store = stores_[static_cast<size_t>(s.store)];
    // A base and its copy share a store, so the offset keeps node 5 of the copy apart from node 5
    // of the base.
    const int32_t word = s.vocab.base ? node : node + kListWordBase;
    try {
        size_t p;
        if (timed_) {
            // In timed mode four frames share a partition: frame counts 8 to 11 go to partition 2.
            p = static_cast<size_t>(framesSearched_ >> 2);
            while (store.partitions.size() <= p) {
                store.partitions.emplace_back();
                store.partitions.back().reserve(8);
            }
        } else {
            // Otherwise the partition is the depth of the path. The root is in partition 0 and has
            // id 0; the first record after it is in partition 1 and has id 65536. A partition can
            // be added only directly after the last one.
            p = history < 0 ? 0 : static_cast<size_t>(history >> 16) + 1;
            if (p > store.partitions.size()) return kEseErrNoMemory;
            if (p == store.partitions.size()) store.partitions.emplace_back();
        }
        // Partition 32767 with position 65535 gives 2147483647, the largest id. Anything beyond
        // would turn negative and be taken for no history.
        if (p > 32767) return kEseErrNoMemory;
        std::vector<Record>& records = store.partitions[p];
        // Paths that end the same word with the same past get one id, which keeps the store from
        // growing with each frame in which a word could end.
        for (size_t i = 0; i < records.size(); ++i) {
            if (records[i].word == word && records[i].previous == history) {
                *id = static_cast<int32_t>(p << 16 | i);
                return 0;
            }
        }
        if (records.size() >= 65536) return kEseErrNoMemory;
        records.push_back({history, word, kInf});
        *id = static_cast<int32_t>(p << 16 | (records.size() - 1));
        return 1;
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
}

// Finds the slot, node and state offset an arc leads to. The result is 1 for a usable target, 0
// for an arc to pass over and a negative code for an external arc that cannot be followed.
int32_t CEseDecoder::ResolveArc(int32_t index, const EseVocabArc& arc, int32_t* slot, int32_t* node,
                                int32_t* offset) const
{
    const Slot& s = vocabs_[static_cast<size_t>(index)];
    *slot = index;
    *node = arc.target;
    *offset = arc.offset;
    if (arc.target < -1) {
        // Target -2 stands for descriptor slot 0 and target -5 for slot 3.
        const size_t k = static_cast<size_t>(-2 - arc.target);
        const EseExternalDescriptor* external = s.vocab.external;
        const int32_t partner = s.vocab.partner;
        if (external == nullptr || k >= external->entryNodes.size() || partner < 0 ||
            partner >= static_cast<int32_t>(vocabs_.size()) || !vocabs_[static_cast<size_t>(partner)].installed) {
            return kErrExternal;
        }
        *slot = partner;
        *node = external->entryNodes[k];
        // A path from a base enters the copy at the first state of the entry node. On the way out
        // of a copy the arc's own offset is kept.
        if (s.vocab.base) *offset = 0;
    } else if (arc.target < 0) {
        return 0;
    }
    const Slot& target = vocabs_[static_cast<size_t>(*slot)];
    return *node >= 0 && *node < static_cast<int32_t>(target.vocab.nodes.size()) ? 1 : 0;
}

// Also frees the tables of the partner. The index must be valid, as it is used before any check.
void CEseDecoder::FreePredecessors(int32_t index)
{
    for (const int32_t i : {index, vocabs_[static_cast<size_t>(index)].vocab.partner}) {
        if (i < 0 || i >= static_cast<int32_t>(vocabs_.size())) continue;
        Slot& v = vocabs_[static_cast<size_t>(i)];
        v.predIds.clear();
        v.predCount.clear();
        v.predOffset.clear();
    }
}

// Builds, for each word-end node of a base and its copy, the list of words that can come directly
// before it. Arcs are first turned round into lists of sources, then followed back one step, or
// two if the first source is not a word end. Failures are broadcast and leave no tables.
void CEseDecoder::BuildPredecessors(int32_t index)
{
    FreePredecessors(index);
    std::vector<int32_t> members{index};
    const int32_t partner = vocabs_[static_cast<size_t>(index)].vocab.partner;
    if (partner >= 0 && partner < static_cast<int32_t>(vocabs_.size())) members.push_back(partner);
    // The arcs into every node of the members, as (slot, node) sources.
    struct Source {
        int32_t slot, node;
    };
    std::vector<std::vector<std::vector<Source>>> into(vocabs_.size());
    try {
        for (const int32_t m : members) {
            into[static_cast<size_t>(m)].resize(vocabs_[static_cast<size_t>(m)].vocab.nodes.size());
        }
        for (const int32_t m : members) {
            const EseCompiledVocab& v = vocabs_[static_cast<size_t>(m)].vocab;
            for (size_t n = 0; n < v.nodes.size(); ++n) {
                const int32_t r = v.nodes[n].range;
                if (r < 0 || r >= static_cast<int32_t>(v.ranges.size())) continue;
                const EseArcRange& range = v.ranges[static_cast<size_t>(r)];
                for (int32_t a = 0; a < range.count; ++a) {
                    const size_t arcIndex = static_cast<size_t>(range.first + a);
                    if (arcIndex >= v.arcs.size()) break;
                    int32_t slot = m, node = 0, offset = 0;
                    const int32_t resolved = ResolveArc(m, v.arcs[arcIndex], &slot, &node, &offset);
                    if (resolved < 0) {
                        BroadcastError(resolved);
                        FreePredecessors(index);
                        return;
                    }
                    // A target outside the base and its copy has no source list here and is left
                    // out.
                    if (resolved == 0 || into[static_cast<size_t>(slot)].empty()) continue;
                    into[static_cast<size_t>(slot)][static_cast<size_t>(node)].push_back({m, static_cast<int32_t>(n)});
                }
            }
        }
        const auto idOf = [&](const Source& src) {
            return src.node + (vocabs_[static_cast<size_t>(src.slot)].vocab.base ? 0 : kListWordBase);
        };
        const auto wordEnd = [&](const Source& src) {
            return IsWordEnd(vocabs_[static_cast<size_t>(src.slot)], src.node);
        };
        for (const int32_t m : members) {
            Slot& v = vocabs_[static_cast<size_t>(m)];
            const size_t nodes = v.vocab.nodes.size();
            // A count of -1 marks a node that is not a word end; 0 marks a word end with no word
            // before it.
            v.predCount.assign(nodes, -1);
            v.predOffset.assign(nodes, 0);
            for (size_t n = 0; n < nodes; ++n) {
                if (!IsWordEnd(v, static_cast<int32_t>(n))) continue;
                std::vector<int32_t> ids;
                const auto add = [&](const Source& src) {
                    const int32_t id = idOf(src);
                    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
                };
                for (const Source& src : into[static_cast<size_t>(m)][n]) {
                    if (wordEnd(src)) {
                        add(src);
                        continue;
                    }
                    // Looks through one node in between: if words 3 and 4 lead to node 5, which
                    // ends no word, and node 5 leads to word 7, then 7 gets the predecessors 3 and
                    // 4.
                    for (const Source& before : into[static_cast<size_t>(src.slot)][static_cast<size_t>(src.node)]) {
                        if (wordEnd(before)) add(before);
                    }
                }
                // The lists lie one after the other in predIds, so the offset has to be taken
                // before this node's ids are appended.
                v.predOffset[n] = static_cast<int32_t>(v.predIds.size());
                v.predCount[n] = static_cast<int32_t>(ids.size());
                v.predIds.insert(v.predIds.end(), ids.begin(), ids.end());
            }
        }
    } catch (const std::bad_alloc&) {
        FreePredecessors(index);
        BroadcastError(kEseErrNoMemory);
    }
}

// Returns the number of predecessors, or -1 if the node is not a word end or no table was built.
// The ids may be left out by passing null.
int32_t CEseDecoder::GetPredecessors(int32_t index, int32_t node, std::vector<int32_t>* ids) const
{
    if (index < 0 || index >= static_cast<int32_t>(vocabs_.size())) return -1;
    const Slot& v = vocabs_[static_cast<size_t>(index)];
    if (node < 0 || static_cast<size_t>(node) >= v.predCount.size() || v.predCount[static_cast<size_t>(node)] < 0) {
        return -1;
    }
    const auto first = v.predIds.begin() + v.predOffset[static_cast<size_t>(node)];
    if (ids != nullptr) ids->assign(first, first + v.predCount[static_cast<size_t>(node)]);
    return v.predCount[static_cast<size_t>(node)];
}

// Offers a score to the targets of all arcs leaving a node, and keeps it where it beats what is
// there. It returns false only if an external arc cannot be resolved, and Search then drops the
// rest of the frame.
bool CEseDecoder::PassOn(int32_t slotIndex, int32_t node, uint32_t score, int32_t history)
{
    Slot& s = vocabs_[static_cast<size_t>(slotIndex)];
    const int32_t rangeIndex = s.vocab.nodes[static_cast<size_t>(node)].range;
    if (rangeIndex < 0 || rangeIndex >= static_cast<int32_t>(s.vocab.ranges.size())) return true;
    const EseArcRange& range = s.vocab.ranges[static_cast<size_t>(rangeIndex)];
    for (int32_t a = 0; a < range.count; ++a) {
        const size_t arcIndex = static_cast<size_t>(range.first + a);
        if (arcIndex >= s.vocab.arcs.size()) break;
        const EseVocabArc& arc = s.vocab.arcs[arcIndex];
        int32_t targetSlot = slotIndex, targetNode = 0, offset = 0;
        const int32_t resolved = ResolveArc(slotIndex, arc, &targetSlot, &targetNode, &offset);
        if (resolved < 0) {
            BroadcastError(resolved);
            return false;
        }
        if (resolved == 0) continue;
        Slot* target = &vocabs_[static_cast<size_t>(targetSlot)];
        // The swap at the end of the frame goes by the enabled mark. Without it the score entered
        // here would stay in newScores and be lost.
        if (targetSlot != slotIndex) target->enabled = 1;
        if (targetNode < 0 || targetNode >= static_cast<int32_t>(target->vocab.nodes.size())) continue;
        // The state offset must lie inside the target node (a null node has only its one slot).
        const EseVocabNode& entered = target->vocab.nodes[static_cast<size_t>(targetNode)];
        if (offset < 0 || offset >= std::max(1, entered.end - entered.first)) continue;
        const size_t at = static_cast<size_t>(entered.first + offset);
        if (at >= target->newScores.size()) continue;
        const uint32_t candidate = add(cost(arc.cost), score);
        Pair& slot = target->newScores[at];
        if (candidate < slot.score) {
            slot = {candidate, history};
            uint8_t& flags = target->flags[static_cast<size_t>(targetNode)];
            // A kPruned left over from Viterbi must go. The next preparation would look at
            // kEntered first and keep the node, but the one after it would find kPruned and wipe
            // the scores of a live node.
            flags = static_cast<uint8_t>((flags | kEntered) & ~kPruned);
        }
        currentBest_ = std::min(currentBest_, slot.score);
        if (timed_ && history >= 0 && s.store >= 0) {
            Record& r = stores_[static_cast<size_t>(s.store)]
                            .partitions[static_cast<size_t>(history >> 16)][static_cast<size_t>(history & 0xFFFF)];
            // Timed mode also keeps the lowest score with which a word was passed on.
            r.best = std::min(r.best, candidate);
        }
    }
    return true;
}

// Takes one frame. It returns 1 to go on, 0 when the utterance has ended and a negative code if
// there is nothing to search. The first speech frame only places the start scores; later ones run
// preparation, Viterbi, exits and null nodes, in that order.
int32_t CEseDecoder::Search(const int16_t* labels, int32_t flag)
{
    // Frames without speech are counted but not searched. With endSilence_ at 30, the 31st in a
    // row ends the utterance, provided end mode is 1 and at least two speech frames were searched.
    if (flag != 1) {
        ++nonSpeech_;
        if (endMode_ && inUtterance_ && nonSpeech_ > endSilence_) {
            inUtterance_ = 0;
            return 0;
        }
        return 1;
    }
    const uint32_t unlisted = cost(rankCosts_[500]);
    std::fill(labelCost_.begin(), labelCost_.end(), unlisted);
    std::fill(fillerCost_.begin(), fillerCost_.end(), unlisted);
    // Runs from the last rank to the first, so when a label is listed twice, or two labels share a
    // filler state, the entry nearest the front has the last word. Position 0 uses rank cost 1.
    for (int32_t r = labelsPerFrame_ - 1; r >= 0; --r) {
        const int32_t id = labels[r];
        if (id < 0 || id >= modelLabels_) continue;
        const uint32_t c = cost(rankCosts_[static_cast<size_t>(r + 1)]);
        labelCost_[static_cast<size_t>(id)] = c;
        const int32_t state = labelToState_[static_cast<size_t>(id)];
        if (state >= 0 && state < fillerStates_) fillerCost_[static_cast<size_t>(state)] = c;
    }
    nonSpeech_ = 0;
    currentBest_ = kInf;
    inUtterance_ = framesSearched_ > 0 ? 1 : 0;
    // Needs the filler costs just filled in, and framesSearched_ before it is raised, because a
    // count of 0 starts the filler afresh.
    FillerStep(framesSearched_ == 0);

    if (framesSearched_ == 0) {
        bool installed = false, enabled = false;
        for (const Slot& s : vocabs_) {
            installed = installed || (s.installed && s.vocab.nodes.size() > 0);
            enabled = enabled || (s.installed && s.enabled && s.vocab.nodes.size() > 0);
        }
        if (!installed || !enabled) {
            const int32_t code = !installed ? kErrNoVocabNodes : kErrNoEnabledNodes;
            BroadcastError(code);
            return code;
        }
        // StartUtterance lowers this to the cheapest start score, so it has to be reset first.
        previousBest_ = kInf;
        for (Slot& s : vocabs_) {
            if (s.installed) StartUtterance(s);
        }
        framesSearched_ = 1;
        return 1;
    }

    // Preparation.
    for (Slot& s : vocabs_) {
        if (!s.installed || !s.enabled) continue;
        for (size_t n = 0; n < s.vocab.nodes.size(); ++n) {
            const EseVocabNode& node = s.vocab.nodes[n];
            uint8_t& f = s.flags[n];
            if (node.first != node.end) {
                // Nodes entered in the last frame become active. Pruned ones that were not entered
                // again lose their scores in both arrays, as the arrays are swapped each frame and
                // a stale score could return from either. Other nodes keep their state.
                if (f & kEntered) {
                    f = static_cast<uint8_t>((f | kActive) & ~kEntered);
                } else if (f & kPruned) {
                    f = static_cast<uint8_t>(f & ~kPruned);
                    for (int32_t i = node.first; i < node.end; ++i) {
                        s.oldScores[static_cast<size_t>(i)].score = kInf;
                        s.newScores[static_cast<size_t>(i)].score = kInf;
                    }
                }
            } else {
                // A null node holds a score for a single frame. Clearing newScores here makes sure
                // that what it holds later was passed to it in this frame.
                f = static_cast<uint8_t>(f & ~(kActive | kEntered));
                if (static_cast<size_t>(node.first) < s.newScores.size())
                    s.newScores[static_cast<size_t>(node.first)].score = kInf;
            }
        }
    }
    // The best score of the current frame is not known yet, so the limit rests on the previous
    // one: a best of 5000 with a beam of 200000 gives 205000.
    const uint32_t limit = add(previousBest_, beam_);
    for (size_t b = 0; b < vocabs_.size(); ++b) {
        if (!vocabs_[b].installed || !vocabs_[b].enabled || !vocabs_[b].vocab.base) continue;
        std::vector<int32_t> chain;
        for (int32_t i = static_cast<int32_t>(b); i >= 0 && i < static_cast<int32_t>(vocabs_.size());
             i = vocabs_[static_cast<size_t>(i)].vocab.next) {
            // The chain ends at the first member that is not installed, or at a copy no path has
            // entered yet.
            if (!vocabs_[static_cast<size_t>(i)].installed ||
                (i != static_cast<int32_t>(b) && !vocabs_[static_cast<size_t>(i)].enabled))
                break;
            chain.push_back(i);
            // Stops the walk if the next links should form a circle.
            if (chain.size() > vocabs_.size()) break;
        }
        // Viterbi inside the active nodes.
        for (int32_t i : chain) {
            Slot& s = vocabs_[static_cast<size_t>(i)];
            for (int32_t n = s.vocab.base ? 0 : 2; n < static_cast<int32_t>(s.vocab.nodes.size()); ++n) {
                uint8_t& f = s.flags[static_cast<size_t>(n)];
                const EseVocabNode& node = s.vocab.nodes[static_cast<size_t>(n)];
                if (!(f & kActive) || node.first == node.end) continue;
                uint32_t m = kInf;
                Viterbi(s, n, &m);
                currentBest_ = std::min(currentBest_, m);
                // Losing kActive also keeps the node out of the exit step below. PassOn may still
                // enter it again in this same frame.
                if (m > limit) f = static_cast<uint8_t>((f & ~(kActive | kEntered)) | kPruned);
            }
        }
        // Exits of the emitting nodes.
        for (int32_t i : chain) {
            Slot& s = vocabs_[static_cast<size_t>(i)];
            for (int32_t n = s.vocab.base ? 0 : 2; n < static_cast<int32_t>(s.vocab.nodes.size()); ++n) {
                const uint8_t f = s.flags[static_cast<size_t>(n)];
                if ((f & (kActive | kEmitting)) != (kActive | kEmitting)) continue;
                const int32_t x = ExitState(s, n);
                // The exit starts from the old score, to which the label cost of this frame is
                // added below. The new score from Viterbi already contains that cost and would
                // count it twice.
                const Pair exit = s.oldScores[static_cast<size_t>(x)];
                if (exit.score > limit) continue;
                const uint32_t score = add(Cost(s.vocab.states[static_cast<size_t>(x)].label), exit.score);
                int32_t history = exit.history;
                if (f & kWordEnd) {
                    if (AddWordEnd(exit.history, i, n, &history) < 0) {
                        BroadcastError(kEseErrNoMemory);
                        // After an error the remaining steps are dropped, but the arrays are still
                        // swapped and the frame is counted.
                        goto exchange;
                    }
                }
                if (!PassOn(i, n, score, history)) goto exchange;
            }
        }
        // Null nodes entered this frame pass their new score on at once.
        for (int32_t i : chain) {
            Slot& s = vocabs_[static_cast<size_t>(i)];
            // Nodes are visited once, in rising order, so a path through several null nodes
            // crosses them in one frame when their numbers rise along it.
            for (int32_t n = std::max(s.firstNull, s.vocab.base ? 0 : 2);
                 n < static_cast<int32_t>(s.vocab.nodes.size()); ++n) {
                const uint8_t f = s.flags[static_cast<size_t>(n)];
                if (!(f & kEntered) || (f & (kFinal | kEmitting))) continue;
                const size_t at = static_cast<size_t>(s.vocab.nodes[static_cast<size_t>(n)].first);
                if (at >= s.newScores.size()) continue;
                const Pair here = s.newScores[at];
                if (here.score > limit) continue;
                int32_t history = here.history;
                if (f & kWordEnd) {
                    if (AddWordEnd(here.history, i, n, &history) < 0) {
                        BroadcastError(kEseErrNoMemory);
                        goto exchange;
                    }
                }
                // No label cost is added, because a null node takes up no frame.
                if (!PassOn(i, n, here.score, history)) goto exchange;
            }
        }
    }
exchange:
    for (Slot& s : vocabs_) {
        // From here on oldScores holds the latest frame, which is where BestFinal and the next
        // call look.
        if (s.installed && s.enabled) std::swap(s.oldScores, s.newScores);
    }
    previousBest_ = currentBest_;
    ++framesSearched_;
    return 1;
}

int32_t CEseDecoder::ActiveNodes() const
{
    int32_t n = 0;
    for (const Slot& s : vocabs_) {
        for (uint8_t f : s.flags) n += (f & kActive) != 0 ? 1 : 0;
    }
    return n;
}

// ---- results ----------------------------------------------------------------------------------------

uint32_t CEseDecoder::FillerThreshold() const
{
    if (reentry_ == kReentryOff) return kInf;
    uint32_t m = kInf;
    for (uint32_t v : fillerOld_) m = std::min(m, v);
    const auto k = static_cast<uint32_t>(k0_ - k1_ * rejection_);
    return (m / 100) * k + (k >> 1);
}

// Searches node 1 of the enabled bases for the cheapest path that has a history. Copies are left
// out, since their node 1 is a sentinel that no path enters.
bool CEseDecoder::BestFinal(uint32_t* score, int32_t* history, int32_t* slot) const
{
    *score = kInf;
    *history = kNoHistory;
    *slot = -1;
    for (size_t i = 0; i < vocabs_.size(); ++i) {
        const Slot& s = vocabs_[i];
        if (!s.installed || !s.enabled || !s.vocab.base || s.vocab.nodes.size() < 2) continue;
        const EseVocabNode& final = s.vocab.nodes[1];
        // A null final node has its first field equal to its end, so the range is widened by one
        // to cover its single slot.
        const int32_t end = final.first == final.end ? final.first + 1 : final.end;
        for (int32_t j = final.first; j < end && j < static_cast<int32_t>(s.oldScores.size()); ++j) {
            const Pair& p = s.oldScores[static_cast<size_t>(j)];
            if (p.history >= 0 && p.score < *score) {
                *score = p.score;
                *history = p.history;
                *slot = static_cast<int32_t>(i);
            }
        }
    }
    return *slot >= 0;
}

// Returns the word count if the path is accepted and 0 if it is rejected or missing. A rejected
// path still fills count and words, which is how TakeResult tells the two apart. The words point
// into result_ and last until the next call.
int32_t CEseDecoder::GetResult(int32_t* setHandle, int32_t* vocabId, int32_t* count, const uint32_t** words)
{
    *count = 0;
    *words = nullptr;
    result_.clear();
    lastThreshold_ = FillerThreshold();
    lastBest_ = previousBest_;
    if (framesSearched_ == 0) return 0;
    uint32_t score = kInf;
    int32_t history = kNoHistory, slot = -1;
    if (!BestFinal(&score, &history, &slot) || history < 0) return 0;
    // The path delivered is judged by its own score: the best of the last frame may be a partial path
    // (a word the grammar cannot end on) far cheaper than any complete one.
    lastBest_ = score;
    const Slot& s = vocabs_[static_cast<size_t>(slot)];
    *setHandle = s.vocab.setHandle;
    *vocabId = s.vocab.vocabId;
    const HistoryStore& store = stores_[static_cast<size_t>(s.store)];
    try {
        // Follows the records from the last word back to the root, whose previous id is negative.
        // An id that lies outside the store ends the walk.
        for (int32_t h = history; h >= 0;) {
            const size_t p = static_cast<size_t>(h >> 16), i = static_cast<size_t>(h & 0xFFFF);
            if (p >= store.partitions.size() || i >= store.partitions[p].size()) break;
            const Record& r = store.partitions[p][i];
            // Words 0 and 1 are the start and final nodes of a base and are not part of what was
            // said.
            if (r.word >= 1 && r.word != 1) result_.push_back(static_cast<uint32_t>(r.word));
            h = r.previous;
        }
    } catch (const std::bad_alloc&) {
        BroadcastError(kEseErrNoMemory);
        return -10;
    }
    std::reverse(result_.begin(), result_.end());
    const int32_t listId = s.vocab.external != nullptr ? s.vocab.external->listId : -1;
    for (uint32_t& w : result_) {
        const auto word = static_cast<int32_t>(w);
        const int32_t vocab = word >= kListWordBase ? listId : s.vocab.vocabId;
        // The lower half holds the word and the upper half its vocabulary: word 5 of vocabulary 3
        // becomes 3 * 65536 + 5 = 196613. Words of a copy carry the id of the external list.
        w = static_cast<uint32_t>(static_cast<uint16_t>(word)) |
            static_cast<uint32_t>(static_cast<uint16_t>(vocab)) << 16;
    }
    *count = static_cast<int32_t>(result_.size());
    *words = result_.data();
    return score <= lastThreshold_ ? *count : 0;
}

// Ends the utterance but leaves scores and flags alone; StartUtterance resets them. In timed mode
// the histories survive a call with false, so they are still there while TakeResult broadcasts.
void CEseDecoder::EndSearch(bool fullRelease)
{
    framesSearched_ = 0;
    nonSpeech_ = 0;
    inUtterance_ = 0;
    previousBest_ = kInf;
    if (fullRelease || !timed_) {
        for (HistoryStore& store : stores_) store.Clear();
    }
}

void CEseDecoder::TakeResult()
{
    int32_t set = 0, vocab = 0, count = 0;
    const uint32_t* words = nullptr;
    // Must come before EndSearch, which resets the frame count and best score and may empty the
    // stores. The words were copied into result_, so they remain readable afterwards.
    const int32_t accepted = GetResult(&set, &vocab, &count, &words);
    resultDelivered_ = 1;
    EndSearch(false);
    if (accepted > 0) {
        // The first argument is 1 for an accepted result and 0 for one that was found but
        // rejected. No path at all is reported as an error.
        BroadcastResult(1, set, vocab, words, count);
    } else if (count > 0) {
        BroadcastResult(0, set, vocab, words, count);
    } else {
        BroadcastError(kErrNoResult);
    }
    EndSearch(true);
}

// Hands three callbacks to eseDecoderPass, the last of which takes one frame from frame_. If the
// pass reports that it read nothing, the module goes to sleep.
int32_t CEseDecoder::Process()
{
    const bool read = eseDecoderPass(
        *this, frame_, labelsPerFrame_, [this] { noResultReported_ = false; },
        [this] {
            if (framesSearched_ > 0) {
                // In end mode 0 a search that has begun gives a result here. In end mode 1 it does
                // so only while the utterance is still open.
                if (!endMode_ || inUtterance_) TakeResult();
                EndSearch(true);
            } else if (!noResultReported_) {
                // One utterance, one report: in listening mode 0 the audio stop and the stream end both end it.
                noResultReported_ = true;
                BroadcastError(kErrNoResult);
            }
        },
        [this](int32_t flag) {
            // Error codes from Search are negative, so they do not match 0 and no result is taken
            // for them.
            if (Search(frame_.data(), flag) == 0 && endMode_) TakeResult();
            if (framesSearched_ > 0) noResultReported_ = false;
        });
    if (!read) Sleep();
    return 0;
}
