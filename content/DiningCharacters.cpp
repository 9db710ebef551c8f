// Rude and Tobbin as the dining's sink needs them: the shared characters with their hand-washing
// animations (showing the dirty hands with a yucky face, holding them up, lathering, the clean hands
// with a smile), and their hands over the basin as skeletons of their own ("TobbinHands", round and
// stubby; "RudeHands", slimmer), muddy, held up or foamy.
#include <memory>
#include <string>

#include "content/Characters.h"
#include "content/Dining.h"
#include "content/Palette.h"
#include "content/SkeletonBuilder.h"
#include "engine/resources/Resources.h"

namespace Content {

namespace {

// Both arms reach into the basin in front of the body (behind its front); the hands over the basin
// are the hands skeleton's.
constexpr float kReach = 45;

std::shared_ptr<Engine::SkeletonData> BuildSinkCharacter(const std::string& who) {
    std::shared_ptr<Engine::SkeletonData> data = BuildCharacter(who);
    if (!data) return nullptr;
    SkeletonBuilder b(data);

    // Looking at the dirty hands (1.4 s): the arms go into the basin, the head shakes, the eyes squeeze
    // and the mouth pulls down: yuck.
    Arms(b, kWashHandDirty, {{0, 0}, {0.3f, kReach}, {1.4f, kReach}},
         {{0, 0}, {0.3f, -kReach}, {1.4f, -kReach}});
    b.Rotate(kWashHandDirty, "head", {{0, 0}, {0.35f, -10}, {0.6f, 10}, {0.85f, -10}, {1.1f, 6}, {1.4f, 0}});
    b.Scale(kWashHandDirty, "body", {{0, 1, 1}, {0.3f, 1.06f, 0.94f}, {0.6f, 0.98f, 1.03f}, {1.4f, 1, 1}});
    b.Move(kWashHandDirty, "hip", {{0, 0, 0}, {1.4f, 0, 0}});
    Eyes(b, kWashHandDirty, {{0, "eye"}, {0.3f, "eye_closed"}, {1.0f, "eye"}},
         {{0, "pupil"}, {0.3f, ""}, {1.0f, "pupil"}});
    b.Swap(kWashHandDirty, "mouth", {{0, "mouth_sad"}});
    b.Scale(kWashHandDirty, "mouth", {{0, 1.3f, 1.6f}, {1.4f, 1.3f, 1.6f}});

    // Holding the dirty hands over the basin (1.2 s loop): a frown and a slow wary head tilt.
    Arms(b, kWashHandDirtyLoop, {{0, kReach}, {0.6f, kReach - 6}, {1.2f, kReach}},
         {{0, -kReach}, {0.6f, -kReach + 6}, {1.2f, -kReach}});
    b.Rotate(kWashHandDirtyLoop, "head", {{0, 0}, {0.6f, -6}, {1.2f, 0}});
    b.Scale(kWashHandDirtyLoop, "body", {{0, 1, 1}, {1.2f, 1, 1}});
    b.Move(kWashHandDirtyLoop, "hip", {{0, 0, 0}, {1.2f, 0, 0}});
    Eyes(b, kWashHandDirtyLoop, {{0, "eye"}, {0.9f, "eye_closed"}, {1.05f, "eye"}},
         {{0, "pupil"}, {0.9f, ""}, {1.05f, "pupil"}});
    b.Swap(kWashHandDirtyLoop, "mouth", {{0, "mouth_sad"}});
    b.Scale(kWashHandDirtyLoop, "mouth", {{0, 1.2f, 1.4f}, {1.2f, 1.2f, 1.4f}});

    // Lathering (0.5 s loop): the arms rub against each other in the basin, the body bobs, a content
    // smile.
    Arms(b, kWashHandCleanLoop, {{0, kReach - 10}, {0.25f, kReach + 10}, {0.5f, kReach - 10}},
         {{0, -kReach - 10}, {0.25f, -kReach + 10}, {0.5f, -kReach - 10}});
    b.Rotate(kWashHandCleanLoop, "head", {{0, -3}, {0.25f, 3}, {0.5f, -3}});
    b.Scale(kWashHandCleanLoop, "body", {{0, 1, 1}, {0.25f, 1.02f, 0.98f}, {0.5f, 1, 1}});
    b.Move(kWashHandCleanLoop, "hip", {{0, 0, 0}, {0.25f, 0, 0.03f}, {0.5f, 0, 0}});
    Eyes(b, kWashHandCleanLoop, {{0, "eye_closed"}}, {{0, ""}});
    b.Swap(kWashHandCleanLoop, "mouth", {{0, "mouth"}});
    b.Scale(kWashHandCleanLoop, "mouth", {{0, 1.2f, 1.2f}, {0.5f, 1.2f, 1.2f}});

    // The clean hands (1.2 s): both thrown up high with a hop and a big open smile.
    Arms(b, kWashHandClean, {{0, kReach}, {0.25f, -140}, {1.0f, -140}, {1.2f, -100}},
         {{0, -kReach}, {0.25f, 140}, {1.0f, 140}, {1.2f, 100}});
    b.Rotate(kWashHandClean, "head", {{0, 0}, {1.2f, 0}});
    b.Move(kWashHandClean, "hip", {{0, 0, 0}, {0.3f, 0, 0.25f}, {0.6f, 0, 0}, {1.2f, 0, 0}});
    b.Scale(kWashHandClean, "body", {{0, 1, 1}, {0.15f, 1.06f, 0.94f}, {0.3f, 0.96f, 1.05f}, {0.6f, 1, 1}});
    Eyes(b, kWashHandClean, {{0, "eye"}}, {{0, "pupil"}});
    b.Swap(kWashHandClean, "mouth", {{0, "mouth_open"}});
    b.Scale(kWashHandClean, "mouth", {{0, 1.3f, 1.3f}, {1.2f, 1.3f, 1.3f}});
    return b.Finish();
}

// The hands over the basin, `unit`-sized skeleton units: two palms turned to the child, `apart` from the
// middle, with the mud and the foam over them.
std::shared_ptr<Engine::SkeletonData> BuildHands(const std::string& name, const std::string& who, float apart,
                                                 Engine::Vec2 hand, Color color) {
    SkeletonBuilder b(name);
    b.Bone("root", "", 0, 0);
    b.Bone("handL", "root", -apart, 0);
    b.Bone("handR", "root", apart, 0);
    for (const char* side : {"L", "R"}) {
        const std::string s = side;
        b.Part("hand" + s, "hand" + s, "hand" + s, color);
        b.Part("mud" + s, "hand" + s, "mud" + s, kPalette.mud);
        b.Part("foam" + s, "hand" + s, "", Color::White());
    }
    // The pictures are the dining's own, shared by both pairs where they can be.
    auto& attachments = b.Data().attachments;
    const std::string prefix = "Dining/Hands/";
    attachments["handL"] = {"handL", prefix + who + "_left", 0, 0, 0, hand.x, hand.y};
    attachments["handR"] = {"handR", prefix + who + "_right", 0, 0, 0, hand.x, hand.y};
    attachments["mudL"] = {"mudL", prefix + "mud", 0.05f * hand.x, -0.12f * hand.y,
                           0,      hand.x * 0.7f,  hand.y * 0.5f};
    attachments["mudR"] = {"mudR", prefix + "mud", -0.05f * hand.x, -0.12f * hand.y,
                           20,     hand.x * 0.7f,  hand.y * 0.5f};
    attachments["foamL"] = {"foamL", prefix + "foam", 0, 0, 0, hand.x * 1.1f, hand.y * 0.8f};
    attachments["foamR"] = {"foamR", prefix + "foam", 0, 0, 0, hand.x * 1.1f, hand.y * 0.8f};
    auto slots = [&](const std::string& anim, const std::string& mud, const std::string& foam) {
        for (const char* side : {"L", "R"}) {
            const std::string s = side;
            b.Swap(anim, "mud" + s, {{0, mud.empty() ? "" : mud + s}});
            b.Swap(anim, "foam" + s, {{0, foam.empty() ? "" : foam + s}});
        }
    };

    // Up out of the basin, palms to the child, a disgusted shake, and down again (1.2 s).
    b.Move(kHandDirty, "root", {{0, 0, -0.8f}, {0.35f, 0, 0.5f}, {0.9f, 0, 0.5f}, {1.2f, 0, 0}});
    b.Rotate(kHandDirty, "handL", {{0, 0}, {0.45f, -10}, {0.6f, 10}, {0.75f, -10}, {0.9f, 0}, {1.2f, 0}});
    b.Rotate(kHandDirty, "handR", {{0, 0}, {0.45f, 10}, {0.6f, -10}, {0.75f, 10}, {0.9f, 0}, {1.2f, 0}});
    b.Move(kHandDirty, "handL", {{0, 0, 0}, {1.2f, 0, 0}});
    b.Move(kHandDirty, "handR", {{0, 0, 0}, {1.2f, 0, 0}});
    slots(kHandDirty, "mud", "");

    // Held up over the basin, wiggling the fingers (1 s loop).
    b.Move(kHandDirtyLoop, "root", {{0, 0, 0}, {0.5f, 0, 0.06f}, {1, 0, 0}});
    b.Rotate(kHandDirtyLoop, "handL", {{0, -4}, {0.5f, 4}, {1, -4}});
    b.Rotate(kHandDirtyLoop, "handR", {{0, 4}, {0.5f, -4}, {1, 4}});
    b.Move(kHandDirtyLoop, "handL", {{0, 0, 0}, {1, 0, 0}});
    b.Move(kHandDirtyLoop, "handR", {{0, 0, 0}, {1, 0, 0}});
    slots(kHandDirtyLoop, "mud", "");

    // Rubbing each other in the lather (0.5 s loop): they slide together and apart, a little turned.
    b.Move(kHandWash, "root", {{0, 0, -0.1f}, {0.5f, 0, -0.1f}});
    b.Move(kHandWash, "handL", {{0, 0, 0}, {0.25f, apart * 0.45f, 0.08f}, {0.5f, 0, 0}});
    b.Move(kHandWash, "handR", {{0, 0, 0}, {0.25f, -apart * 0.45f, -0.08f}, {0.5f, 0, 0}});
    b.Rotate(kHandWash, "handL", {{0, 10}, {0.25f, -10}, {0.5f, 10}});
    b.Rotate(kHandWash, "handR", {{0, -10}, {0.25f, 10}, {0.5f, -10}});
    slots(kHandWash, "", "foam");
    return b.Finish();
}

void RegisterSkeleton(const std::string& name, std::function<std::shared_ptr<Engine::SkeletonData>()> build) {
    Engine::Resources::Register("Skeletons/" + name, [name, build]() -> std::shared_ptr<Engine::Asset> {
        auto asset = std::make_shared<Engine::SkeletonDataAsset>(build());
        asset->name = name;
        return asset;
    });
}

}  // namespace

void RegisterDiningCharacters() {
    for (const std::string& who : kCharacterNames)
        RegisterSkeleton(std::string(kDiningSkeletonPrefix) + who, [who] { return BuildSinkCharacter(who); });
    RegisterSkeleton(kTobbinHands, [] {
        return BuildHands(kTobbinHands, "tobbin", 0.62f, {1.3f, 1.3f}, kPalette.tobbin);
    });
    RegisterSkeleton(kRudeHands, [] {
        return BuildHands(kRudeHands, "rude", 0.55f, {1.0f, 1.4f}, kPalette.rude);
    });
}

}  // namespace Content
