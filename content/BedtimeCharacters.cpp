// Rude and Tobbin as the bedtime bathroom needs them: the shared characters plus the bathroom's
// animations, all with the head held still (the mud spots and the mouth area sit on the face), and two
// cheeks that puff up while gargling.
#include <memory>
#include <string>

#include "content/Bedtime.h"
#include "content/Characters.h"
#include "content/Palette.h"
#include "content/SkeletonBuilder.h"
#include "engine/resources/Resources.h"

namespace Content {

namespace {

// The head and the body keep their place, so whatever sits on the face stays on it.
void HeadStill(SkeletonBuilder& b, const std::string& anim, float end) {
    b.Rotate(anim, "head", {{0, 0}, {end, 0}});
    b.Move(anim, "head", {{0, 0, 0}, {end, 0, 0}});
    b.Move(anim, "hip", {{0, 0, 0}, {end, 0, 0}});
    b.Scale(anim, "body", {{0, 1, 1}, {end, 1, 1}});
    b.Scale(anim, "mouth", {{0, 1, 1}, {end, 1, 1}});
    b.Swap(anim, "cheekL", {{0, ""}});
    b.Swap(anim, "cheekR", {{0, ""}});
}

std::shared_ptr<Engine::SkeletonData> BuildBedtimeCharacter(const std::string& who) {
    std::shared_ptr<Engine::SkeletonData> data = BuildCharacter(who);
    if (!data) return nullptr;
    const bool tobbin = who == "Tobbin";
    const Color body = tobbin ? kPalette.tobbin : kPalette.rude;
    const float headW = tobbin ? 1.45f : 1.25f, headH = tobbin ? 1.3f : 1.1f;
    SkeletonBuilder b(data);
    // Cheeks over the face, hidden but while gargling.
    b.Part("cheekL", "head", "", Color::Lerp(body, kPalette.pink, 0.25f));
    b.Part("cheekR", "head", "", Color::Lerp(body, kPalette.pink, 0.25f));
    b.Picture("cheekL", "cheek", -headW * 0.3f, headH * 0.3f, headW * 0.36f, headH * 0.34f);
    b.Picture("cheekR", "cheek", headW * 0.3f, headH * 0.3f, headW * 0.36f, headH * 0.34f);

    // Standing (2 s loop): arms sway and one blink.
    HeadStill(b, kBedIdle, 2);
    Arms(b, kBedIdle, {{0, 0}, {1, -6}, {2, 0}}, {{0, 0}, {1, 6}, {2, 0}});
    Eyes(b, kBedIdle, {{0, "eye"}, {1.7f, "eye_closed"}, {1.85f, "eye"}},
         {{0, "pupil"}, {1.7f, ""}, {1.85f, "pupil"}});
    b.Swap(kBedIdle, "mouth", {{0, "mouth"}});

    // Walking (1 s loop): legs and arms swing, no bob.
    HeadStill(b, kBedWalk, 1);
    b.Rotate(kBedWalk, "legL", {{0, 25}, {0.5f, -25}, {1, 25}});
    b.Rotate(kBedWalk, "legR", {{0, -25}, {0.5f, 25}, {1, -25}});
    Arms(b, kBedWalk, {{0, -20}, {0.5f, 20}, {1, -20}}, {{0, -20}, {0.5f, 20}, {1, -20}});
    Eyes(b, kBedWalk, {{0, "eye"}}, {{0, "pupil"}});
    b.Swap(kBedWalk, "mouth", {{0, "mouth"}});

    // Looking at the dirty face (1.4 s): a frown, both hands go up to the cheeks and down again.
    HeadStill(b, kBedFrown, 1.4f);
    Arms(b, kBedFrown, {{0, 0}, {0.3f, -120}, {1.1f, -120}, {1.4f, -10}},
         {{0, 0}, {0.3f, 120}, {1.1f, 120}, {1.4f, 10}});
    Eyes(b, kBedFrown, {{0, "eye"}}, {{0, "pupil"}});
    b.Swap(kBedFrown, "mouth", {{0, "mouth_sad"}});

    // Being wiped (1 s loop): eyes squeezed shut, a wobbly mouth, fists clenched at the sides.
    HeadStill(b, kBedWiped, 1);
    Arms(b, kBedWiped, {{0, -25}, {0.5f, -35}, {1, -25}}, {{0, 25}, {0.5f, 35}, {1, 25}});
    Eyes(b, kBedWiped, {{0, "eye_closed"}}, {{0, ""}});
    b.Swap(kBedWiped, "mouth", {{0, "mouth_sad"}, {0.5f, "mouth_open"}, {0.6f, "mouth_sad"}});

    // Mouth wide open for the brush (1.5 s loop).
    HeadStill(b, kBedMouthOpen, 1.5f);
    b.Scale(kBedMouthOpen, "mouth", {{0, 1.4f, 1.5f}, {0.75f, 1.5f, 1.65f}, {1.5f, 1.4f, 1.5f}});
    Arms(b, kBedMouthOpen, {{0, -8}, {1.5f, -8}}, {{0, 8}, {1.5f, 8}});
    Eyes(b, kBedMouthOpen, {{0, "eye"}, {1.2f, "eye_closed"}, {1.35f, "eye"}},
         {{0, "pupil"}, {1.2f, ""}, {1.35f, "pupil"}});
    b.Swap(kBedMouthOpen, "mouth", {{0, "mouth_open"}});

    // A big clean smile after the rinse (1.6 s loop): a wide grin, arms open.
    HeadStill(b, kBedSmile, 1.6f);
    b.Scale(kBedSmile, "mouth", {{0, 1.5f, 1.4f}, {1.6f, 1.5f, 1.4f}});
    Arms(b, kBedSmile, {{0, -50}, {0.8f, -70}, {1.6f, -50}}, {{0, 50}, {0.8f, 70}, {1.6f, 50}});
    Eyes(b, kBedSmile, {{0, "eye"}}, {{0, "pupil"}});
    b.Swap(kBedSmile, "mouth", {{0, "mouth"}});

    // Showing the clean face (1.2 s): arms up in a cheer.
    HeadStill(b, kBedClean, 1.2f);
    Arms(b, kBedClean, {{0, 0}, {0.3f, -140}, {0.9f, -140}, {1.2f, 0}},
         {{0, 0}, {0.3f, 140}, {0.9f, 140}, {1.2f, 0}});
    Eyes(b, kBedClean, {{0, "eye"}}, {{0, "pupil"}});
    b.Swap(kBedClean, "mouth", {{0, "mouth_open"}, {1.1f, "mouth"}});

    // A sip (1 s): the right hand lifts to the mouth, the mouth makes a small "o".
    HeadStill(b, kBedSip, 1);
    b.Scale(kBedSip, "mouth", {{0, 1, 1}, {0.3f, 0.6f, 0.8f}, {1, 0.6f, 0.8f}});
    Arms(b, kBedSip, {{0, 0}, {1, 0}}, {{0, 0}, {0.3f, 125}, {0.8f, 125}, {1, 20}});
    Eyes(b, kBedSip, {{0, "eye"}, {0.35f, "eye_closed"}, {0.9f, "eye"}},
         {{0, "pupil"}, {0.35f, ""}, {0.9f, "pupil"}});
    b.Swap(kBedSip, "mouth", {{0, "mouth_open"}});

    // Gargling (2 s): cheeks puffed and wobbling, eyes shut, a tiny mouth.
    b.Rotate(kBedGargle, "head", {{0, 0}, {2, 0}});
    b.Move(kBedGargle, "head", {{0, 0, 0}, {2, 0, 0}});
    b.Move(kBedGargle, "hip", {{0, 0, 0}, {2, 0, 0}});
    b.Scale(kBedGargle, "body", {{0, 1, 1}, {2, 1, 1}});
    b.Swap(kBedGargle, "cheekL", {{0, "cheekL"}, {1.9f, ""}});
    b.Swap(kBedGargle, "cheekR", {{0, "cheekR"}, {1.9f, ""}});
    b.Scale(kBedGargle, "mouth",
            {{0, 0.5f, 0.7f},
             {0.25f, 0.6f, 0.5f},
             {0.5f, 0.5f, 0.7f},
             {0.75f, 0.6f, 0.5f},
             {1, 0.5f, 0.7f},
             {1.25f, 0.6f, 0.5f},
             {1.5f, 0.5f, 0.7f},
             {2, 1, 1}});
    Arms(b, kBedGargle, {{0, -15}, {2, -15}}, {{0, 15}, {2, 15}});
    Eyes(b, kBedGargle, {{0, "eye_closed"}, {1.9f, "eye"}}, {{0, ""}, {1.9f, "pupil"}});
    b.Swap(kBedGargle, "mouth", {{0, "mouth_open"}, {1.9f, "mouth"}});
    return b.Finish();
}

}  // namespace

void RegisterBedtimeCharacters() {
    for (const std::string& who : kCharacterNames) {
        Engine::Resources::Register(
            std::string(kBedtimeSkeletonPrefix) + who, [who]() -> std::shared_ptr<Engine::Asset> {
                auto asset = std::make_shared<Engine::SkeletonDataAsset>(BuildBedtimeCharacter(who));
                asset->name = std::string("Bedtime") + who;
                return asset;
            });
    }
}

}  // namespace Content
