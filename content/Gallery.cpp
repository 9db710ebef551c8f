/*
 * Builds a single static scene that puts the engine's widgets side by side, and registers its
 * builder with the world under the gallery's name. Small helpers create a node, give it a
 * rectangle and add an image or text; the scene builder calls them with fixed canvas coordinates.
 * Three sprites sit outside the canvas in world units, and a second, overlay canvas darkens the
 * result. Once built, the scene's only logic of its own is a small component that keeps the
 * overlay's hole on the button.
 */
#include "content/Gallery.h"
#include "content/Layout.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Content {

namespace {
using namespace Engine;

// Sets only size and position; anchors and pivot stay as Ensure leaves them, so every coordinate
// below relies on those defaults.
RectTransform* Place(Node* n, Vec2 pos, Vec2 size) {
    RectTransform* rt = RectTransform::Ensure(n);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// With no `sprite` the image keeps none and shows as a flat patch of `color`; the red and blue
// patches rely on this.
Image* AddImage(Node* parent, const char* name, Vec2 pos, Vec2 size, Color color,
                const char* sprite = nullptr) {
    Node* n = Node::Create(name, parent);
    Place(n, pos, size);
    auto* image = n->AddComponent<Image>();
    image->color = color;
    if (sprite) image->sprite = Sprites::Get(sprite);
    return image;
}

Text* AddText(Node* parent, const char* name, Vec2 pos, Vec2 size, const char* text, int fontSize,
              TextAnchor align = TextAnchor::MiddleCenter) {
    Node* n = Node::Create(name, parent);
    Place(n, pos, size);
    auto* t = n->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = Color::Hex(0x3A2E25);
    // Labels take no touches. The Play label is as large as its button (360 x 140) and lies over
    // it, so it would otherwise catch the presses.
    t->raycastTarget = false;
    return t;
}

void BuildGallery(Scene&) {
    // Defined before the components below name them: the canvas goes on the lower layer, the world
    // sprites on the higher.
    SortingLayers::Define("Background", -10);
    SortingLayers::Define("Characters", 10);

    Node* cam = Node::Create("Main Camera");
    cam->AddComponent<Camera>()->backgroundColor = Color::Hex(0xFFF4D6);

    // World pictures behind and in front of the canvas, ordered by sorting layer and order.
    for (int i = 0; i < 3; ++i) {
        Node* n = Node::Create("World" + std::to_string(i));
        // World units, not canvas units: the sprites step from (-1.2, -3.4) through (-0.6, -3.1)
        // to (0, -2.8), turned by 0, 15 and 30 degrees.
        n->SetLocalPosition({-1.2f + static_cast<float>(i) * 0.6f, -3.4f + static_cast<float>(i) * 0.3f, 0});
        n->SetLocalEulerAngles({0, 0, 15.0f * static_cast<float>(i)});
        auto* sr = n->AddComponent<SpriteRenderer>();
        sr->sprite = Sprites::Get(i == 0 ? "gallery/sun" : i == 1 ? "gallery/duck" : "gallery/soap");
        sr->sortingLayerName = "Characters";
        sr->sortingOrder = i;
    }

    Node* ui = Node::Create("Gallery");
    auto* scaler = ui->AddComponent<CanvasScaler>();
    scaler->referenceResolution = Layout::kReferenceScreen;
    scaler->matchWidthOrHeight = 0.5f;
    ui->AddComponent<Canvas>()->sortingLayerName = "Background";

    AddText(ui, "Title", {0, 540}, {1600, 120}, "Widget <color=#D2452B>gallery</color>", 72);
    AddImage(ui, "Red", {kRedPatchX, kRedPatchY}, {160, 120}, Color(1, 0, 0, 1));
    AddImage(ui, "Blue", {kBluePatchX, kBluePatchY}, {160, 120}, Color(0, 0, 1, 1));

    // Pictures by name: placeholders unless assets hold PNGs of these names.
    const char* names[] = {"gallery/bath", "gallery/dining", "gallery/bedtime", "gallery/laundry"};
    for (int i = 0; i < 4; ++i) {
        // Centres fall at x = -750, -450, -150 and 150, so the row's middle is -300, where its
        // label stands. Changing the count or the step means moving the label too.
        Image* img = AddImage(ui, names[i], {-750 + 300 * static_cast<float>(i), 200}, {200, 200},
                              Color::White(), names[i]);
        img->GetNode()->SetLocalEulerAngles({0, 0, -8.0f + 5.0f * static_cast<float>(i)});
    }
    AddText(ui, "PicturesLabel", {-300, 60}, {1200, 60}, "pictures by name", 36);

    // Fills: horizontal, vertical, radial.
    const FillMethod fills[] = {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360};
    for (int i = 0; i < 3; ++i) {
        Image* img = AddImage(ui, "Fill", {-750 + 260 * static_cast<float>(i), -150}, {200, 200},
                              Color::Hex(0x4FA3D9), "gallery/fill");
        img->type = ImageType::Filled;
        img->fillMethod = fills[i];
        // A partial amount, since a full picture would look the same with all three methods.
        img->fillAmount = 0.65f;
    }
    AddText(ui, "FillLabel", {-490, -290}, {800, 60}, "fill: horizontal, vertical, radial", 32);

    // A faded canvas group, and a clip that cuts a wide picture to its box.
    Node* faded = Node::Create("Faded", ui);
    Place(faded, {450, 200}, {300, 200});
    // Set on the parent alone: the picture and its label keep their own opaque colours and fade
    // through the group.
    faded->AddComponent<CanvasGroup>()->alpha = 0.4f;
    AddImage(faded, "FadedPicture", {0, 0}, {300, 200}, Color::Hex(0x2E8B57));
    AddText(faded, "FadedLabel", {0, 0}, {300, 200}, "alpha 0.4", 36);

    Node* clip = Node::Create("Clip", ui);
    Place(clip, {850, 200}, {260, 200});
    clip->AddComponent<RectMask>();
    // 600 wide in a 260 box, so 170 is cut from each side; at 120 high it fits within the box's
    // 200.
    AddImage(clip, "Wide", {0, 0}, {600, 120}, Color::Hex(0xE9A23B), "gallery/banner");

    // A button and multi-line rich text.
    Image* btnImage = AddImage(ui, "PlayButton", {600, -150}, {360, 140}, Color::Hex(0x6CC24A));
    btnImage->GetNode()->AddComponent<Button>();
    AddText(btnImage->GetNode(), "Label", {0, 0}, {360, 140}, "Play", 56);
    AddText(ui, "Rich", {600, -400}, {900, 160},
            "<color=red>red</color>, <color=#2060FF>blue</color> and plain\nsecond line, left", 36,
            TextAnchor::MiddleLeft);

    // The spotlight: an overlay canvas darkening everything but a hole around the play button.
    Node* spot = Node::Create("Spotlight");
    auto* overlay = spot->AddComponent<Canvas>();
    overlay->renderMode = RenderMode::ScreenSpaceOverlay;
    overlay->sortingOrder = 5;
    Node* maskNode = Node::Create("Mask", spot);
    RectTransform::Ensure(maskNode)->Stretch();
    auto* mask = maskNode->AddComponent<SpotlightMask>();
    // This shade also covers the colour patches: with ordinary blending, full red comes out at
    // about 0.55 of its brightness.
    mask->color = Color(0, 0, 0, 0.45f);
    Node* hole = Node::Create("Hole", spot);
    RectTransform::Ensure(hole)->SetSizeDelta({300, 160});
    mask->target = hole;
    // The hole follows the button on screen; placed once the layout exists.
    struct Follow : Component {
        Ref<Node> hole, button;
        void LateUpdate() override {
            // The button lives on the scaled gallery canvas and the hole on the overlay, so the
            // position goes through screen coordinates. Redoing it each frame keeps the two
            // together when the layout changes.
            if (hole && button) hole->SetPosition(Vec3(Camera::WorldToScreen(button->Position())));
        }
    };
    auto* follow = spot->AddComponent<Follow>();
    follow->hole = hole;
    follow->button = btnImage->GetNode();
}
}  // namespace

void RegisterGallery(Engine::World& world) {
    world.RegisterScene(kGalleryScene, BuildGallery);
}

}  // namespace Content
