// Init-data records from trained phone HMMs.
#include "am_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "frontend/frame_labeler.h"

namespace amtrain {

namespace {

using Vec = std::array<double, kFeatureDim>;

// A prototype of the labeller: a diagonal Gaussian and its label (-1 for clusters and members).
struct Proto {
    Vec mean{}, var{};
    double logWeight = 0;
    int32_t label = -1;
};

double distance(const Vec& a, const Vec& b, const Vec& scale)
{
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = (a[i] - b[i]) / scale[i];
        s += d * d;
    }
    return s;
}

// K-means over points (weighted equally) into at most k groups; returns the group of every point. Starts
// from points spread through the list, then iterates.
std::vector<int32_t> kmeans(const std::vector<Vec>& points, int32_t k, const Vec& scale, int32_t threads)
{
    const size_t n = points.size();
    k = std::max(1, std::min<int32_t>(k, static_cast<int32_t>(n)));
    std::vector<Vec> centers;
    for (int32_t c = 0; c < k; ++c) centers.push_back(points[static_cast<size_t>(c) * n / static_cast<size_t>(k)]);
    std::vector<int32_t> group(n, 0);
    for (int32_t iteration = 0; iteration < 12; ++iteration) {
        parallelFor(n, threads, [&](size_t i) {
            double best = std::numeric_limits<double>::max();
            for (int32_t c = 0; c < k; ++c) {
                const double d = distance(points[i], centers[static_cast<size_t>(c)], scale);
                if (d < best) {
                    best = d;
                    group[i] = c;
                }
            }
        });
        std::vector<Vec> sum(static_cast<size_t>(k), Vec{});
        std::vector<int32_t> count(static_cast<size_t>(k), 0);
        for (size_t i = 0; i < n; ++i) {
            for (size_t d = 0; d < kFeatureDim; ++d) sum[static_cast<size_t>(group[i])][d] += points[i][d];
            ++count[static_cast<size_t>(group[i])];
        }
        for (int32_t c = 0; c < k; ++c) {
            if (count[static_cast<size_t>(c)] == 0) continue;  // an empty group keeps its centre
            for (size_t d = 0; d < kFeatureDim; ++d) {
                centers[static_cast<size_t>(c)][d] = sum[static_cast<size_t>(c)][d] / count[static_cast<size_t>(c)];
            }
        }
    }
    // Renumber the groups that kept points, in order of first use.
    std::vector<int32_t> renumber(static_cast<size_t>(k), -1);
    int32_t used = 0;
    for (int32_t& g : group) {
        if (renumber[static_cast<size_t>(g)] < 0) renumber[static_cast<size_t>(g)] = used++;
        g = renumber[static_cast<size_t>(g)];
    }
    return group;
}

// The moment-matched Gaussian of a set of prototypes (equal shares).
Proto merged(const std::vector<const Proto*>& parts)
{
    Proto out;
    const auto n = static_cast<double>(parts.size());
    for (size_t d = 0; d < kFeatureDim; ++d) {
        double m = 0, second = 0;
        for (const Proto* p : parts) {
            m += p->mean[d];
            second += p->var[d] + p->mean[d] * p->mean[d];
        }
        m /= n;
        out.mean[d] = m;
        out.var[d] = std::max(second / n - m * m, 1e-3);
    }
    return out;
}

// One quantised level: a mean and a standard deviation.
struct Level {
    double mean, sigma;
};

// Levels of one slot by k-means over (mean / global sigma, 2 ln sigma) of every prototype.
std::vector<Level> slotLevels(const std::vector<Proto>& protos, size_t slot, double globalSigma)
{
    std::vector<std::pair<double, double>> points;
    for (const Proto& p : protos) points.emplace_back(p.mean[slot] / globalSigma, std::log(p.var[slot]));
    std::vector<size_t> order(points.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return points[a] < points[b]; });
    const size_t k = std::min<size_t>(kLevels, points.size());
    std::vector<std::pair<double, double>> centers;
    for (size_t c = 0; c < k; ++c) centers.push_back(points[order[(2 * c + 1) * points.size() / (2 * k)]]);
    std::vector<size_t> group(points.size(), 0);
    for (int32_t iteration = 0; iteration < 15; ++iteration) {
        for (size_t i = 0; i < points.size(); ++i) {
            double best = std::numeric_limits<double>::max();
            for (size_t c = 0; c < k; ++c) {
                const double a = points[i].first - centers[c].first, b = points[i].second - centers[c].second;
                if (a * a + b * b < best) {
                    best = a * a + b * b;
                    group[i] = c;
                }
            }
        }
        std::vector<std::pair<double, double>> sum(k, {0, 0});
        std::vector<int32_t> count(k, 0);
        for (size_t i = 0; i < points.size(); ++i) {
            sum[group[i]].first += points[i].first;
            sum[group[i]].second += points[i].second;
            ++count[group[i]];
        }
        for (size_t c = 0; c < k; ++c) {
            if (count[c] > 0) centers[c] = {sum[c].first / count[c], sum[c].second / count[c]};
        }
    }
    std::vector<Level> levels;
    for (const auto& c : centers) levels.push_back({c.first * globalSigma, std::exp(c.second / 2)});
    return levels;
}

