// The laundry's calls into the audio player: a sound or voice line once or looping, and stopping a
// looping one. Absent player or clip: nothing plays.
#pragma once

#include "game/audio/SoundName.h"

namespace Laundry {

void Play(SoundName name, bool loop = false);
void Play(VoiceName name);
void Stop(SoundName name);

}  // namespace Laundry
