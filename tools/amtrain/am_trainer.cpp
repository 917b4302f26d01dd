// The training run: features, context-independent Viterbi training, the model's records, figures.
#include "am_trainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>

#include "am_eval.h"
#include "am_features.h"
#include "am_hmm.h"
#include "am_model.h"
#include "am_phones.h"
#include "am_tree.h"
#include "ce/byte_order.h"

namespace amtrain {

namespace {

// Trains an acoustic model from a manifest of recordings and writes it as engdata.bin. The audio
// becomes raw vectors, which are normalised with starting values taken from the training corpus
// itself. Gaussian states, one per phone state, are trained from a flat segmentation; their
// alignment feeds the state trees, whose leaves become the labels of a second, finer model. The
// recogniser's records are built from the two models, and held-out manifests are scored with the
// same costs. The utterances' alignments are shared state: they hold units up to the trees and
// tree labels afterwards, so the stages cannot be reordered freely.
constexpr uint32_t kEngineBaseId = 1000;
constexpr double kPortSeconds = 12.0;  // the ports hold 12 s: a baseform utterance is held whole

// A bare file name gives "."; "/list.txt" gives an empty string, which works because the caller
// adds the slash before the audio name.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// `quiet` silences stderr only; the line is added to `log` either way, so `log` must not be null.
void say(std::string* log, bool quiet, const std::string& line)
{
    *log += line + "\n";
    if (!quiet) std::fprintf(stderr, "amtrain: %s\n", line.c_str());
}

std::string fixed(double v, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// Parallel vectors with one entry per usable utterance, so index i means the same recording in all
// of them. silenceAfter and padding are the exception: they stay empty for a corpus loaded without
// padding.
struct Corpus {
    std::vector<TrainingUtterance> utterances;
    std::vector<std::string> texts;
    std::vector<std::vector<RawVector>> raw;
    std::vector<std::vector<RawVector>> classifier;  // static part of the classifier stream
    // Raw vectors of the digital silence after each utterance (training corpus only), and the static
    // classifier vectors of every tenth of them.
    std::vector<std::vector<RawVector>> silenceAfter;
    std::vector<std::vector<RawVector>> padding;
};

// Digital silence after an utterance: esrrun feeds a second of zero samples after its file, and a muted
// or stopped input gives zeros too. The corpus's silences are noise, so without these frames the
// classifier's decision on the far quieter zeros is the extrapolation of its mixtures, which can be speech.
constexpr size_t kPaddingFrames = 100;
constexpr size_t kPaddingStep = 10;  // every tenth: the component's weight is their share of the silence frames

// Reads audio and transcripts and makes the raw vectors (in parallel, one front end per thread); with
// `padded` also those of the digital silence after each utterance.
bool loadCorpus(const std::string& manifest, const Dictionary& dict, std::deque<FeatureMaker>& makers, int32_t threads,
                Corpus* out, std::string* log, bool quiet, std::string* error, bool padded = false)
{
    std::vector<ManifestLine> lines;
    if (!readManifest(manifest, &lines, error)) return false;
    const std::string base = folderOf(manifest);
    std::vector<std::string> unknown(lines.size());
    std::vector<Transcript> transcripts(lines.size());
    std::vector<uint8_t> usable(lines.size(), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Transcripts are made before the threads start, so that no audio is read for a line that
        // will be skipped.
        usable[i] = transcribe(dict, lines[i].text, &transcripts[i], &unknown[i]) ? 1 : 0;
    }
    std::vector<std::vector<RawVector>> raw(lines.size()), after(lines.size());
    std::vector<std::string> audioErrors(lines.size());
    // The threads draw line numbers from this shared counter and write only to the slots of the
    // line they drew, so the result vectors, sized beforehand, need no lock.
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int32_t t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (size_t i = next++; i < lines.size(); i = next++) {
                if (usable[i] == 0) continue;
                std::vector<int16_t> pcm;
                // audio[0] exists because readManifest refuses a line that starts with a tab.
                // Relative paths count from the manifest's folder, not the working directory.
                const std::string path = lines[i].audio[0] == '/' ? lines[i].audio : base + "/" + lines[i].audio;
                if (!readAudio(path, &pcm, &audioErrors[i])) continue;
                // Thread t uses maker t alone, so `makers` must hold at least `threads` front
                // ends. The padding length is given in samples: kPaddingFrames frames of kShift
                // samples each.
                raw[i] = makers[static_cast<size_t>(t)].Raw(pcm, padded ? kPaddingFrames * kShift : 0,
                                                            padded ? &after[i] : nullptr);
            }
        });
    }
    for (std::thread& t : pool) t.join();
    int32_t skipped = 0;
    // Results are gathered in manifest order after the join, so the corpus order and the error
    // reported do not depend on thread timing. An audio error ends the load, while a text that
    // cannot be transcribed only drops its line; the first five of those are logged one by one.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!audioErrors[i].empty()) {
            *error = audioErrors[i];
            return false;
        }
        if (usable[i] == 0) {
            ++skipped;
            if (skipped <= 5)
                say(log, quiet, "skipped (word not in the dictionary: " + unknown[i] + "): " + lines[i].text);
            continue;
        }
        TrainingUtterance u;
        u.transcript = transcripts[i];
        out->utterances.push_back(std::move(u));
        out->texts.push_back(lines[i].text);
        out->raw.push_back(std::move(raw[i]));
        if (padded) out->silenceAfter.push_back(std::move(after[i]));
    }
    if (skipped > 0) say(log, quiet, manifest + ": " + std::to_string(skipped) + " utterances skipped");
    return true;
}