int32_t nearestLevel(const std::vector<Level>& levels, double mean, double var, double globalSigma)
{
    int32_t best = 0;
    double bestD = std::numeric_limits<double>::max();
    for (size_t k = 0; k < levels.size(); ++k) {
        const double a = (mean - levels[k].mean) / globalSigma;
        const double b = std::log(var) - 2 * std::log(levels[k].sigma);
        if (a * a + b * b < bestD) {
            bestD = a * a + b * b;
            best = static_cast<int32_t>(k);
        }
    }
    return best;
}

}  // namespace

Bytes labelerRecord(const Hmm& hmm, const Vec& globalVar, const Vec& low, const Vec& high, int32_t threads,
                    LabelerStats* stats)
{
    Vec scale;
    for (size_t d = 0; d < kFeatureDim; ++d) scale[d] = std::sqrt(globalVar[d]);
    // Entries: every component of every state, labelled with the state.
    std::vector<Proto> entries;
    int32_t maxComponents = 1;
    for (int32_t l = 0; l < hmm.Labels(); ++l) {
        const State& s = hmm.States()[static_cast<size_t>(l)];
        maxComponents = std::max(maxComponents, static_cast<int32_t>(s.mixture.size()));
        for (const Gaussian& g : s.mixture) entries.push_back({g.mean, g.var, std::log(std::max(g.weight, 1e-6)), l});
    }
    // Members group nearby entries, clusters group members.
    std::vector<Vec> points;
    for (const Proto& e : entries) points.push_back(e.mean);
    const auto memberTarget = static_cast<int32_t>(std::clamp<size_t>(entries.size() / 2, 1, 512));
    const std::vector<int32_t> memberOf = kmeans(points, memberTarget, scale, threads);
    const int32_t members = *std::max_element(memberOf.begin(), memberOf.end()) + 1;
    std::vector<std::vector<const Proto*>> memberParts(static_cast<size_t>(members));
    for (size_t i = 0; i < entries.size(); ++i) memberParts[static_cast<size_t>(memberOf[i])].push_back(&entries[i]);
    std::vector<Proto> memberProtos;
    for (const auto& parts : memberParts) memberProtos.push_back(merged(parts));
    points.clear();
    for (const Proto& m : memberProtos) points.push_back(m.mean);
    const std::vector<int32_t> clusterOf = kmeans(points, std::clamp(members / 8, 1, 48), scale, threads);
    const int32_t clusters = *std::max_element(clusterOf.begin(), clusterOf.end()) + 1;
    std::vector<std::vector<const Proto*>> clusterParts(static_cast<size_t>(clusters));
    for (size_t i = 0; i < entries.size(); ++i) {
        clusterParts[static_cast<size_t>(clusterOf[static_cast<size_t>(memberOf[i])])].push_back(&entries[i]);
    }
    std::vector<Proto> clusterProtos;
    for (const auto& parts : clusterParts) clusterProtos.push_back(merged(parts));

    // Orders: members by cluster, entries by member (children of a parent are consecutive).
    std::vector<int32_t> memberOrder(static_cast<size_t>(members));
    std::iota(memberOrder.begin(), memberOrder.end(), 0);
    std::stable_sort(memberOrder.begin(), memberOrder.end(), [&](int32_t a, int32_t b) {
        return clusterOf[static_cast<size_t>(a)] < clusterOf[static_cast<size_t>(b)];
    });
    std::vector<int32_t> memberRank(static_cast<size_t>(members));
    for (int32_t i = 0; i < members; ++i) memberRank[static_cast<size_t>(memberOrder[static_cast<size_t>(i)])] = i;
    std::vector<size_t> entryOrder(entries.size());
    std::iota(entryOrder.begin(), entryOrder.end(), 0);
    std::stable_sort(entryOrder.begin(), entryOrder.end(), [&](size_t a, size_t b) {
        return memberRank[static_cast<size_t>(memberOf[a])] < memberRank[static_cast<size_t>(memberOf[b])];
    });

    // Levels per slot over every prototype.
    std::vector<Proto> all = entries;
    all.insert(all.end(), memberProtos.begin(), memberProtos.end());
    all.insert(all.end(), clusterProtos.begin(), clusterProtos.end());
    std::vector<std::vector<Level>> levels(kFeatureDim);
    parallelFor(kFeatureDim, threads, [&](size_t q) { levels[q] = slotLevels(all, q, scale[q]); });

    // The scale C: every level score, its intermediate products and every prototype's sum must stay
    // within 32 bits over the feature range seen in training (widened by a quarter each side).
    double worstSum = 0, worstProduct = 0;
    for (size_t q = 0; q < kFeatureDim; ++q) {
        const double margin = (high[q] - low[q]) * 0.25 + 1;
        const double lo = low[q] - margin, hi = high[q] + margin;
        double slotWorst = 0;
        for (const Level& lv : levels[q]) {
            const double t1 = 1 / (2 * lv.sigma * lv.sigma);
            const double far = std::max(std::abs(lo - lv.mean), std::abs(hi - lv.mean));
            const double xMax = std::max(std::abs(lo), std::abs(hi));
            slotWorst = std::max(slotWorst, t1 * far * far + std::abs(std::log(lv.sigma)) + t1 * lv.mean * lv.mean);
            worstProduct = std::max(worstProduct, t1 * (xMax + 2 * std::abs(lv.mean)) * xMax);
        }
        worstSum += slotWorst;
    }
    double worstConstant = 0;
    for (const Proto& e : entries) worstConstant = std::max(worstConstant, std::abs(e.logWeight));
    const double limit = 1 << 30;
    const double c = std::floor(std::min({limit / (worstSum + worstConstant), limit / worstProduct, 1048576.0}));
    stats->scale = c;
    stats->worstCase = static_cast<int64_t>(c * (worstSum + worstConstant));

    std::vector<int32_t> t0, t1, t2;
    for (size_t q = 0; q < kFeatureDim; ++q) {
        for (int32_t k = 0; k < kLevels; ++k) {
            const Level lv =
                levels[q][static_cast<size_t>(std::min<int32_t>(k, static_cast<int32_t>(levels[q].size()) - 1))];
            const auto a = static_cast<int32_t>(std::min(-1L, std::lround(-c / (2 * lv.sigma * lv.sigma))));
            const auto b = static_cast<int32_t>(std::lround(-2 * lv.mean));
            const double m = -b / 2.0;
            t1.push_back(a);
            t2.push_back(b);
            t0.push_back(static_cast<int32_t>(std::lround(a * m * m - c * std::log(lv.sigma))));
        }
    }
    const auto indicesOf = [&](const Proto& p, std::vector<int32_t>* out) {
        for (size_t q = 0; q < kFeatureDim; ++q) out->push_back(nearestLevel(levels[q], p.mean[q], p.var[q], scale[q]));
    };
    std::vector<int32_t> clusterIdx, memberIdx, entryIdx, clusterConst, memberConst, entryConst, clusterCount,
        memberCount, labelMap;
    for (int32_t g = 0; g < clusters; ++g) {
        indicesOf(clusterProtos[static_cast<size_t>(g)], &clusterIdx);
        clusterConst.push_back(0);
        clusterCount.push_back(static_cast<int32_t>(std::count(clusterOf.begin(), clusterOf.end(), g)));
    }
    for (int32_t m : memberOrder) {
        indicesOf(memberProtos[static_cast<size_t>(m)], &memberIdx);
        memberConst.push_back(0);
        memberCount.push_back(static_cast<int32_t>(std::count(memberOf.begin(), memberOf.end(), m)));
    }
    for (size_t i : entryOrder) {
        indicesOf(entries[i], &entryIdx);
        entryConst.push_back(static_cast<int32_t>(std::lround(c * entries[i].logWeight)));
        labelMap.push_back(entries[i].label);
    }
    // Budgets: the entry stage scores at least L x (most components of a label) entries, so at least L
    // labels; the member stage keeps enough members that even the smallest ones hold that many entries.
    const int32_t budget = kLabelsPerFrame * maxComponents;
    std::vector<int32_t> smallest = memberCount;
    std::sort(smallest.begin(), smallest.end());
    int32_t memberBudget = 0;
    for (int32_t held = 0; memberBudget < members && held < budget; ++memberBudget) {
        held += smallest[static_cast<size_t>(memberBudget)];
    }
    const auto entryCount = static_cast<int32_t>(entries.size());
    modelwriter::Record r(60);
    r.Set(0, kDim);
    r.Set(1, clusters);
    r.Set(3, entryCount);
    r.Set(10, clusters);
    r.Set(11, members);
    r.Set(12, entryCount);
    r.Set(14, std::max(entryCount, hmm.Labels()));
    r.Set(19, kFeatureDim);
    r.Set(21, kLevels);
    r.Set(22, members);
    r.Set(24, entryCount);
    r.Set(26, 1000000000);
    r.Set(27, 1000000000);
    r.Set(28, memberBudget);
    r.Set(29, budget);
    r.Set(30, kLabelsPerFrame);
    r.Set(32, r.Table32(t0));
    r.Set(33, r.Table32(t1));
    r.Set(34, r.Table32(t2));
    r.Set(35, r.Table8(clusterIdx));
    r.Set(36, r.Table8(memberIdx));
    r.Set(37, r.Table8(entryIdx));
    r.Set(38, r.Table32(clusterConst));
    r.Set(39, r.Table32(memberConst));
    r.Set(40, r.Table32(entryConst));
    r.Set(57, r.Table32(clusterCount));
    r.Set(58, r.Table32(memberCount));
    r.Set(59, r.Table32(labelMap));
    stats->memberBudget = memberBudget;
    stats->entryBudget = budget;
    stats->clusters = clusters;
    stats->members = members;
    stats->entries = entryCount;
    return r.Data();
}

