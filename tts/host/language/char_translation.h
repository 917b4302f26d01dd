// One character through the language manager's translation table.
#pragma once

unsigned char translatedChar(unsigned char c);
