// synth_sounds: renders the game's designed sounds from their descriptions.
//   synth_sounds DESIGNS.json OUTDIR   writes OUTDIR/{sounds,voices,music}/<name>.wav
// The build runs it whenever the descriptions or the synthesiser change (tools/CMakeLists.txt).
#include <cstdio>
#include <string>

#include "tools/synth/SoundSynth.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: synth_sounds DESIGNS.json OUTDIR\n");
        return 2;
    }
    std::string error;
    const int written = SoundSynth::RenderAll(argv[1], argv[2], error);
    if (written < 0) {
        std::fprintf(stderr, "synth_sounds: %s\n", error.c_str());
        return 1;
    }
    std::printf("synth_sounds: %d sounds written to %s\n", written, argv[2]);
    return 0;
}