namespace {

struct Mixture13 {
    std::vector<std::array<double, kDim>> mean, var;
    std::vector<double> weight;
};

// A few diagonal components by hard-assignment k-means iterations.
Mixture13 fitMixture(const std::vector<RawVector>& frames, int32_t components)
{
    Mixture13 m;
    const size_t n = frames.size();
    const auto k = static_cast<size_t>(std::max(1, std::min<int32_t>(components, static_cast<int32_t>(n))));
    std::vector<size_t> group(n, 0);
    for (size_t i = 0; i < n; ++i) group[i] = i * k / std::max<size_t>(n, 1);
    // Start from groups of frames sorted by energy.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return frames[a][kDim - 1] < frames[b][kDim - 1]; });
    for (size_t i = 0; i < n; ++i) group[order[i]] = i * k / n;
    for (int32_t iteration = 0; iteration < 10; ++iteration) {
        m.mean.assign(k, {});
        m.var.assign(k, {});
        m.weight.assign(k, 0);
        for (size_t i = 0; i < n; ++i) {
            for (size_t d = 0; d < kDim; ++d) {
                m.mean[group[i]][d] += frames[i][d];
                m.var[group[i]][d] += double(frames[i][d]) * frames[i][d];
            }
            m.weight[group[i]] += 1;
        }
        for (size_t c = 0; c < k; ++c) {
            const double w = std::max(m.weight[c], 1.0);
            for (size_t d = 0; d < kDim; ++d) {
                m.mean[c][d] /= w;
                m.var[c][d] = std::max(m.var[c][d] / w - m.mean[c][d] * m.mean[c][d], 4.0);
            }
            m.weight[c] = std::max(m.weight[c], 1.0) / static_cast<double>(n);
        }
        for (size_t i = 0; i < n; ++i) {
            double best = -std::numeric_limits<double>::max();
            for (size_t c = 0; c < k; ++c) {
                double s = std::log(m.weight[c]);
                for (size_t d = 0; d < kDim; ++d) {
                    const double x = frames[i][d] - m.mean[c][d];
                    s -= 0.5 * (std::log(m.var[c][d]) + x * x / m.var[c][d]);
                }
                if (s > best) {
                    best = s;
                    group[i] = c;
                }
            }
        }
    }
    return m;
}

}  // namespace