// Normalises every utterance, and each utterance followed by its digital silence, whose classifier vectors
// after the utterance's own go to `padding`.
void normalizeCorpus(const Bytes& record, Corpus* c, int32_t threads)
{
    // Sized before the loop, so that each parallel call fills only its own entry and no vector is
    // resized under another thread.
    c->classifier.assign(c->raw.size(), {});
    c->padding.assign(c->silenceAfter.size(), {});
    // Keeps the first kDim values of a feature, its static part, which is what the classifier is
    // trained on.
    const auto statics = [](const Feature& x) {
        RawVector v;
        std::copy(x.begin(), x.begin() + kDim, v.begin());
        return v;
    };
    parallelFor(c->raw.size(), threads, [&](size_t i) {
        UtteranceFeatures f;
        FeatureMaker::Normalize(record, c->raw[i], &f);
        // Moved out before `f` is used again for the padded run below; the labeller's features
        // thus come from the utterance without the added silence.
        c->utterances[i].features = std::move(f.labeler);
        for (const Feature& x : f.classifier) c->classifier[i].push_back(statics(x));
        if (c->silenceAfter.empty()) return;
        // The zeros are normalised as the continuation of their utterance rather than alone, so
        // they meet the normaliser as they would when input stops after speech.
        std::vector<RawVector> padded = c->raw[i];
        padded.insert(padded.end(), c->silenceAfter[i].begin(), c->silenceAfter[i].end());
        FeatureMaker::Normalize(record, padded, &f);
        // Starts at the first frame past the utterance: with 250 raw frames it takes 250, 260 and
        // so on, at most ten of the hundred added.
        for (size_t t = c->raw[i].size(); t < f.classifier.size(); t += kPaddingStep)
            c->padding[i].push_back(statics(f.classifier[t]));
    });
}

}  // namespace

// Entries are appended to `out`. Only the first tab separates, so later tabs stay in the text, and
// an empty text is accepted here.
bool readManifest(const std::string& path, std::vector<ManifestLine>* out, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read the manifest " + path;
        return false;
    }
    std::string line;
    int32_t number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so that the number in the message is the line's
        // place in the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) {
            *error = path + ":" + std::to_string(number) + ": expected AUDIO<TAB>TEXT";
            return false;
        }
        out->push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return true;
}

