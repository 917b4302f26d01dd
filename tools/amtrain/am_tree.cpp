// State trees grown from a context-independent alignment.
#include "am_tree.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>

namespace amtrain {

namespace {

// Ties phone states to a limited set of labels by growing decision trees over phone context. Build
// pools the aligned frames by context, splits the leaf with the largest likelihood gain until the
// limit or the last useful split, then numbers the leaves as labels. Label walks the finished
// trees for one context, and TranscriptLabels does so for a whole transcript. Nodes store a
// question as a position in the class list, so the order of these classes is part of the model.
// Build, Label and QuestionTable all read the list of the currently selected language, which
// therefore must not change between them.
const std::vector<PhoneClass>& mandarinClasses()
{
    // Initials by manner, aspiration and place; finals by their vowel, medial and coda whatever the tone,
    // by tone whatever the final, and one class per initial and per final.
    static const std::vector<PhoneClass> classes = [] {
        std::vector<PhoneClass> c = {
            {"silence", {"SIL", "NOISE"}},
            {"stop", {"B", "P", "D", "T", "G", "K"}},
            {"affricate", {"J", "Q", "ZH", "CH", "Z", "C"}},
            {"aspirated", {"P", "T", "K", "Q", "CH", "C"}},
            {"unaspirated", {"B", "D", "G", "J", "ZH", "Z"}},
            {"fricative", {"F", "H", "X", "SH", "S", "R"}},
            {"sonorant-initial", {"M", "N", "L", "R"}},
            {"labial", {"B", "P", "M", "F"}},
            {"alveolar", {"D", "T", "N", "L"}},
            {"dental-sibilant", {"Z", "C", "S"}},
            {"retroflex", {"ZH", "CH", "SH", "R"}},
            {"palatal", {"J", "Q", "X"}},
            {"velar", {"G", "K", "H"}},
        };
        // Expands each toneless final to its five tonal phones, so "AN" becomes AN1, AN2, AN3, AN4
        // and AN5, and a question about a coda or medial ignores tone.
        const auto finals = [](std::initializer_list<const char*> bases) {
            std::vector<std::string> out;
            for (const char* b : bases) {
                for (char tone = '1'; tone <= '5'; ++tone) out.push_back(std::string(b) + tone);
            }
            return out;
        };
        const std::vector<std::string> all = [&] {
            std::vector<std::string> out;
            for (const std::string& f : mandarinFinals()) {
                for (char tone = '1'; tone <= '5'; ++tone) out.push_back(f + tone);
            }
            return out;
        }();
        c.push_back({"final", all});
        c.push_back({"n-coda", finals({"AN", "EN", "IAN", "IN", "UAN", "UEN", "VAN", "VN"})});
        c.push_back({"ng-coda", finals({"ANG", "ENG", "ONG", "IANG", "ING", "IONG", "UANG", "UENG"})});
        c.push_back({"i-glide-end", finals({"AI", "EI", "UAI", "UEI"})});
        c.push_back({"u-glide-end", finals({"AO", "OU", "IAO", "IOU"})});
        c.push_back({"i-medial", finals({"I", "IA", "IE", "IAO", "IOU", "IAN", "IN", "IANG", "ING", "IONG"})});
        c.push_back({"u-medial", finals({"U", "UA", "UO", "UAI", "UEI", "UAN", "UEN", "UANG", "UENG", "ONG"})});
        c.push_back({"v-medial", finals({"V", "VE", "VAN", "VN"})});
        c.push_back({"open-a", finals({"A", "IA", "UA"})});
        c.push_back({"mid-vowel-end", finals({"O", "E", "IE", "UO", "VE", "ER"})});
        c.push_back({"apical", finals({"II", "III"})});
        // The position in this array gives the tone digit: index 0 pairs with '1' and index 4, the
        // neutral tone, with '5'. Reordering the names alone would mislabel the classes.
        static const char* const kTones[] = {"tone1", "tone2", "tone3", "tone4", "neutral-tone"};
        for (int32_t tone = 0; tone < 5; ++tone) {
            std::vector<std::string> t;
            for (const std::string& f : mandarinFinals()) t.push_back(f + static_cast<char>('1' + tone));
            c.push_back({kTones[tone], t});
        }
        // Many classes share the name "initial" here, and "final-of-any-tone" below. That does no
        // harm to the trees, which identify a class by its index and never by its name.
        for (const std::string& i : mandarinInitials()) c.push_back({"initial", {i}});
        for (const std::string& f : mandarinFinals()) c.push_back({"final-of-any-tone", finals({f.c_str()})});
        return c;
    }();
    return classes;
}

}  // namespace

const std::vector<PhoneClass>& phoneClasses()
{
    // Each language's list is a function-local static built on first use, so the returned
    // reference stays valid after the selected language changes.
    if (selectedLanguage() == Language::Mandarin) return mandarinClasses();
    // Broad classes of American English phones by manner and place of articulation and vowel quality.
    static const std::vector<PhoneClass> classes = [] {
        std::vector<PhoneClass> c = {
            {"silence", {"SIL", "NOISE"}},
            {"vowel", {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY", "UH", "UW"}},
            {"front-vowel", {"AE", "EH", "EY", "IH", "IY"}},
            {"back-vowel", {"AA", "AO", "OW", "UH", "UW"}},
            {"central-vowel", {"AH", "ER"}},
            {"high-vowel", {"IH", "IY", "UH", "UW"}},
            {"low-vowel", {"AA", "AE", "AO", "AW", "AY"}},
            {"rounded", {"AO", "OW", "OY", "UH", "UW", "W"}},
            {"diphthong", {"AW", "AY", "EY", "OW", "OY"}},
            {"y-glide-end", {"AY", "EY", "IY", "OY", "Y"}},
            {"w-glide-end", {"AW", "OW", "UW", "W"}},
            {"rhotic", {"ER", "R"}},
            {"consonant", {"B",  "CH", "D", "DH", "F",  "G", "HH", "JH", "K", "L", "M", "N",
                           "NG", "P",  "R", "S",  "SH", "T", "TH", "V",  "W", "Y", "Z", "ZH"}},
            {"stop", {"B", "D", "G", "K", "P", "T"}},
            {"voiced-stop", {"B", "D", "G"}},
            {"unvoiced-stop", {"K", "P", "T"}},
            {"affricate", {"CH", "JH"}},
            {"fricative", {"DH", "F", "HH", "S", "SH", "TH", "V", "Z", "ZH"}},
            {"voiced-fricative", {"DH", "V", "Z", "ZH"}},
            {"unvoiced-fricative", {"F", "HH", "S", "SH", "TH"}},
            {"sibilant", {"CH", "JH", "S", "SH", "Z", "ZH"}},
            {"nasal", {"M", "N", "NG"}},
            {"liquid", {"L", "R"}},
            {"glide", {"W", "Y"}},
            {"voiced", {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY", "UH", "UW",
                        "B",  "D",  "G",  "JH", "DH", "V",  "Z",  "ZH", "M",  "N",  "NG", "L",  "R",  "W",  "Y"}},
            {"labial", {"B", "F", "M", "P", "V", "W"}},
            {"dental", {"DH", "TH"}},
            {"alveolar", {"D", "L", "N", "S", "T", "Z"}},
            {"postalveolar", {"CH", "JH", "SH", "ZH", "R", "Y"}},
            {"velar", {"G", "K", "NG"}},
            {"glottal", {"HH"}},
        };
        static const char* const kSingles[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH",
                                               "EH", "ER", "EY", "F",  "G",  "HH", "IH", "IY", "JH", "K",
                                               "L",  "M",  "N",  "NG", "OW", "OY", "P",  "R",  "S",  "SH",
                                               "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};
        // One class per phone lets a tree separate a single neighbour when no broad class fits.
        // SIL and NOISE get none, so a question can only take the two together.
        for (const char* p : kSingles) c.push_back({p, {p}});
        return c;
    }();
    return classes;
}

namespace {

// Sufficient statistics of a set of frames.
struct Stats {
    double n = 0;
    std::array<double, kFeatureDim> sum{}, sq{};
    // Counts, sums and squares are additive, so contexts can be merged or subtracted without going
    // back to the frames.
    void Add(const Stats& o)
    {
        n += o.n;
        for (size_t d = 0; d < kFeatureDim; ++d) {
            sum[d] += o.sum[d];
            sq[d] += o.sq[d];
        }
    }
    // The log-likelihood of the frames under their own diagonal Gaussian (without constant terms).
    double LogLikelihood(const std::array<double, kFeatureDim>& floor) const
    {
        // An empty set scores 0, which also avoids dividing by zero below.
        if (n <= 0) return 0;
        double s = 0;
        for (size_t d = 0; d < kFeatureDim; ++d) {
            const double m = sum[d] / n;
            // Variance is the mean square less the squared mean: values 1 and 3 give n 2, sum 4,
            // sq 10, so 10 / 2 - 4 = 1. The floor keeps the logarithm finite when the frames
            // hardly vary or rounding makes the difference negative.
            s += std::log(std::max(sq[d] / n - m * m, floor[d]));
        }
        // The omitted terms that depend only on the frame count cancel in bestSplit, where the
        // counts of both sides add up to the parent's.
        return -0.5 * n * s;
    }
};

// The frames of one tree by (second left, left, phone, right) context.
using ContextKey = std::array<int32_t, 4>;
using ContextStats = std::map<ContextKey, Stats>;

// Shifts a context of -2 to 1 onto key positions 0 to 3, so context 0 reads key[2], the phone
// itself.
int32_t keyPhone(const ContextKey& key, int32_t context) { return key[static_cast<size_t>(context + 2)]; }

// The phone `offset` places before or after phone i of a transcript; silence beyond its ends. Two places
// before a word's first phone lies the previous word's last phone (the optional silence between them is
// one place before), as the context builder places a left context before the word-boundary phone.
int32_t neighbor(const Transcript& t, size_t i, int32_t offset)
{
    // Signed arithmetic is needed because the position can fall before the start: i = 0 with
    // offset -2 must give -2, not a huge unsigned value.
    const auto at = static_cast<int64_t>(i) + offset;
    return at >= 0 && at < static_cast<int64_t>(t.phones.size()) ? t.phones[static_cast<size_t>(at)] : kSilence;
}

// The defaults mean "no split": question -1 marks a leaf that cannot be divided, and gain 0 makes
// bestSplit accept only a real improvement.
struct Candidate {
    double gain = 0;
    int32_t question = -1, context = 0;
};

// Turns the class names into one row per class with a 0 or 1 for each phone, so that a question
// costs one lookup. Rows keep the order of phoneClasses(), which the node values and QuestionTable
// rely on.
std::vector<std::vector<uint8_t>> classMembers()
{
    std::vector<std::vector<uint8_t>> out;
    for (const PhoneClass& c : phoneClasses()) {
        std::vector<uint8_t> member(static_cast<size_t>(phoneCount()), 0);
        // The index is used unchecked, so each name in a class list must be a phone of the
        // selected language.
        for (const std::string& p : c.phones) member[static_cast<size_t>(phoneIndex(p))] = 1;
        out.push_back(member);
    }
    return out;
}

// Tries every class at each of the four context positions and keeps the one that raises the
// likelihood most. The work grows with distinct contexts rather than frames, because the
// statistics are already pooled by key.
Candidate bestSplit(const ContextStats& stats, const std::vector<std::vector<uint8_t>>& members, int32_t minFrames,
                    const std::array<double, kFeatureDim>& floor)
{
    Stats all;
    for (const auto& [key, s] : stats) all.Add(s);
    const double parent = all.LogLikelihood(floor);
    Candidate best;
    for (int32_t context : {-2, -1, 0, 1}) {
        for (size_t q = 0; q < members.size(); ++q) {
            Stats yes;
            for (const auto& [key, s] : stats) {
                const int32_t phone = keyPhone(key, context);
                if (members[q][static_cast<size_t>(phone)] != 0) yes.Add(s);
            }
            // The "no" side is the total less the "yes" side, which saves a second pass over the
            // contexts.
            Stats no = all;
            for (size_t d = 0; d < kFeatureDim; ++d) {
                no.sum[d] -= yes.sum[d];
                no.sq[d] -= yes.sq[d];
            }
            no.n -= yes.n;
            // Both sides need enough frames: with a minimum of 100, a leaf of 250 frames cannot
            // split into 180 and 70. For a positive minimum this also drops questions that put
            // every frame on one side, such as context 0 in a tree that serves one phone.
            if (yes.n < minFrames || no.n < minFrames) continue;
            const double gain = yes.LogLikelihood(floor) + no.LogLikelihood(floor) - parent;
            // The strict comparison leaves a tie with the earlier candidate. "glottal" and the
            // single class "HH" have the same members, so the broad class, listed first, is the
            // one stored.
            if (gain > best.gain) best = {gain, static_cast<int32_t>(q), context};
        }
    }
    return best;
}

}  // namespace

void PhoneTrees::Build(const std::vector<TrainingUtterance>& data, int32_t maxLabels, int32_t minFrames,
                       const std::array<double, kFeatureDim>& floor)
{
    const int32_t treeCount = treeGroupCount() * kStates;
    std::vector<ContextStats> stats(static_cast<size_t>(treeCount));
    // Frames per unit, so that a leaf shared by several phones names the unit it saw most.
    std::vector<std::map<int32_t, double>> unitFrames(static_cast<size_t>(treeCount));
    for (const TrainingUtterance& u : data) {
        const Transcript& t = u.transcript;
        // Stops at the shorter of the two lists, so an utterance without an alignment adds
        // nothing.
        for (size_t f = 0; f < u.states.size() && f < u.features.size(); ++f) {
            // An aligned state counts along the transcript, not over the phone set: with three
            // states a phone, state 7 is state 1 of the phone at position 2.
            const auto i = static_cast<size_t>(u.states[f] / kStates);
            const int32_t phone = t.phones[i];
            const int32_t tree = kStates * treeGroup(phone) + u.states[f] % kStates;
            Stats& s =
                stats[static_cast<size_t>(tree)][{neighbor(t, i, -2), neighbor(t, i, -1), phone, neighbor(t, i, 1)}];
            s.n += 1;
            for (size_t d = 0; d < kFeatureDim; ++d) {
                s.sum[d] += u.features[f][d];
                s.sq[d] += double(u.features[f][d]) * u.features[f][d];
            }
        }
    }
    const std::vector<std::vector<uint8_t>> members = classMembers();
    // Leaves under growth: the node, its tree and its contexts.
    struct Leaf {
        // The node is held as an index because nodes_ may reallocate while it grows, which would
        // leave a pointer dangling.
        int32_t node, tree;
        ContextStats stats;
        Candidate split;
    };
    nodes_.clear();
    roots_.assign(static_cast<size_t>(treeCount), 0);
    std::vector<Leaf> leaves;
    for (int32_t tree = 0; tree < treeCount; ++tree) {
        roots_[static_cast<size_t>(tree)] = static_cast<int32_t>(nodes_.size());
        // Every tree gets a root even if it saw no frames, so Label finds an answer for any unit.
        nodes_.push_back({});
        Leaf leaf{roots_[static_cast<size_t>(tree)], tree, std::move(stats[static_cast<size_t>(tree)]), {}};
        const int32_t group = tree / kStates;
        // Silence and noise keep the default candidate with question -1, so the growth loop never
        // picks them and they stay at one label a state.
        if (group != treeGroup(kSilence) && group != treeGroup(noisePhone())) {
            leaf.split = bestSplit(leaf.stats, members, minFrames, floor);
        }
        leaves.push_back(std::move(leaf));
    }
    // Split the leaf with the largest gain while labels remain.
    while (static_cast<int32_t>(leaves.size()) < maxLabels) {
        size_t best = leaves.size();
        for (size_t i = 0; i < leaves.size(); ++i) {
            if (leaves[i].split.question >= 0 &&
                (best == leaves.size() || leaves[i].split.gain > leaves[best].split.gain)) {
                best = i;
            }
        }
        // No leaf has a split that gains and leaves enough frames on both sides, so growth ends
        // below the limit.
        if (best == leaves.size()) break;
        // Moved out before the erase, which shifts the later leaves and would make the index
        // stale.
        Leaf parent = std::move(leaves[best]);
        leaves.erase(leaves.begin() + static_cast<ptrdiff_t>(best));
        Leaf yes{static_cast<int32_t>(nodes_.size()), parent.tree, {}, {}};
        nodes_.push_back({});
        Leaf no{static_cast<int32_t>(nodes_.size()), parent.tree, {}, {}};
        nodes_.push_back({});
        const auto& member = members[static_cast<size_t>(parent.split.question)];
        for (auto& [key, s] : parent.stats) {
            const int32_t phone = keyPhone(key, parent.split.context);
            (member[static_cast<size_t>(phone)] != 0 ? yes : no).stats.emplace(key, s);
        }
        // This reference is taken only after both children have been appended, since push_back may
        // move the nodes.
        TreeNode& node = nodes_[static_cast<size_t>(parent.node)];
        // Stored as the row's byte offset in the question table: class 5 with 41 phones becomes
        // 205, and adding a phone index gives the byte to read.
        node.question = parent.split.question * phoneCount();
        node.context = parent.split.context;
        node.no = no.node;
        node.yes = yes.node;
        // Only the two new leaves need scoring. A split changes no other leaf's frames, so their
        // stored candidates remain correct.
        yes.split = bestSplit(yes.stats, members, minFrames, floor);
        no.split = bestSplit(no.stats, members, minFrames, floor);
        leaves.push_back(std::move(yes));
        leaves.push_back(std::move(no));
    }
    // A leaf's unit: the state of the phone it saw most (the first phone of its group when it saw none).
    std::vector<int32_t> leafUnit;
    for (const Leaf& leaf : leaves) {
        const int32_t state = leaf.tree % kStates;
        int32_t phone = -1;
        std::map<int32_t, double> frames;
        for (const auto& [key, s] : leaf.stats) frames[key[2]] += s.n;
        // Starts below any count so that the first phone is taken; on a tie the lower phone index
        // wins, as the map is in key order.
        double most = -1;
        for (const auto& [p, n] : frames) {
            if (n > most) {
                most = n;
                phone = p;
            }
        }
        if (phone < 0) {
            // Relies on each group having at least one phone, otherwise the search would run past
            // the phone set.
            phone = 0;
            while (treeGroup(phone) != leaf.tree / kStates) ++phone;
        }
        leafUnit.push_back(kStates * phone + state);
    }
    // Labels in unit order, so that the context-independent layout (3 p + s) remains for unsplit units.
    std::vector<size_t> order(leaves.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Leaves split from one phone state often share a unit; the stable sort keeps them in growth
    // order, so numbering is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return leafUnit[a] < leafUnit[b]; });
    unitOfLabel_.clear();
    leafGaussians_.clear();
    for (size_t i : order) {
        const Leaf& leaf = leaves[i];
        TreeNode& node = nodes_[static_cast<size_t>(leaf.node)];
        // The reset restores question -1, which marks a leaf for Label, and `yes` then takes the
        // next free label number.
        node = {};
        node.yes = static_cast<int32_t>(unitOfLabel_.size());
        unitOfLabel_.push_back(leafUnit[i]);
        Stats all;
        for (const auto& [key, s] : leaf.stats) all.Add(s);
        Gaussian g;
        for (size_t d = 0; d < kFeatureDim; ++d) {
            // A leaf without frames divides by 1 instead of 0 and ends up with a zero mean and the
            // floor as its variance.
            const double n = std::max(all.n, 1.0);
            g.mean[d] = all.sum[d] / n;
            g.var[d] = std::max(all.sq[d] / n - g.mean[d] * g.mean[d], floor[d]);
        }
        g.Prepare();
        leafGaussians_.push_back(g);
    }
}

int32_t PhoneTrees::Label(int32_t unit, int32_t left, int32_t right) const
{
    return Label(unit, kSilence, left, right);
}

int32_t PhoneTrees::Label(int32_t unit, int32_t left2, int32_t left, int32_t right) const
{
    // The membership rows are rebuilt on each call, a cost to bear in mind when labelling in a
    // loop.
    const std::vector<std::vector<uint8_t>> members = classMembers();
    const int32_t self = unit / kStates;
    int32_t node = roots_[static_cast<size_t>(kStates * treeGroup(self) + unit % kStates)];
    while (nodes_[static_cast<size_t>(node)].question >= 0) {
        const TreeNode& n = nodes_[static_cast<size_t>(node)];
        const int32_t phone = n.context < -1 ? left2 : n.context < 0 ? left : n.context > 0 ? right : self;
        // Division undoes the scaling done in Build: 205 with 41 phones is class 5 again, and the
        // phone's entry in that row picks the child.
        node = members[static_cast<size_t>(n.question / phoneCount())][static_cast<size_t>(phone)] != 0 ? n.yes : n.no;
    }
    return nodes_[static_cast<size_t>(node)].yes;
}

std::vector<int32_t> PhoneTrees::TranscriptLabels(const Transcript& t) const
{
    std::vector<int32_t> out;
    for (size_t i = 0; i < t.phones.size(); ++i) {
        for (int32_t s = 0; s < kStates; ++s) {
            // Uses the same neighbour rule as Build, so a context is looked up as it was trained.
            // With three states a phone, the label of state s at position i lands at 3 i + s, the
            // numbering of the aligned states.
            out.push_back(Label(kStates * t.phones[i] + s, neighbor(t, i, -2), neighbor(t, i, -1), neighbor(t, i, 1)));
        }
    }
    return out;
}

std::vector<uint8_t> PhoneTrees::QuestionTable() const
{
    std::vector<uint8_t> table;
    // Rows are joined in class order without padding, which is what makes a node's question value
    // a valid offset here.
    for (const std::vector<uint8_t>& m : classMembers()) table.insert(table.end(), m.begin(), m.end());
    return table;
}

}  // namespace amtrain
