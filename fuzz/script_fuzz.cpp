// script_fuzz.cpp -- fuzz target: kuvaro-sim's key script reader over any bytes; every event it
// accepts names a key of the simulated keyboard.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "script.h"
#include "keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ScriptEvent> events;
    LoadError error{};
    if (script_parse("fuzz.txt", reinterpret_cast<const char*>(data), size, &events, &error)) {
        for (const ScriptEvent& event : events)
            if (!keyboard_key_by_sym(event.sym) || event.line < 1)
                std::abort();
    } else if (error.text[0] == '\0') {
        std::abort();  // a refusal always says why
    }
    return 0;
}
