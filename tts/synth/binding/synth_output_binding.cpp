// Installs the synthesis output block as the runtime's synthesis output when the program starts. A program
// links this object with the synthesis back end (as the speech services bind the synthesis host), so that
// its engines speak through the Klatt synthesiser without a call of their own; the runtime itself never
// names the back end.
#include "tts/runtime/synth_output_services.h"
#include "tts/synth/synth_output.h"

namespace {

[[maybe_unused]] const bool installed = (rtSetSynthOutputServices(synthOutputServices()), true);

}  // namespace
