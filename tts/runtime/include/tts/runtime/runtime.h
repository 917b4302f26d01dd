// The rule-language runtime's public interface in one include.
#pragma once

#include "tts/runtime/backtrack.h"
#include "tts/runtime/cursor_step.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/rule_types.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/value_stack.h"
#include "tts/runtime/window_pointer.h"