Bytes classifierRecord(const std::vector<RawVector>& speech, const std::vector<RawVector>& silence,
                       const std::vector<RawVector>& zeros)
{
    constexpr int32_t kComponents = 4;
    const Mixture13 sp = fitMixture(speech, kComponents);
    Mixture13 sl = fitMixture(silence, kComponents);
    // Digital silence in a component of its own, so that the components of the corpus's silences stay as
    // they are; its weight is its share of all the silence frames.
    if (!zeros.empty()) {
        const Mixture13 z = fitMixture(zeros, 1);
        sl.mean.push_back(z.mean.front());
        sl.var.push_back(z.var.front());
        sl.weight.push_back(static_cast<double>(zeros.size()) / static_cast<double>(zeros.size() + silence.size()));
    }
    // Scale P: scores are P times log-likelihoods; the sum of precision x squared distance over the
    // frames seen must fit 31 bits.
    double worst = 1;
    for (const Mixture13* m : {&sp, static_cast<const Mixture13*>(&sl)}) {
        for (const auto* frames : {&speech, &silence, &zeros}) {
            for (const RawVector& x : *frames) {
                for (size_t c = 0; c < m->mean.size(); ++c) {
                    double s = 0;
                    for (size_t d = 0; d < kDim; ++d) {
                        const double v = x[d] - m->mean[c][d];
                        s += v * v / m->var[c][d];
                    }
                    worst = std::max(worst, s);
                }
            }
        }
    }
    const double p = std::floor(std::min(65536.0, 1.0e9 / (worst * 1.5)));
    const auto table = [&](const Mixture13& m) {
        std::vector<int32_t> out;
        for (const auto& mean : m.mean) {
            for (double v : mean) out.push_back(static_cast<int32_t>(std::lround(v)));
        }
        for (const auto& var : m.var) {
            for (double v : var) out.push_back(static_cast<int32_t>(std::max(1L, std::lround(p / v))));
        }
        for (size_t c = 0; c < m.mean.size(); ++c) {
            double s = std::log(m.weight[c]);
            for (double v : m.var[c]) s -= 0.5 * std::log(v);
            out.push_back(static_cast<int32_t>(std::lround(p * s)));
        }
        return out;
    };
    // Gating: a 15-frame window; speech from 9 speech decisions, silence below 4; back-off 10 frames; a
    // 30-frame delay line, so a word latches 0.2 s after it starts.
    modelwriter::Record r(13);
    r.Set(0, 1);
    r.Set(2, 15);
    r.Set(3, 4);
    r.Set(4, 9);
    r.Set(5, 10);
    r.Set(7, kDim);
    r.Set(8, static_cast<int64_t>(sl.mean.size()));
    r.Set(9, static_cast<int64_t>(sp.mean.size()));
    r.Set(12, 30);
    r.Set(10, r.Table32(table(sl)));
    r.Set(11, r.Table32(table(sp)));
    return r.Data();
}