// A name ending in lower-case ".wav" is parsed as RIFF; any other file is taken whole as
// little-endian 16-bit samples without a header, with no check of its rate. An empty headerless
// file succeeds with no samples.
bool readAudio(const std::string& path, std::vector<int16_t>* out, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    size_t at = 0, end = bytes.size();
    const bool wav = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
    if (wav) {
        // RIFF chunks: "fmt " must say PCM, one channel, 11025 Hz, 16 bits; the samples are in "data".
        if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
            std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
            *error = path + ": not a WAV file";
            return false;
        }
        bool format = false;
        at = 12;
        // Zero stands for "no data chunk found" until the walk sets it.
        end = 0;
        while (at + 8 <= bytes.size()) {
            const std::string id(bytes.begin() + static_cast<ptrdiff_t>(at),
                                 bytes.begin() + static_cast<ptrdiff_t>(at) + 4);
            const uint32_t size = ce::readLe32(bytes.data() + at + 4);
            const size_t body = at + 8;
            // The loop condition keeps `body` within the file, so the subtraction cannot wrap.
            if (size > bytes.size() - body) {
                if (id != "data") break;
                end = bytes.size();  // a data chunk cut short: take what is there
                at = body;
                break;
            }
            if (id == "fmt " && size >= 16) {
                // Offsets in the fmt body: 0 the format tag (1 is PCM), 2 the channels, 4 the
                // sample rate, 14 the bits per sample. The walk stops at "data", so fmt has to
                // come before it.
                format = ce::readLe16(bytes.data() + body) == 1 && ce::readLe16(bytes.data() + body + 2) == 1 &&
                    ce::readLe32(bytes.data() + body + 4) == 11025 && ce::readLe16(bytes.data() + body + 14) == 16;
            } else if (id == "data") {
                at = body;
                end = body + size;
                break;
            }
            // RIFF chunks are padded to an even length: a chunk of 7 bytes is followed by one
            // filler byte.
            at = body + size + (size & 1);
        }
        if (!format || end == 0) {
            *error = path + ": not 16-bit mono PCM at 11025 Hz";
            return false;
        }
    }
    out->clear();
    // An odd last byte is dropped: 5 bytes give 2 samples.
    for (size_t i = at; i + 1 < end; i += 2) out->push_back(static_cast<int16_t>(ce::readLe16(bytes.data() + i)));
    return true;
}

