// fsound_output.h -- the library's last stage: handing mixed PCM to a device. Two implementations
// are chosen at link time: SDL's audio device for the game (output_sdl.cpp) and the simulated
// platform's virtual clock for tests and kuvaro-sim.
#pragma once
#include <cstdint>

// Opens the device at rate Hz, stereo, signed 16-bit, asking for buffers of `frames` sample frames.
// From then on the device calls fsound_mix from its own thread (or, simulated, as time passes).
bool fsound_output_open(int rate, int frames);
void fsound_output_close();
// Keeps the device from calling fsound_mix while the game thread changes what it reads.
void fsound_output_lock();
void fsound_output_unlock();
// Called when the game asks the library something in a busy wait (a stream's position): the
// simulated platform lets its virtual clock run on; the real device needs nothing.
void fsound_output_idle();

// Provided by the mixer: fills `frames` interleaved stereo frames.
void fsound_mix(int16_t* out, int frames);