std::vector<int32_t> rankCosts(const std::vector<int64_t>& histogram, int64_t outside, int32_t labels, double weight)
{
    const auto l = static_cast<int32_t>(histogram.size());
    double total = static_cast<double>(outside) + 1;
    for (int64_t h : histogram) total += static_cast<double>(h) + 1;
    std::vector<double> cost(static_cast<size_t>(l) + 1);
    for (int32_t r = 0; r < l; ++r)
        cost[static_cast<size_t>(r)] = -std::log((static_cast<double>(histogram[static_cast<size_t>(r)]) + 1) / total);
    // A label outside the list: the outside share spread over the labels that could be there.
    const double others = std::max(1, labels - l);
    cost[static_cast<size_t>(l)] = -std::log((static_cast<double>(outside) + 1) / total / others);
    // Worse ranks never cost less.
    for (size_t r = 1; r < cost.size(); ++r) cost[r] = std::max(cost[r], cost[r - 1]);
    std::vector<int32_t> out(501, 0);
    const double base = cost[0];
    const double scale = kCostScale * weight;
    for (int32_t r = 0; r < l; ++r)
        out[static_cast<size_t>(r) + 1] =
            static_cast<int32_t>(std::lround(scale * (cost[static_cast<size_t>(r)] - base)));
    const auto beyond = static_cast<int32_t>(std::lround(scale * (cost[static_cast<size_t>(l)] - base)));
    for (size_t r = static_cast<size_t>(l) + 1; r < out.size(); ++r) out[r] = beyond;
    return out;
}