// Returns 0 on success, 3 when the data is too small or unsuitable to train on, and 1 for other
// failures such as unreadable input, a refused record or a failed write. `heldOut` may be null.
int32_t train(const TrainOptions& options, std::string* log, std::string* error, EvalResult* heldOut)
{
    const bool mandarin = options.language == Language::Mandarin;
    TrainOptions o = options;
    const ModelSize& size = mandarin ? kSizeMandarin : kSizeEnglish;
    // Zero or less asks for the language's own model size.
    if (o.labels <= 0) o.labels = size.labels;
    if (o.mixtures <= 0) o.mixtures = size.mixtures;
    const RejectionContent& rejection = mandarin ? kRejectionMandarin : kRejectionEnglish;
    // Must come before the dictionary is loaded and the models are sized, since both read the
    // selected inventory.
    selectLanguage(o.language);
    Dictionary dict;
    if (!dict.Load(o.dictionary, error)) return 1;
    const int32_t threads = std::max(1, o.threads);
    std::deque<FeatureMaker> makers;
    // Each maker is built in place, and a deque does not move its elements as it grows.
    for (int32_t t = 0; t < threads; ++t) makers.emplace_back(mandarin);
    for (const FeatureMaker& m : makers) {
        if (!m.ok()) {
            *error = "the recogniser's front end refused the model's front-end record";
            return 1;
        }
    }
    Corpus train;
    std::vector<Corpus> tests(o.testManifests.size());
    // Only the training corpus gets padding; the digital silence serves the classifier's training
    // and not the tests.
    if (!loadCorpus(o.trainManifest, dict, makers, threads, &train, log, o.quiet, error, true)) return 1;
    for (size_t i = 0; i < tests.size(); ++i) {
        if (!loadCorpus(o.testManifests[i], dict, makers, threads, &tests[i], log, o.quiet, error)) return 1;
    }
    if (train.utterances.size() < 2) {
        *error = "too few training utterances";
        return 3;
    }

    // Initial means of the normaliser: the cepstral means of all frames (Q7), and the median of the
    // utterances' loudest energy as the starting maximum.
    std::vector<double> sum(kDim, 0);
    double frames = 0;
    std::vector<int32_t> loudest;
    for (const auto& r : train.raw) {
        int32_t top = -1000000;
        for (const RawVector& v : r) {
            for (int32_t d = 0; d < kDim; ++d) sum[static_cast<size_t>(d)] += v[static_cast<size_t>(d)];
            top = std::max(top, v[kDim - 1]);
            frames += 1;
        }
        if (!r.empty()) loudest.push_back(top);
    }
    if (frames < 1 || loudest.empty()) {
        *error = "the training audio holds no frames";
        return 3;
    }
    std::sort(loudest.begin(), loudest.end());
    std::vector<int32_t> means;
    // The last dimension, the energy, is left out here because its starting value is the median
    // pushed below. A cepstral mean of 3.5 becomes 448.
    for (int32_t d = 0; d + 1 < kDim; ++d)
        means.push_back(static_cast<int32_t>(std::lround(sum[static_cast<size_t>(d)] / frames * 128)));
    means.push_back(loudest[loudest.size() / 2]);
    const Bytes normalizer = normalizerRecord(means);
    normalizeCorpus(normalizer, &train, threads);
    for (Corpus& c : tests) normalizeCorpus(normalizer, &c, threads);

    // Global statistics and the feature range.
    std::array<double, kFeatureDim> mean{}, var{}, low, high;
    low.fill(1e18);
    high.fill(-1e18);
    double n = 0;
    for (const TrainingUtterance& u : train.utterances) {
        for (const Feature& f : u.features) {
            for (size_t d = 0; d < kFeatureDim; ++d) {
                mean[d] += f[d];
                var[d] += double(f[d]) * f[d];
                low[d] = std::min<double>(low[d], f[d]);
                high[d] = std::max<double>(high[d], f[d]);
            }
            n += 1;
        }
    }
    for (size_t d = 0; d < kFeatureDim; ++d) {
        mean[d] /= n;
        // Mean of squares less squared mean; the floor of 1 keeps a nearly constant dimension from
        // giving a variance of zero.
        var[d] = std::max(var[d] / n - mean[d] * mean[d], 1.0);
    }
    // There are 100 frames a second, hence the division.
    say(log, o.quiet, std::to_string(train.utterances.size()) + " training utterances, " + fixed(n / 100, 0) + " s");

    // Context-independent training from a flat start.
    Hmm units(phoneCount() * kStates);
    units.SetFloor(var, 0.02);
    // All states start with the same global Gaussian, so an alignment with this model could not
    // tell them apart; the first distinction comes from the even segmentation below.
    for (State& s : units.States()) {
        Gaussian g;
        g.mean = mean;
        g.var = var;
        g.Prepare();
        s.mixture = {g};
    }
    int32_t flat = 0;
    for (TrainingUtterance& u : train.utterances) {
        if (!Hmm::FlatAlign(&u)) {
            u.alignment.clear();
        } else {
            ++flat;
        }
    }
    if (flat < 2) {
        *error = "no training utterance could be segmented";
        return 3;
    }
    units.Estimate(train.utterances, threads);
    // Aligns with the current model, then re-estimates from that alignment. The logged score
    // therefore belongs to the model before the update, and the stored alignment stays one
    // estimate behind the model.
    const auto iterate = [&](Hmm& model, const char* stage, int32_t times) {
        for (int32_t i = 0; i < times; ++i) {
            int32_t failed = 0;
            const double score = alignAll(model, &train.utterances, threads, &failed);
            model.Estimate(train.utterances, threads);
            say(log, o.quiet,
                std::string(stage) + " alignment: " + fixed(score, 2) + " per frame, " + std::to_string(failed) +
                    " not aligned");
        }
    };
    iterate(units, "phone", 4);
    // Doubles the mixtures up to 4 at most: 8 asked for gives steps 2 and 4, 3 gives only 2, and 1
    // skips the loop.
    for (int32_t k = 2; k <= std::min(o.mixtures, 4); k *= 2) {
        units.Split(train.utterances, k, 30);
        iterate(units, "phone", 2);
    }
    int32_t failed = 0;
    // Brings the alignments up to date with the final phone model, because iterate() ends with an
    // estimate and both the baseform record and the trees read them.
    alignAll(units, &train.utterances, threads, &failed);
    // Has to be built here, while the alignments still hold units 3 p + s; the state training
    // below replaces them with tree labels.
    const Bytes baseform = baseformDecoderRecord(units, train.utterances);

    // State trees on the phone alignment, then the tied states from the leaves' Gaussians.
    PhoneTrees trees;
    std::array<double, kFeatureDim> floor;
    // 2% of the global variance but at least 0.25, so the constant decides wherever the variance
    // is below 12.5.
    for (size_t d = 0; d < kFeatureDim; ++d) floor[d] = std::max(var[d] * 0.02, 0.25);
    trees.Build(train.utterances, o.labels, std::max(1, o.minLeafFrames), floor);
    say(log, o.quiet, std::to_string(trees.Labels()) + " labels from the state trees");
    Hmm hmm(trees.Labels());
    hmm.SetFloor(var, 0.02);
    // Every label starts from its leaf's single Gaussian and borrows the self-loop probability of
    // the unit it belongs to.
    for (int32_t l = 0; l < trees.Labels(); ++l) {
        State& s = hmm.States()[static_cast<size_t>(l)];
        s.mixture = {trees.LeafGaussians()[static_cast<size_t>(l)]};
        s.selfProb = units.States()[static_cast<size_t>(trees.UnitOf(l))].selfProb;
    }
    // The states are tree labels from here on, so the transcripts must be translated before the
    // first alignment with `hmm`. The test corpora are translated too, for the scoring at the end.
    for (TrainingUtterance& u : train.utterances) u.graphLabels = trees.TranscriptLabels(u.transcript);
    for (Corpus& c : tests) {
        for (TrainingUtterance& u : c.utterances) u.graphLabels = trees.TranscriptLabels(u.transcript);
    }
    iterate(hmm, "state", 2);
    // Unlike the phone model, this one goes on to the full mixture count: 8 gives 2, 4 and 8.
    for (int32_t k = 2; k <= o.mixtures; k *= 2) {
        hmm.Split(train.utterances, k, 30);
        iterate(hmm, "state", 3);
    }

    // The records.
    LabelerStats stats;
    const Bytes labeler = labelerRecord(hmm, var, low, high, threads, &stats);
    say(log, o.quiet,
        "labeller: " + std::to_string(stats.clusters) + " clusters, " + std::to_string(stats.members) + " members, " +
            std::to_string(stats.entries) + " entries, budgets " + std::to_string(stats.memberBudget) +
            " members and " + std::to_string(stats.entryBudget) + " entries, scale " + fixed(stats.scale, 0) +
            ", worst-case sum " + std::to_string(stats.worstCase));
    std::vector<int64_t> histogram;
    int64_t outside = 0;
    // The ranks come from running the finished record through the recogniser's labeller, so the
    // costs reflect the quantised prototypes and not the exact Gaussians.
    if (!rankHistogram(labeler, train.utterances, threads, &histogram, &outside)) {
        *error = "the recogniser's labeller refused the labeller record";
        return 1;
    }
    const std::vector<int32_t> costs = rankCosts(histogram, outside, hmm.Labels(), rejection.rankWeight);
    // All counted frames, in the list or not. With 600 first, 300 at later ranks and 100 outside,
    // the log says 60.0% and 10.0%; the lower bound of 1 avoids dividing by zero.
    int64_t aligned = outside;
    for (int64_t h : histogram) aligned += h;
    say(log, o.quiet,
        "right label first in " +
            fixed(100.0 * static_cast<double>(histogram[0]) / static_cast<double>(std::max<int64_t>(aligned, 1)), 1) +
            "% of the training frames, outside the list in " +
            fixed(100.0 * static_cast<double>(outside) / static_cast<double>(std::max<int64_t>(aligned, 1)), 1) + "%");

    std::vector<RawVector> speech, silence, zeros;
    for (size_t i = 0; i < train.utterances.size(); ++i) {
        const TrainingUtterance& u = train.utterances[i];
        // An utterance without an alignment adds no speech or silence frames, though its zeros are
        // still collected.
        for (size_t t = 0; t < u.alignment.size() && t < train.classifier[i].size(); ++t) {
            // The alignment now holds tree labels: label to unit, then unit / 3 gives the phone.
            // In English, units 0 to 2 (SIL) and 120 to 122 (NOISE) count as silence.
            const int32_t p = trees.UnitOf(u.alignment[t]) / kStates;
            ((p == kSilence || p == noisePhone()) ? silence : speech).push_back(train.classifier[i][t]);
        }
        zeros.insert(zeros.end(), train.padding[i].begin(), train.padding[i].end());
    }
    if (speech.empty() || silence.empty()) {
        *error = "the alignments hold no speech or no silence";
        return 3;
    }
    const Bytes model = modelRecord(trees, units, costs, rejection.phoneExit);
    if (model.empty()) {
        *error = "too few labels for the model description";
        return 3;
    }
    // The place in this array identifies a record, not the item number given in am_model.h: the
    // classifier, item 9, stands second and the model description, item 11, tenth. English leaves
    // the last place empty.
    const Bytes records[modelwriter::kResources] = {
        frontEndRecord(mandarin),
        classifierRecord(speech, silence, zeros),
        labeler,
        recognitionDecoderRecord(hmm.Labels(), costs, rejection),
        baseform,
        normalizer,
        audioPortRecord(kPortSeconds),
        featurePortRecord(kPortSeconds),
        labelPortRecord(kPortSeconds),
        model,
        mandarin ? pitchRecord() : Bytes(),
    };
    const Bytes engine =
        modelwriter::engineCollection(modelwriter::initDataResources(o.modelName, records), kEngineBaseId);
    // Written before the held-out scoring, so the file is already there if that scoring fails.
    if (!modelwriter::writeFiles(o.outFolder, {{"engdata.bin", engine}}, error)) return 1;
    say(log, o.quiet, "wrote " + o.outFolder + "/engdata.bin (" + std::to_string(engine.size()) + " bytes)");

    for (size_t t = 0; t < tests.size(); ++t) {
        const Corpus& test = tests[t];
        std::vector<int32_t> self, forward;
        // Includes the phone exit cost that modelRecord was given, so the scores match the written
        // model.
        recognitionStateCosts(units, rejection.phoneExit, &self, &forward);
        EvalResult r;
        // Scored with the recognition decoder's costs, so that the ratio is the one its rejection reads.
        if (!evaluate(labeler, decoderRankCosts(costs, rejection.frameCost), trees.UnitOfLabel(), self, forward,
                      test.utterances, test.texts, threads, &r)) {
            *error = "the recogniser's labeller refused the labeller record";
            return 1;
        }
        std::vector<double> ratios = r.ratios;
        std::sort(ratios.begin(), ratios.end());
        // The upper median for an even count. For the percentile, 200 ratios give index 190.
        const double median = ratios.empty() ? 0 : ratios[ratios.size() / 2];
        const double high95 = ratios.empty() ? 0 : ratios[ratios.size() * 95 / 100];
        // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole name is shown.
        say(log, o.quiet,
            "held out (" + o.testManifests[t].substr(o.testManifests[t].rfind('/') + 1) +
                "): " + std::to_string(r.correct) + " of " + std::to_string(r.utterances) + " right (" +
                fixed(100.0 * r.correct / std::max(1, r.utterances), 1) +
                "%) over a closed set; score / phone loop median " + fixed(median, 3) + ", 95th percentile " +
                fixed(high95, 3));
        for (size_t i = 0; i < r.errors.size() && i < 10; ++i) say(log, o.quiet, "  error: " + r.errors[i]);
        // The caller gets the figures of the first test manifest only; those of the others go to
        // the log.
        if (heldOut != nullptr && t == 0) *heldOut = r;
    }
    return 0;
}

}  // namespace amtrain
