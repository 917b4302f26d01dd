// Formant peaks of a synthesised stretch by linear prediction: the measure the synthesis tests compare with
// the targets the rules gave.
#pragma once

#include <cstdint>
#include <vector>

namespace targetstest {

// Autocorrelation linear prediction of the given order (Levinson-Durbin): a[0] = 1.
std::vector<double> lpc(const std::vector<double>& x, int order);
// Frequencies of the local maxima of the prediction envelope 1/|A(f)| above 150 Hz and below 4 kHz, ascending.
std::vector<double> envelopePeaks(const std::vector<double>& a, double rate);
// The peaks of n samples from `from` (pre-emphasised, Hamming-windowed, order 12); empty when the samples
// do not reach that far.
std::vector<double> formantPeaks(const std::vector<double>& samples, std::size_t from, std::size_t n, double rate);
// A sample callback of the synthesiser that appends the samples to the std::vector<double> at data.
int collectSamples(void* data, const std::int16_t* samples, std::uint32_t count);

}  // namespace targetstest