bool rankHistogram(const Bytes& record, const std::vector<TrainingUtterance>& data, int32_t threads,
                   std::vector<int64_t>* histogram, int64_t* outside)
{
    const auto count = static_cast<size_t>(std::max(1, threads));
    std::vector<CEseFrameLabeller> labelers(count);
    for (CEseFrameLabeller& l : labelers) {
        if (l.Configure(record.data(), static_cast<uint32_t>(record.size())) != 0) return false;
    }
    std::vector<std::vector<int64_t>> parts(count, std::vector<int64_t>(kLabelsPerFrame + 1, 0));
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (size_t t = 0; t < count; ++t) {
        pool.emplace_back([&, t] {
            for (size_t i = next++; i < data.size(); i = next++) {
                const TrainingUtterance& u = data[i];
                for (size_t f = 0; f < u.alignment.size(); ++f) {
                    const int16_t* ids = labelers[t].LabelFrame(u.features[f].data());
                    int32_t rank = kLabelsPerFrame;
                    for (int32_t r = 0; r < kLabelsPerFrame; ++r) {
                        if (ids[r] == u.alignment[f]) {
                            rank = r;
                            break;
                        }
                    }
                    ++parts[t][static_cast<size_t>(rank)];
                }
            }
        });
    }
    for (std::thread& t : pool) t.join();
    histogram->assign(kLabelsPerFrame, 0);
    *outside = 0;
    for (const auto& p : parts) {
        for (int32_t r = 0; r < kLabelsPerFrame; ++r) (*histogram)[static_cast<size_t>(r)] += p[static_cast<size_t>(r)];
        *outside += p[kLabelsPerFrame];
    }
    return true;
}

void stateCosts(const Hmm& units, std::vector<int32_t>* self, std::vector<int32_t>* forward)
{
    self->clear();
    forward->clear();
    for (const State& s : units.States()) {
        self->push_back(static_cast<int32_t>(std::lround(-kCostScale * std::log(s.selfProb))));
        forward->push_back(static_cast<int32_t>(std::lround(-kCostScale * std::log(1 - s.selfProb))));
    }
}

void recognitionStateCosts(const Hmm& units, int32_t phoneExit, std::vector<int32_t>* self,
                           std::vector<int32_t>* forward)
{
    stateCosts(units, self, forward);
    for (size_t u = kStates - 1; u < forward->size(); u += kStates) (*forward)[u] += phoneExit;
}

std::vector<int32_t> decoderRankCosts(const std::vector<int32_t>& costs, int32_t frameCost)
{
    std::vector<int32_t> out = costs;
    for (size_t r = 1; r < out.size(); ++r) out[r] += frameCost;
    return out;
}

Bytes recognitionDecoderRecord(int32_t labels, const std::vector<int32_t>& costs, const RejectionContent& rejection)
{
    // The decoder ends the utterance after 30 non-speech frames; beam 300000 (600 nats).
    // Rejection: a result is accepted when its score p <= (K / 100) f, f the filler's (the free phone loop
    // over the units, each costing its best-ranked label). Every frame of both costs the frame cost c, so
    // over T frames the rule is (p - f) / T <= (K / 100 - 1) (c + f / T): a margin per frame that noise,
    // which raises the filler's cost per frame, widens only a little, where a bare ratio widened it in
    // proportion (foreign phrases in noise came within the own phrases' ratios). On the recipe's held-out
    // voices own commands score far less a frame above the filler than other grammars' phrases do, at every
    // noise level. R = 5 starts it; R = 0 turns rejection off.
    modelwriter::Record r(11);
    r.Set(0, 1);
    r.Set(1, 300000);
    r.Set(3, 0);
    r.Set(4, 5);
    r.Set(5, rejection.base);
    r.Set(6, kRejectionStep);
    r.Set(7, 30);
    r.Set(8, kLabelsPerFrame);
    r.Set(9, labels);
    r.Set(10, r.Table32(decoderRankCosts(costs, rejection.frameCost)));
    return r.Data();
}

Bytes baseformDecoderRecord(const Hmm& units, const std::vector<TrainingUtterance>& data)
{
    const int32_t phones = units.Labels() / kStates;
    // Phone bigrams of the alignments (add-one), as costs of entering phone p after phone q.
    std::vector<double> pairs(static_cast<size_t>(phones * phones), 1.0);
    for (const TrainingUtterance& u : data) {
        int32_t previous = -1;
        for (size_t t = 0; t < u.alignment.size(); ++t) {
            const int32_t p = u.alignment[t] / kStates;
            if (t > 0 && u.alignment[t] == u.alignment[t - 1]) continue;
            if (u.alignment[t] % kStates == 0 && previous >= 0) pairs[static_cast<size_t>(previous * phones + p)] += 1;
            if (u.alignment[t] % kStates == kStates - 1) previous = p;
        }
    }
    std::vector<int32_t> self, forward;
    stateCosts(units, &self, &forward);
    std::vector<int32_t> table, predecessors;
    for (int32_t p = 0; p < phones; ++p) {
        for (int32_t s = 0; s < kStates; ++s) {
            const int32_t u = kStates * p + s;
            const bool start = s == 0;
            table.insert(table.end(),
                         {self[static_cast<size_t>(u)], forward[static_cast<size_t>(u)], start ? phones : 0,
                          start ? p * phones : 0});
        }
        for (int32_t q = 0; q < phones; ++q) {
            double row = 0;
            for (int32_t x = 0; x < phones; ++x) row += pairs[static_cast<size_t>(q * phones + x)];
            const double prob = pairs[static_cast<size_t>(q * phones + p)] / row;
            predecessors.push_back(kStates * q + kStates - 1);
            predecessors.push_back(static_cast<int32_t>(std::lround(-kCostScale * std::log(prob)) +
                                                        forward[static_cast<size_t>(kStates * q + kStates - 1)]));
        }
    }
    // Rows 1 and 2 add a phone-insertion penalty (1 and 3 nats), giving shorter alternatives.
    modelwriter::Record r(7);
    r.Set(2, kBaseformRows);
    r.Set(3, r.Table32({kCostScale, 3 * kCostScale}));
    r.Set(4, r.Table32({0, 0}));
    r.Set(5, r.Table32(table));
    r.Set(6, r.Table32(predecessors));
    return r.Data();
}

Bytes modelRecord(const PhoneTrees& trees, const Hmm& units, const std::vector<int32_t>& costs, int32_t phoneExit)
{
    const int32_t labels = trees.Labels();
    const int32_t phones = units.Labels() / kStates;
    modelwriter::Record r(28);
    r.Set(1, phones);
    r.Set(2, units.Labels());  // units: three per phone
    r.Set(3, labels);
    r.Set(5, kLabelsPerFrame);
    r.Set(7, kSilence | kSilence << 16);  // bytes 28, 30: boundary phone and replacement phone
    r.Set(8, kSilence);  // byte 32: the word-boundary phone
    r.Set(9, 0);
    r.Set(10, 0);
    // Word 22 is read both as the label count (baseform decoder) and as the question table's offset (the
    // context builder): the question table starts at the byte offset equal to the label count.
    r.Set(22, labels);
    if (r.Here() > labels) return Bytes();
    r.Raw(Bytes(static_cast<size_t>(labels - r.Here()), 0));
    r.Raw(trees.QuestionTable());
    r.Pad();
    std::string text;
    std::vector<int32_t> nameOffsets;
    for (int32_t p = 0; p < phones; ++p) {
        nameOffsets.push_back(static_cast<int32_t>(text.size()));
        text += phoneNames()[static_cast<size_t>(p)];
        text.push_back('\0');
    }
    r.Set(16, r.Raw(Bytes(text.begin(), text.end())));
    r.Pad();
    r.Set(20, r.Table16(nameOffsets));
    std::vector<int32_t> treeIndex, unitSymbol;
    for (int32_t p = 0; p < phones; ++p) treeIndex.push_back(treeGroup(p));
    for (int32_t u = 0; u < units.Labels(); ++u) unitSymbol.push_back(u / kStates);
    r.Set(17, r.Table16(treeIndex));
    r.Set(18, r.Table16(trees.UnitOfLabel()));
    r.Set(19, r.Table16(unitSymbol));
    r.Set(21, r.Table32(costs));
    // State lists (u16 tree numbers ended by 0xFFFF), then their byte offsets (u16: the lists lie within
    // the item's first 64 KB).
    std::vector<int32_t> listStarts;
    const int32_t listsAt = r.Here();
    std::vector<int32_t> lists;
    for (int32_t g = 0; g < treeGroupCount(); ++g) {
        listStarts.push_back(listsAt + static_cast<int32_t>(lists.size()) * 2);
        for (int32_t s = 0; s < kStates; ++s) lists.push_back(kStates * g + s);
        lists.push_back(0xFFFF);
    }
    r.Table16(lists);
    r.Set(25, r.Table16(listStarts));
    // Trees: context sizes (two phones left: a word's left context sits before the word-boundary phone;
    // one right), then the nodes.
    std::vector<int32_t> nodes = {-2, 1};
    for (const TreeNode& n : trees.Nodes()) nodes.insert(nodes.end(), {n.question, n.context, n.no, n.yes});
    r.Set(23, r.Table32(nodes));
    r.Set(24, r.Table32(trees.Roots()));
    std::vector<int32_t> self, forward;
    recognitionStateCosts(units, phoneExit, &self, &forward);
    r.Set(26, r.Table32(self));
    r.Set(27, r.Table32(forward));
    return r.Data();
}

Bytes audioPortRecord(double seconds) { return modelwriter::portRecord(static_cast<int32_t>(seconds * kRate), 2); }

Bytes featurePortRecord(double seconds)
{
    // A feature frame is D 4-byte items and a 4-byte header.
    return modelwriter::portRecord(static_cast<int32_t>(seconds * 100) * (kDim + 1), 4);
}

Bytes labelPortRecord(double seconds)
{
    // A label frame is L 2-byte ids and a 4-byte header.
    return modelwriter::portRecord(static_cast<int32_t>(seconds * 100) * (kLabelsPerFrame + 2), 2);
}

}  // namespace amtrain
